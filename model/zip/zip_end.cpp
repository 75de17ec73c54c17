// The end of an archive's directory, as minizip's unzip finds it.

#include "model/zip/zip_end.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// minizip looks this far back from the end, at most (a comment's length).
constexpr uint64_t kSearchedBack = 0xFFFF;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;

// The last place within the searched tail where `signature` begins; 0 for
// none, as minizip takes a record at the very first byte for none too.
uint64_t lastSignature(const std::vector<uint8_t>& tail, uint64_t tailStart, uint32_t signature)
{
    for (size_t i = tail.size() >= 4 ? tail.size() - 4 + 1 : 0; i-- > 0;)
        if (zipField(tail.data() + i, 4) == signature)
            return tailStart + i;
    return 0;
}

constexpr uint64_t kZip64EndSize = 56;

// Whether a zip64 end record of one disk lies at `at`, read into `bytes`.
bool zip64EndAt(const ZipReadAt& readAt, uint64_t at, uint8_t* bytes)
{
    return readAt(at, bytes, kZip64EndSize) && zipField(bytes, 4) == kZip64EndSignature &&
           zipField(bytes + 16, 4) == 0 && zipField(bytes + 20, 4) == 0 &&
           zipField(bytes + 24, 8) == zipField(bytes + 32, 8);
}

// The zip64 end record a locator points at, read into `end`: where the
// locator's offset says, as minizip takes it, or else just before the
// locator, where writers put it, bytes before the archive having moved it.
bool readZip64End(const ZipReadAt& readAt, uint64_t locator, ZipEnd& end, uint64_t& recordAt)
{
    uint8_t bytes[kZip64EndSize];
    if (!readAt(locator, bytes, 20) || zipField(bytes + 4, 4) != 0 || zipField(bytes + 16, 4) != 1)
        return false;
    const uint64_t said = zipField(bytes + 8, 8);
    recordAt = said;
    if (!zip64EndAt(readAt, recordAt, bytes)) {
        recordAt = locator - kZip64EndSize;
        if (locator < kZip64EndSize || recordAt < said || !zip64EndAt(readAt, recordAt, bytes))
            return false;
        end.minizipStart = recordAt - said;
    }
    end.entries = zipField(bytes + 32, 8);
    end.directorySize = zipField(bytes + 40, 8);
    end.directoryOffset = zipField(bytes + 48, 8);
    end.zip64 = true;
    return true;
}

} // namespace

uint64_t zipField(const uint8_t* bytes, int n)
{
    uint64_t value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

void putZipField(uint8_t* bytes, uint64_t value, int n)
{
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool findZipEnd(const ZipReadAt& readAt, uint64_t archiveSize, ZipEnd& end)
{
    end = ZipEnd{};
    const uint64_t back = std::min(kSearchedBack, archiveSize);
    std::vector<uint8_t> tail(static_cast<size_t>(back));
    const uint64_t tailStart = archiveSize - back;
    if (back < 4 || !readAt(tailStart, tail.data(), tail.size()))
        return false;
    uint64_t central = 0;
    const uint64_t locator = lastSignature(tail, tailStart, kZip64LocatorSignature);
    if (!(locator && readZip64End(readAt, locator, end, central))) {
        end = ZipEnd{};
        central = lastSignature(tail, tailStart, kEndSignature);
        uint8_t record[22];
        if (!central || !readAt(central, record, sizeof record) || zipField(record + 4, 4) != 0 ||
            zipField(record + 8, 2) != zipField(record + 10, 2))
            return false;
        end.entries = zipField(record + 10, 2);
        end.directorySize = zipField(record + 12, 4);
        end.directoryOffset = zipField(record + 16, 4);
    }
    if (end.directoryOffset > UINT64_MAX - end.directorySize || central < end.directoryOffset + end.directorySize)
        return false;
    end.bytesBefore = central - (end.directoryOffset + end.directorySize);
    return true;
}
