/*
 * Builds, reads and alters zip archives held as byte strings. The minizip readers and writers work
 * on paths, so they stage the bytes in a chunk.zip file in a scratch folder and read any result
 * back. The alterations patch little-endian header fields in place, after finding the first local
 * header and the first directory record of a name. Huge entries are built from one raw-deflated
 * mebibyte whose copies are written raw under a precomputed CRC. Other layouts come from
 * zip_layout or from the external zip program.
 */
#include "library/zip_bytes.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include "library/song_bytes.h"
#include "model/scratch_folder.h"
#include "support/zip_layout.h"

#include <cstdlib>

namespace {

// The rest of the entry the zip has open, which is then closed.
std::string readOpenEntry(unzFile zip)
{
    std::string content;
    char buffer[4096];
    int n;
    // The loop stops at end of entry (0) or on a read error (negative), keeping whatever bytes
    // were already read.
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<size_t>(n));
    unzCloseCurrentFile(zip);
    return content;
}

} // namespace

std::string zipEntryOf(const std::string& zipBytes, const char* entryName)
{
    const ScratchFolder folder;
    const std::string path = folder.write("chunk.zip", zipBytes);
    std::string content;
    if (unzFile zip = unzOpen(path.c_str())) {
        // Case-sensitivity mode 2 makes minizip match the name without regard to case.
        if (unzLocateFile(zip, entryName, 2) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK)
            content = readOpenEntry(zip);
        unzClose(zip);
    }
    return content;
}

std::vector<std::pair<std::string, std::string>> zipEntriesOf(const std::string& zipBytes)
{
    const ScratchFolder folder;
    const std::string path = folder.write("chunk.zip", zipBytes);
    std::vector<std::pair<std::string, std::string>> entries;
    unzFile zip = unzOpen(path.c_str());
    if (!zip)
        return entries;
    // A step other than UNZ_OK ends the loop; only UNZ_END_OF_LIST_OF_FILE means every entry was
    // read.
    int step = unzGoToFirstFile(zip);
    for (; step == UNZ_OK; step = unzGoToNextFile(zip)) {
        char name[256] = {};
        unz_file_info info;
        // Passing one byte less than the zeroed buffer guarantees a terminator even when the name
        // is truncated.
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        entries.emplace_back(name, readOpenEntry(zip));
    }
    unzClose(zip);
    // A failed header, open or step leaves a partial list, which is discarded so that callers see
    // either all entries or none.
    if (step != UNZ_END_OF_LIST_OF_FILE)
        entries.clear();
    return entries;
}

std::string zipOfEntries(const std::vector<std::pair<std::string, std::string>>& entries)
{
    const ScratchFolder folder;
    const std::string path = folder.file("chunk.zip");
    if (zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE)) {
        for (const auto& [name, content] : entries) {
            zip_fileinfo info{};
            // An entry that fails to open is skipped, and the rest are still written. Each entry
            // is deflated at level 9, and the zeroed info gives it a zero date and zero
            // attributes.
            if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9) !=
                ZIP_OK)
                continue;
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
    }
    // The file is complete only after zipClose has written the central directory, which is why the
    // read comes last.
    return readWholeFile(path);
}

namespace {

// One MiB of `pattern`, deflated raw and ended by a full flush: the piece
// starts from an empty history, so any number of copies in a row is a valid
// stream.
struct DeflatedPiece {
    // The raw deflate bytes of the content, ending at a full flush.
    std::string piece;
    // The final empty block that ends a stream of copies.
    std::string finish;
    // The CRC-32 of one copy of the content.
    uint32_t crc = 0;
};

DeflatedPiece deflatedMiB(const std::string& content)
{
    DeflatedPiece result;
    result.crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                                             static_cast<uInt>(content.size())));
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header or trailer, as zip entries store
    // it; the level is 9 and the memory level 8.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(content.size() + 4096, '\0');
    auto run = [&](const char* in, size_t n, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
        stream.avail_in = static_cast<uInt>(n);
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        // Each run writes from the start of out and returns only what that single deflate call
        // produced.
        return out.substr(0, out.size() - stream.avail_out);
    };
    // A full flush resets the history and byte-aligns the output, which lets copies of the piece
    // follow one another.
    result.piece = run(content.data(), content.size(), Z_FULL_FLUSH);
    // Z_FINISH with no input adds only the closing block.
    result.finish = run(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    return result;
}

} // namespace

