// Writing archives: the writer's opening and closing, one file or an entry
// kept as another archive stored it added as a new entry, and the helpers
// over paths that add one entry each.

#include "model/zip/zip_archive.h"
#include "model/zip/zip_threaded_deflate.h"
#include "model/zip/zip_end.h"
#include "model/zip/zip_helpers.h"
#include "model/zip/zip_memory_io.h"
#include "model/zip/zip_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <zlib.h>

ZipWriter::ZipWriter() = default;

ZipWriter::~ZipWriter()
{
    if (archive_)
        zipClose(archive_, nullptr);
}

bool ZipWriter::opened(zipFile archive)
{
    archive_ = archive;
    failed_ = !archive;
    names_.clear();
    headerFields_.clear();
    return archive_ != nullptr;
}

bool ZipWriter::create(const std::string& path)
{
    path_ = path;
    entries_ = 0;
    return opened(zipOpen64(path.c_str(), APPEND_STATUS_CREATE));
}

bool ZipWriter::append(const std::string& path)
{
    const bool append = fileExists(path.c_str()) && !zipIsEmptyArchive(path.c_str());
    ZipArchive existing;
    if (append && !existing.open(path))
        return false;
    path_ = path;
    entries_ = append ? existing.count() : 0;
    existing.close();
    return opened(zipOpen64(path.c_str(), append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE));
}

bool ZipWriter::createInMemory()
{
    path_.clear();
    entries_ = 0;
    memoryTarget_ = std::make_unique<ZipMemoryArchive>();
    memoryTarget_->buffer = &memory_;
    zlib_filefunc64_def functions = zipMemoryFunctions();
    return opened(zipOpen2_64(memoryTarget_.get(), APPEND_STATUS_CREATE, nullptr, &functions));
}

void ZipWriter::remember(const char* name)
{
    ++entries_;
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names_.insert(std::move(lower));
}

bool ZipWriter::holds(const char* name) const
{
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return names_.count(lower) != 0;
}

bool ZipWriter::close()
{
    if (!archive_)
        return false;
    const bool closed = zipClose(archive_, nullptr) == ZIP_OK;
    archive_ = nullptr;
    return closed && !failed_ && countEntriesInZip64() && putHeaderFieldsBack();
}

bool ZipWriter::countEntriesInZip64()
{
    // minizip writes 0xFFFF as the count of more entries and no zip64 end
    // record unless an offset needs one; readers that trust the count
    // (minizip among them, where a zip64 record exists) then stop early.
    if (entries_ < 0xFFFF)
        return true;
    FILE* file = path_.empty() ? nullptr : std::fopen(path_.c_str(), "r+b");
    if (!path_.empty() && !file)
        return false;
    auto readAt = [&](uint64_t at, void* into, size_t n) {
        if (!file) {
            if (at > memory_.size() || n > memory_.size() - at)
                return false;
            std::memcpy(into, memory_.data() + at, n);
            return true;
        }
        return fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0 && std::fread(into, 1, n, file) == n;
    };
    auto writeAt = [&](uint64_t at, const uint8_t* from, size_t n) {
        if (!file) {
            if (at + n > memory_.size())
                memory_.resize(at + n);
            std::memcpy(memory_.data() + at, from, n);
            return true;
        }
        return fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0 && std::fwrite(from, 1, n, file) == n;
    };
    uint64_t size = memory_.size();
    if (file)
        size = fseeko(file, 0, SEEK_END) == 0 ? static_cast<uint64_t>(ftello(file)) : 0;
    ZipEnd end;
    bool ok = findZipEnd(readAt, size, end);
    uint8_t record[56] = {};
    if (ok && end.zip64) {
        // minizip wrote one for an offset, with its own count: ours stands.
        const uint64_t at = end.directoryOffset + end.directorySize + end.bytesBefore;
        putZipField(record, static_cast<uint64_t>(entries_), 8);
        ok = writeAt(at + 24, record, 8) && writeAt(at + 32, record, 8);
    } else if (ok) {
        // The zip64 end record and its locator go before the end record,
        // which stays as minizip wrote it.
        const uint64_t at = end.directoryOffset + end.directorySize + end.bytesBefore;
        uint8_t endRecord[22];
        ok = size - at == sizeof endRecord && readAt(at, endRecord, sizeof endRecord);
        putZipField(record, 0x06064b50, 4);
        putZipField(record + 4, sizeof record - 12, 8);
        putZipField(record + 12, 45, 2);
        putZipField(record + 14, 45, 2);
        putZipField(record + 24, static_cast<uint64_t>(entries_), 8);
        putZipField(record + 32, static_cast<uint64_t>(entries_), 8);
        putZipField(record + 40, end.directorySize, 8);
        putZipField(record + 48, end.directoryOffset, 8);
        uint8_t locator[20] = {};
        putZipField(locator, 0x07064b50, 4);
        putZipField(locator + 8, end.directoryOffset + end.directorySize, 8);
        putZipField(locator + 16, 1, 4);
        ok = ok && writeAt(at, record, sizeof record) && writeAt(at + sizeof record, locator, sizeof locator) &&
             writeAt(at + sizeof record + sizeof locator, endRecord, sizeof endRecord);
    }
    if (file && std::fclose(file) != 0)
        ok = false;
    return ok;
}

