#pragma once
// Zip archives laid out byte by byte, for what no writer of the system makes
// on request: many directory records naming one stream, sizes and offsets
// declared in zip64 fields, entries lying past 4 GiB of a (sparse) file.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zip_layout {

// An entry's bytes as stored, under their method, checksum and inflated size.
struct Stream {
    std::string stored;
    uint16_t method = Z_DEFLATED;
    uint32_t crc = 0;
    uint64_t inflatedSize = 0;
};

// One local header and its stream, named by one directory record for each
// of `names` (the first is the local header's own).
struct Entry {
    std::vector<std::string> names;
    Stream stream;
    // Sizes (and, in the directory, the local header's offset) given as
    // 0xFFFFFFFF in the headers and in zip64 fields, as `zip -fz` writes them.
    bool zip64 = false;
    // More records without a name, naming it too.
    uint64_t namelessRecords = 0;
};

namespace detail {

// Midnight of the first of January 2025, as a DOS date and time.
constexpr uint32_t kDosDate = 0x5A210000;

inline void put(std::string& bytes, uint64_t value, int n)
{
    for (int i = 0; i < n; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The fields a local header and a directory record share, from the version
// needed to extract to the extra field's length.
inline void putSharedFields(std::string& bytes, const Entry& entry, size_t nameSize, size_t extraSize)
{
    const Stream& s = entry.stream;
    put(bytes, entry.zip64 ? 45 : 20, 2);
    put(bytes, 0, 2);
    put(bytes, s.method, 2);
    put(bytes, kDosDate, 4);
    put(bytes, s.crc, 4);
    put(bytes, entry.zip64 ? 0xFFFFFFFF : s.stored.size(), 4);
    put(bytes, entry.zip64 ? 0xFFFFFFFF : s.inflatedSize, 4);
    put(bytes, nameSize, 2);
    put(bytes, extraSize, 2);
}

// Raw deflate of `content`, ended by a full flush (`finish` false: more
// pieces may follow, each from an empty history) or as the stream's end.
inline std::string deflatePiece(const std::string& content, bool finish)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, finish ? Z_FINISH : Z_FULL_FLUSH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace detail

inline Stream deflated(const std::string& content)
{
    Stream stream;
    stream.stored = detail::deflatePiece(content, true);
    stream.crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                                             static_cast<uInt>(content.size())));
    stream.inflatedSize = content.size();
    return stream;
}

// One deflate stream of `first`, then `zeroMebibytes` mebibytes of zeros:
// small however large it inflates (a gibibyte in about a megabyte).
inline Stream deflatedWithZeros(const std::string& first, uint64_t zeroMebibytes)
{
    const std::string zeros(size_t{1} << 20, '\0');
    const std::string zeroPiece = detail::deflatePiece(zeros, false);
    const uLong zeroCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    Stream stream;
    stream.stored = detail::deflatePiece(first, false);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(first.data()), static_cast<uInt>(first.size()));
    stream.stored.reserve(stream.stored.size() + zeroPiece.size() * zeroMebibytes + 16);
    for (uint64_t i = 0; i < zeroMebibytes; ++i) {
        stream.stored += zeroPiece;
        crc = crc32_combine(crc, zeroCrc, static_cast<z_off_t>(zeros.size()));
    }
    stream.stored += detail::deflatePiece(std::string(), true);
    stream.crc = static_cast<uint32_t>(crc);
    stream.inflatedSize = first.size() + (zeroMebibytes << 20);
    return stream;
}

// The archive's bytes, to lie from `startsAt` of the file that holds them
// (offsets are counted from the file's start). A zip64 end record is written
// when an offset or the count needs one, or when `zip64End`.
inline std::string laidOut(const std::vector<Entry>& entries, uint64_t startsAt = 0, bool zip64End = false)
{
    using detail::put;
    using detail::putSharedFields;
    std::string bytes;
    std::vector<uint64_t> locals;
    uint64_t directorySize = 0;
    for (const Entry& entry : entries) {
        locals.push_back(startsAt + bytes.size());
        const Stream& s = entry.stream;
        const std::string& own = entry.names.front();
        std::string extra;
        if (entry.zip64) {
            put(extra, 1, 2);
            put(extra, 16, 2);
            put(extra, s.inflatedSize, 8);
            put(extra, s.stored.size(), 8);
        }
        put(bytes, 0x04034b50, 4);
        putSharedFields(bytes, entry, own.size(), extra.size());
        bytes += own + extra + s.stored;
        for (const std::string& name : entry.names)
            directorySize += 46 + name.size() + (entry.zip64 ? 28 : 0);
        directorySize += entry.namelessRecords * (46 + (entry.zip64 ? 28 : 0));
    }
    const uint64_t directoryAt = startsAt + bytes.size();
    bytes.reserve(bytes.size() + directorySize + 22 + 76);
    uint64_t records = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const Stream& s = entry.stream;
        std::string extra;
        if (entry.zip64) {
            put(extra, 1, 2);
            put(extra, 24, 2);
            put(extra, s.inflatedSize, 8);
            put(extra, s.stored.size(), 8);
            put(extra, locals[i], 8);
        }
        auto record = [&](const std::string& name) {
            put(bytes, 0x02014b50, 4);
            put(bytes, 0x031E, 2);
            putSharedFields(bytes, entry, name.size(), extra.size());
            put(bytes, 0, 6);   // comment length, disk, internal attributes
            put(bytes, 0, 4);   // external attributes
            put(bytes, entry.zip64 ? 0xFFFFFFFF : locals[i], 4);
            bytes += name;
            bytes += extra;
            ++records;
        };
        for (const std::string& name : entry.names)
            record(name);
        for (uint64_t n = 0; n < entry.namelessRecords; ++n)
            record(std::string());
    }
    const bool wide = zip64End || directoryAt >= 0xFFFFFFFF || records >= 0xFFFF;
    if (wide) {
        const uint64_t recordAt = startsAt + bytes.size();
        put(bytes, 0x06064b50, 4);
        put(bytes, 44, 8);
        put(bytes, 45, 2);
        put(bytes, 45, 2);
        put(bytes, 0, 8);   // disk numbers
        put(bytes, records, 8);
        put(bytes, records, 8);
        put(bytes, directorySize, 8);
        put(bytes, directoryAt, 8);
        put(bytes, 0x07064b50, 4);
        put(bytes, 0, 4);
        put(bytes, recordAt, 8);
        put(bytes, 1, 4);
    }
    put(bytes, 0x06054b50, 4);
    put(bytes, 0, 4);
    put(bytes, wide ? 0xFFFF : records, 2);
    put(bytes, wide ? 0xFFFF : records, 2);
    put(bytes, directorySize, 4);
    put(bytes, wide ? 0xFFFFFFFF : directoryAt, 4);
    put(bytes, 0, 2);
    return bytes;
}

} // namespace zip_layout
