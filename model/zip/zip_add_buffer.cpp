// Writing archives: bytes added as a new entry, deflated as they come
// (zip_threaded_deflate.h) and written raw with the whole input's CRC and size.

#include "model/zip/zip_threaded_deflate.h"
#include "model/zip/zip_helpers.h"
#include "model/zip/zip_writer.h"

#include <minizip/zip.h>

#include <cstring>
#include <new>
#include <zlib.h>

bool ZipWriter::beginEntry(const char* entryName, uint32_t dosDate)
{
    failed_ = failed_ || !archive_ || entry_;
    if (failed_)
        return false;
    zip_fileinfo entryInfo;
    std::memset(&entryInfo, 0, sizeof entryInfo);
    entryInfo.dosDate = dosDate;
    if (zipOpenNewFileInZip2(archive_, entryName, &entryInfo, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1) !=
        ZIP_OK) {
        failed_ = true;
        return false;
    }
    entryFailed_ = false;
    try {
        entryName_ = entryName;
        entry_ = std::make_unique<ZipPieceDeflater>([this](const uint8_t* data, size_t size) {
            return zipWriteInFileInZip(archive_, data, static_cast<unsigned>(size)) == ZIP_OK;
        });
    } catch (const std::bad_alloc&) {
        zipCloseFileInZipRaw(archive_, 0, 0);
        failed_ = true;
        return false;
    }
    return true;
}

bool ZipWriter::writeEntry(const void* data, size_t size)
{
    if (!entry_ || entryFailed_)
        return false;
    // Beyond what an entry without zip64 records can hold.
    entryFailed_ = size > UINT32_MAX - entry_->size() || !entry_->write(data, size);
    return !entryFailed_;
}

bool ZipWriter::endEntry()
{
    if (!entry_)
        return false;
    bool ok = !entryFailed_ && entry_->finish();
    const uLong size = static_cast<uLong>(entry_->size());
    const uLong crc = entry_->crc();
    entry_.reset();
    if (zipCloseFileInZipRaw(archive_, size, crc) != ZIP_OK)
        ok = false;
    if (ok)
        remember(entryName_.c_str());
    failed_ = failed_ || !ok;
    return ok;
}

bool ZipWriter::addBuffer(const void* data, size_t size, const char* entryName, uint32_t dosDate)
{
    // Beyond what an entry without zip64 records can hold: refused before
    // anything of it is written.
    failed_ = failed_ || size > UINT32_MAX;
    if (!beginEntry(entryName, dosDate))
        return false;
    const bool written = writeEntry(data, size);
    return endEntry() && written;
}