bool ZipWriter::putHeaderFieldsBack()
{
    if (headerFields_.empty())
        return true;
    ZipArchive written;
    if (!(path_.empty() ? written.openMemory(memory_.data(), memory_.size()) : written.open(path_)))
        return false;
    FILE* file = path_.empty() ? nullptr : std::fopen(path_.c_str(), "r+b");
    if (!path_.empty() && !file)
        return false;
    bool ok = true;
    for (const HeaderFields& fields : headerFields_) {
        uint64_t central = 0;
        uint64_t local = 0;
        uint64_t data = 0;
        if (fields.index >= written.count() || !written.storedPlace(fields.index, central, local, data)) {
            ok = false;
            break;
        }
        // The same six bytes at +4 of the local header and +6 of the record.
        for (const uint64_t at : {local + 4, central + 6}) {
            if (file)
                ok = ok && std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 &&
                     std::fwrite(fields.bytes, 1, sizeof fields.bytes, file) == sizeof fields.bytes;
            else
                std::memcpy(memory_.data() + at, fields.bytes, sizeof fields.bytes);
        }
    }
    if (file && std::fclose(file) != 0)
        ok = false;
    headerFields_.clear();
    return ok;
}

bool ZipWriter::addFile(const char* source, const char* entryName)
{
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kZipCopyChunk]);
    FILE* in = buffer && archive_ ? std::fopen(source, "rb") : nullptr;
    if (!in) {
        failed_ = true;
        return false;
    }
    zip_fileinfo entryInfo;
    std::memset(&entryInfo, 0, sizeof entryInfo);
    uint32_t dosTime = 0;
    fileDosTime(source, dosTime);
    entryInfo.dosDate = dosTime;
    bool ok = zipOpenNewFileInZip(archive_, entryName, &entryInfo, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9) ==
              ZIP_OK;
    const bool opened = ok;
    while (ok) {
        size_t got = std::fread(buffer.get(), 1, kZipCopyChunk, in);
        if (got == 0) {
            ok = !std::ferror(in);
            break;
        }
        ok = zipWriteInFileInZip(archive_, buffer.get(), static_cast<unsigned>(got)) == ZIP_OK;
    }
    std::fclose(in);
    if (opened && zipCloseFileInZip(archive_) != ZIP_OK)
        ok = false;
    if (ok)
        remember(entryName);
    failed_ = failed_ || !ok;
    return ok;
}

bool ZipWriter::addStored(const ZipStoredEntry& entry, const char* entryName)
{
    if (!entry.kept || !archive_) {
        failed_ = true;
        return false;
    }
    zip_fileinfo entryInfo;
    std::memset(&entryInfo, 0, sizeof entryInfo);
    entryInfo.dosDate = entry.dosDate;
    // Raw: the bytes go in as they are, under the entry's own checksum, size
    // and flags (but for a data descriptor: the sizes stand in the headers).
    // minizip writes only its own two methods.
    const bool ownMethod = entry.method == 0 || entry.method == Z_DEFLATED;
    const auto flags = static_cast<uLong>(entry.flags & ~8u);
    // Sizes of 4 GiB and more (or declared so) stand in zip64 fields, which
    // minizip writes only when asked before the entry is opened.
    const int zip64 = entry.inflatedSize >= 0xFFFFFFFF || entry.bytes.size() >= 0xFFFFFFFF ? 1 : 0;
    bool ok = zipOpenNewFileInZip4_64(archive_, entryName, &entryInfo, nullptr, 0, nullptr, 0, nullptr,
                                      ownMethod ? static_cast<int>(entry.method) : 0, 0, 1, -MAX_WBITS,
                                      DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, flags, zip64) == ZIP_OK;
    const bool opened = ok;
    for (size_t at = 0; ok && at < entry.bytes.size(); at += kZipCopyChunk) {
        const size_t n = std::min(kZipCopyChunk, entry.bytes.size() - at);
        ok = zipWriteInFileInZip(archive_, entry.bytes.data() + at, static_cast<unsigned>(n)) == ZIP_OK;
    }
    if (opened && zipCloseFileInZipRaw(archive_, static_cast<uLong>(entry.inflatedSize), entry.crc) != ZIP_OK)
        ok = false;
    if (ok && !ownMethod) {
        HeaderFields fields;
        fields.index = entries_;
        const uint16_t values[3] = {entry.versionNeeded, static_cast<uint16_t>(flags),
                                    static_cast<uint16_t>(entry.method)};
        for (int i = 0; i < 3; ++i) {
            fields.bytes[2 * i] = static_cast<uint8_t>(values[i] & 0xFF);
            fields.bytes[2 * i + 1] = static_cast<uint8_t>(values[i] >> 8);
        }
        headerFields_.push_back(fields);
    }
    if (ok)
        remember(entryName);
    failed_ = failed_ || !ok;
    return ok;
}

namespace {

// One entry added to the archive at a path: opened, added, closed.
template <typename Add>
bool addToArchive(const char* archivePath, Add add)
{
    ZipWriter writer;
    if (!writer.append(archivePath))
        return false;
    const bool added = add(writer);
    return writer.close() && added;
}

} // namespace

bool zipAddFile(const char* source, const char* archivePath, const char* entryName)
{
    // The source is tested first so that an unreadable one leaves the archive as it was.
    if (FILE* in = std::fopen(source, "rb"))
        std::fclose(in);
    else
        return false;
    return addToArchive(archivePath, [&](ZipWriter& writer) { return writer.addFile(source, entryName); });
}

bool zipAddStoredEntry(const ZipStoredEntry& entry, const char* archivePath, const char* entryName)
{
    if (!entry.kept)
        return false;
    return addToArchive(archivePath, [&](ZipWriter& writer) { return writer.addStored(entry, entryName); });
}

bool zipAddBuffer(const void* data, size_t size, const char* archivePath, const char* entryName)
{
    return addToArchive(archivePath, [&](ZipWriter& writer) {
        return writer.addBuffer(data, size, entryName, dosTimeOf(std::time(nullptr)));
    });
}