std::string zipWithRepeatedEntry(const std::vector<std::pair<std::string, std::string>>& entries, const char* name,
                                 const std::string& mebibyte, uint64_t copies)
{
    const ScratchFolder folder;
    const std::string path = folder.write("chunk.zip", zipOfEntries(entries));
    const DeflatedPiece deflated = deflatedMiB(mebibyte);
    uLong crc = 0;
    // The CRC of n copies is combined one copy at a time. For 2 copies it is
    // crc32_combine(crc32_combine(0, c, 2^20), c, 2^20), and the first step gives c itself.
    for (uint64_t i = 0; i < copies; ++i)
        crc = crc32_combine(crc, deflated.crc, 1 << 20);
    // The huge entry is appended to a zip that already holds the other entries.
    if (zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_ADDINZIP)) {
        zip_fileinfo info{};
        // The final argument 1 opens the entry raw, so the pieces are written as already deflated
        // bytes.
        if (zipOpenNewFileInZip2(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1) == ZIP_OK) {
            for (uint64_t i = 0; i < copies; ++i)
                zipWriteInFileInZip(zip, deflated.piece.data(), static_cast<unsigned>(deflated.piece.size()));
            zipWriteInFileInZip(zip, deflated.finish.data(), static_cast<unsigned>(deflated.finish.size()));
            // The raw close records the inflated size and CRC given here, since minizip saw only
            // deflated bytes. For 3 copies the size is 3 << 20.
            zipCloseFileInZipRaw(zip, static_cast<uLong>(copies << 20), crc);
        }
        zipClose(zip, nullptr);
    }
    return readWholeFile(path);
}

std::string zipWithZeroEntry(const std::vector<std::pair<std::string, std::string>>& entries, const char* name,
                             uint64_t zeros)
{
    // Only whole mebibytes count: zeros = 3,500,000 gives 3 copies of a zeroed MiB.
    return zipWithRepeatedEntry(entries, name, std::string(size_t{1} << 20, '\0'), zeros >> 20);
}

std::string zipWithExtraFields(const std::vector<std::pair<std::string, std::string>>& entries, size_t fieldBytes)
{
    // Headers of an unknown kind with no data: four bytes each.
    std::string field;
    // The field length rounds down to a multiple of four: fieldBytes 10 gives two headers, 8
    // bytes.
    while (field.size() + 4 <= fieldBytes)
        field += std::string("\xfe\xca\0\0", 4);
    const ScratchFolder folder;
    const std::string path = folder.file("chunk.zip");
    if (zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE)) {
        for (const auto& [name, content] : entries) {
            zip_fileinfo info{};
            // The same field bytes go into both the local header and the directory record.
            if (zipOpenNewFileInZip(zip, name.c_str(), &info, field.data(), static_cast<uInt>(field.size()),
                                    field.data(), static_cast<uInt>(field.size()), nullptr, Z_DEFLATED, 9) != ZIP_OK)
                continue;
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
    }
    return readWholeFile(path);
}

std::string zipOfOneEntry(const char* entryName, const std::string& content)
{
    return zipOfEntries({{entryName, content}});
}

std::string zipWithDamagedEntry(const std::string& zipBytes, const char* entryName)
{
    std::string damaged = zipBytes;
    const std::string name = entryName;
    // Reads an n-byte little-endian field at an offset.
    auto field = [&damaged](size_t at, int n) {
        uint32_t value = 0;
        for (int i = n - 1; i >= 0; --i)
            value = (value << 8) | static_cast<uint8_t>(damaged[at + static_cast<size_t>(i)]);
        return value;
    };
    // Each local header signature is tried in turn; the name starts 30 bytes in, after its length
    // at offset 26.
    for (size_t at = damaged.find("PK\x03\x04"); at != std::string::npos; at = damaged.find("PK\x03\x04", at + 4)) {
        const uint32_t nameLength = field(at + 26, 2);
        if (damaged.compare(at + 30, nameLength, name) != 0)
            continue;
        // The data starts after the fixed header, the name and the extra field, whose length is at
        // offset 28.
        const size_t data = at + 30 + nameLength + field(at + 28, 2);
        const uint32_t compressed = field(at + 18, 4);
        // The bytes from a quarter to half of the compressed size are overwritten; 400 compressed
        // bytes damages bytes 100 through 199.
        for (size_t i = data + compressed / 4; i < data + compressed / 2; ++i)
            damaged[i] = static_cast<char>(0xA5);
        // Only the first entry of that name is damaged.
        break;
    }
    return damaged;
}

