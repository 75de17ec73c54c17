// An entry's stream, inflated or copied from the archive's bytes.

#include "model/zip/zip_inflater.h"

#include "model/zip/zip_source.h"

#include <algorithm>
#include <new>

namespace {

// What zlib gives in one call.
constexpr uint64_t kMostPerCall = 1u << 30;

} // namespace

ZipInflater::~ZipInflater()
{
    if (ready_)
        inflateEnd(&stream_);
}

bool ZipInflater::begin(ZipSource& source, uint64_t data, uint64_t storedSize, uint16_t method)
{
    source_ = &source;
    next_ = data;
    left_ = storedSize;
    method_ = method;
    ended_ = false;
    crc_ = 0;
    if (method != Z_DEFLATED)
        return true;
    if (!input_)
        input_.reset(new (std::nothrow) uint8_t[kInputSize]);
    if (!input_)
        return false;
    // Whatever input the last entry left is not this entry's.
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    if (!ready_) {
        stream_ = z_stream{};
        ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
        return ready_;
    }
    return inflateReset(&stream_) == Z_OK;
}

long ZipInflater::read(uint8_t* into, size_t size)
{
    if (ended_ || size == 0)
        return 0;
    size = static_cast<size_t>(std::min<uint64_t>(size, kMostPerCall));
    size_t given = 0;
    if (method_ != Z_DEFLATED) {
        given = static_cast<size_t>(std::min<uint64_t>(size, left_));
        if (!source_->readAt(next_, into, given))
            return -1;
        next_ += given;
        left_ -= given;
        ended_ = left_ == 0;
    } else {
        stream_.next_out = into;
        stream_.avail_out = static_cast<uInt>(size);
        while (stream_.avail_out > 0) {
            if (stream_.avail_in == 0 && left_ > 0) {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(left_, kInputSize));
                if (!source_->readAt(next_, input_.get(), n))
                    return -1;
                stream_.next_in = input_.get();
                stream_.avail_in = static_cast<uInt>(n);
                next_ += n;
                left_ -= n;
            }
            // zlib may still hold output of input it has taken: it says
            // Z_BUF_ERROR only once it can give nothing more, here when the
            // stored bytes end before the stream does.
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                ended_ = true;
                break;
            }
            if (result != Z_OK)
                return -1;
        }
        given = size - stream_.avail_out;
    }
    crc_ = static_cast<uint32_t>(crc32(crc_, into, static_cast<uInt>(given)));
    return static_cast<long>(given);
}