std::string zipStoredEntryOf(const std::string& zipBytes, const char* entryName)
{
    const ScratchFolder folder;
    const std::string path = folder.write("chunk.zip", zipBytes);
    std::string stored;
    if (unzFile zip = unzOpen(path.c_str())) {
        unz_file_info info{};
        int method = 0;
        int level = 0;
        // Opening with raw set to 1 reads the compressed bytes as stored, not inflated, and
        // reports the method.
        if (unzLocateFile(zip, entryName, 2) == UNZ_OK &&
            unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
            unzOpenCurrentFile2(zip, &method, &level, 1) == UNZ_OK)
            stored = std::to_string(method) + "/" + std::to_string(info.crc) + "/" +
                     std::to_string(info.uncompressed_size) + "/" + readOpenEntry(zip);
        unzClose(zip);
    }
    return stored;
}

namespace {

// Writes value as n little-endian bytes; putField(bytes, at, 0x0102, 2) writes 02 then 01.
void putField(std::string& bytes, size_t at, uint32_t value, int n)
{
    for (int i = 0; i < n; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads back what putField writes.
uint32_t fieldOf(const std::string& bytes, size_t at, int n)
{
    uint32_t value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// Where the first local header and the first directory record of that name begin.
bool headersOf(const std::string& bytes, const std::string& name, size_t& local, size_t& central)
{
    local = central = std::string::npos;
    // Checking at + 30 against the size keeps compare's start within the string; a name that runs
    // past the end does not match.
    for (size_t at = bytes.find("PK\x03\x04"); at != std::string::npos; at = bytes.find("PK\x03\x04", at + 4))
        if (at + 30 <= bytes.size() && bytes.compare(at + 30, fieldOf(bytes, at + 26, 2), name) == 0) {
            local = at;
            break;
        }
    // Directory records keep the name length at offset 28 and the name at offset 46.
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4))
        if (at + 46 <= bytes.size() && bytes.compare(at + 46, fieldOf(bytes, at + 28, 2), name) == 0) {
            central = at;
            break;
        }
    return local != std::string::npos && central != std::string::npos;
}

// The zip with the first entry of that name changed by `change`, given the
// bytes and where its local header and its directory record begin.
template <typename Change>
std::string zipWithHeadersChanged(const std::string& zipBytes, const char* entryName, Change change)
{
    std::string changed = zipBytes;
    size_t local;
    size_t central;
    // When either header is missing, the bytes come back unchanged.
    if (headersOf(changed, entryName, local, central))
        change(changed, local, central);
    return changed;
}

} // namespace

std::string zipWithMethod(const std::string& zipBytes, const char* entryName, uint16_t method)
{
    return zipWithHeadersChanged(zipBytes, entryName, [method](std::string& bytes, size_t local, size_t central) {
        // The method field is at offset 8 of the local header and offset 10 of the directory
        // record.
        for (size_t at : {local + 8, central + 10})
            putField(bytes, at, method, 2);
    });
}

std::string zipWithWrongChecksum(const std::string& zipBytes, const char* entryName)
{
    return zipWithHeadersChanged(zipBytes, entryName, [](std::string& bytes, size_t local, size_t central) {
        // Both stored CRCs at offsets 14 and 16 are flipped by the same mask, so the two headers
        // still agree with each other.
        for (size_t at : {local + 14, central + 16})
            putField(bytes, at, fieldOf(bytes, at, 4) ^ 0x5A5A5A5Au, 4);
    });
}

std::string zipRawEntryOf(const std::string& zipBytes, const char* entryName)
{
    size_t local;
    size_t central;
    if (!headersOf(zipBytes, entryName, local, central))
        return {};
    const size_t data = local + 30 + fieldOf(zipBytes, local + 26, 2) + fieldOf(zipBytes, local + 28, 2);
    // The slices are bytes 4 to 9 of the local header (version, flags, method) and 14 to 25 (CRC,
    // sizes), the same fields of the directory record at 6 and 16, and then the stored bytes at
    // the directory's compressed size.
    return zipBytes.substr(local + 4, 6) + zipBytes.substr(local + 14, 12) + zipBytes.substr(central + 6, 6) +
           zipBytes.substr(central + 16, 12) + zipBytes.substr(data, fieldOf(zipBytes, central + 20, 4));
}

std::string zipWithSharedSampleStream(int records, const std::string& wav)
{
    const std::string zip = zipOfEntries({{sampleEntry(0), wav}, {"Module.xml", moduleWithSamples(records)}});
    // The end record (no comment) gives the directory: the sample's record,
    // then the document's.
    const size_t end = zip.size() - 22;
    // The end record holds the directory's offset at offset 16; the local data does not move, so
    // this offset stays right.
    const size_t directory = fieldOf(zip, end + 16, 4);
    // A record's length is 46 plus its name, extra and comment lengths, found at offsets 28, 30
    // and 32.
    const size_t sampleRecord = 46 + fieldOf(zip, directory + 28, 2) + fieldOf(zip, directory + 30, 2) +
                                fieldOf(zip, directory + 32, 2);
    std::string directoryRecords;
    for (int slot = 0; slot < records; ++slot) {
        std::string record = zip.substr(directory, sampleRecord);
        const std::string name = sampleEntry(slot);
        // Each copy keeps the sample's header offset, so every record points to the same stream.
        record.replace(46, name.size(), name);   // every name of the same length
        directoryRecords += record;
    }
    directoryRecords += zip.substr(directory + sampleRecord, end - directory - sampleRecord);
    std::string shared = zip.substr(0, directory) + directoryRecords + zip.substr(end);
    const size_t newEnd = shared.size() - 22;
    // The entry counts, on this disk and in total, become records + 1, counting the document: 3
    // records give 4.
    putField(shared, newEnd + 8, static_cast<uint32_t>(records + 1), 2);
    putField(shared, newEnd + 10, static_cast<uint32_t>(records + 1), 2);
    // The directory size changes with the number of copies, while its offset stays the same.
    putField(shared, newEnd + 12, static_cast<uint32_t>(directoryRecords.size()), 4);
    return shared;
}

std::string zipWithSizesUnknown(const std::string& zipBytes, const char* entryName, bool storedToo)
{
    return zipWithHeadersChanged(zipBytes, entryName, [storedToo](std::string& bytes, size_t local, size_t central) {
        for (size_t sizes : {local + 18, central + 20}) {
            // The field after the compressed size is the inflated size, which is always set to
            // 0xFFFFFFFF.
            putField(bytes, sizes + 4, 0xFFFFFFFF, 4);
            if (storedToo)
                putField(bytes, sizes, 0xFFFFFFFF, 4);
        }
    });
}

std::string zipWithNamelessRecords(uint64_t records, const std::string& wav)
{
    zip_layout::Entry sample{{sampleEntry(0)}, zip_layout::deflated(wav)};
    // The nameless records are laid out by zip_layout, which points each one at the sample's
    // stream.
    sample.namelessRecords = records;
    return zip_layout::laidOut({sample, {{"Module.xml"}, zip_layout::deflated(moduleWithSamples(1))}});
}

std::string zipWithSharedWavStream(int records, uint64_t mebibytes, bool damaged, int namings)
{
    // The 44 bytes are left for the header, so the stream totals exactly mebibytes MiB; 2 MiB
    // gives 2,097,108 data bytes.
    const uint32_t dataBytes = static_cast<uint32_t>((mebibytes << 20) - 44);
    std::string first = wavHeader(1, 16, dataBytes);
    // The first mebibyte is the header padded with zeros, followed by mebibytes - 1 MiB of zeros.
    first.resize(size_t{1} << 20, '\0');
    zip_layout::Entry sample{std::vector<std::string>(static_cast<size_t>(records), sampleEntry(0)),
                             zip_layout::deflatedWithZeros(first, mebibytes - 1)};
    // Only the recorded CRC changes; the stream itself still inflates.
    if (damaged)
        sample.stream.crc ^= 0x5A5A5A5A;
    std::string document = "<module>";
    // The document names sample 0 once for each naming.
    for (int i = 0; i < namings; ++i)
        document += "<sample index=\"0\" name=\"s0\"/>";
    document += "</module>";
    return zip_layout::laidOut({sample, {{"Module.xml"}, zip_layout::deflated(document)}});
}

std::string zipWithZip64Samples(int count, const std::string& wav)
{
    std::vector<zip_layout::Entry> entries;
    // The third field asks zip_layout to use zip64 fields for each sample entry.
    for (int slot = 0; slot < count; ++slot)
        entries.push_back({{sampleEntry(slot)}, zip_layout::deflated(wav), true});
    entries.push_back({{"Module.xml"}, zip_layout::deflated(moduleWithSamples(count))});
    return zip_layout::laidOut(entries);
}

std::string zipMadeByZipTool(const std::vector<std::pair<std::string, std::string>>& entries,
                             const std::string& options)
{
    const ScratchFolder folder;
    std::string names;
    // Each entry becomes a file in the folder, and its name is quoted for the shell.
    for (const auto& [name, content] : entries) {
        folder.write(name, content);
        names += " '" + name + "'";
    }
    const std::string command =
        "cd '" + folder.path() + "' && zip -q " + options + " song.zip" + names + " >/dev/null 2>&1";
    // Any non-zero exit status from the command gives an empty string.
    return std::system(command.c_str()) == 0 ? readWholeFile(folder.file("song.zip")) : std::string();
}
