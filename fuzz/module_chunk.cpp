// The module file as the plug-in's chunk carries it: the input is loaded
// into an engine's song as setChunk does where no folder can be written,
// from memory, saved again as getChunk does there and the saved chunk loaded
// once more. A loaded chunk must save, what it saved must load again, and
// saving that gives the same entries and the same document: whatever the
// plug-in accepts, its own chunk of it is accepted again and holds the same
// song.
//
// The mutator knows the container: it takes the zip apart with minizip,
// changes one thing (an entry's bytes, a number of the song document, an
// extra field, the entries' names and order, how an entry is stored) and
// zips the entries up again; now and then it changes the zip's bytes as they
// are, so that damaged directories and headers are searched too.
//
// Everything stays in memory, in a module of each input's own: what one
// input allocates it frees, so that libFuzzer need not run it twice to look
// for a leak. The machine the
// loads are weighed against is a small one (kFuzzMemoryRoom), so that an
// input declaring gigabytes of audio is refused at once instead of read.

#include "engine/engine.h"
#include "model/zip/zip_memory_io.h"
#include "platform/system/memory_room.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <iterator>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>
#include <zlib.h>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr size_t kMaxInput = 1u << 20;
constexpr uint64_t kFuzzMemoryRoom = 256u << 20;

// minizip over the bytes given, read in place.
unzFile openInMemory(ZipMemoryArchive& archive, const uint8_t* data, size_t size)
{
    archive.data = data;
    archive.size = size;
    zlib_filefunc64_def functions = zipMemoryFunctions();
    return unzOpen2_64(&archive, &functions);
}

struct Entry {
    std::string name;
    std::string content;
    std::string extra;
    bool stored = false;
};

// The entries of the zip, inflated; false when minizip cannot take it apart.
bool unpack(const uint8_t* data, size_t size, std::vector<Entry>& entries)
{
    ZipMemoryArchive archive;
    unzFile zip = openInMemory(archive, data, size);
    if (!zip)
        return false;
    int step = unzGoToFirstFile(zip);
    for (; step == UNZ_OK && entries.size() < 128; step = unzGoToNextFile(zip)) {
        Entry entry;
        unz_file_info info;
        char name[256] = {};
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > kMaxInput || unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        entry.name = name;
        entry.stored = info.compression_method == 0;
        char buffer[16384];
        int got;
        while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0 && entry.content.size() <= kMaxInput)
            entry.content.append(buffer, static_cast<size_t>(got));
        unzCloseCurrentFile(zip);
        entries.push_back(std::move(entry));
    }
    unzClose(zip);
    return step == UNZ_END_OF_LIST_OF_FILE && !entries.empty();
}

// The entries' names and the document of a saved chunk.
std::string savedSong(const std::vector<uint8_t>& chunk)
{
    std::string song;
    ZipMemoryArchive archive;
    unzFile zip = openInMemory(archive, chunk.data(), chunk.size());
    if (!zip)
        return song;
    for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
        char name[256] = {};
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        song += name;
        song += '\n';
        if (std::strcmp(name, "Module.xml") != 0 || unzOpenCurrentFile(zip) != UNZ_OK)
            continue;
        char buffer[16384];
        int got;
        while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            song.append(buffer, static_cast<size_t>(got));
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return song;
}

std::vector<uint8_t> pack(const std::vector<Entry>& entries)
{
    std::vector<uint8_t> bytes;
    ZipMemoryArchive archive;
    archive.buffer = &bytes;
    zlib_filefunc64_def functions = zipMemoryFunctions();
    zipFile zip = zipOpen2_64(&archive, APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip)
        return {};
    for (const Entry& entry : entries) {
        zip_fileinfo info{};
        const uInt extra = static_cast<uInt>(entry.extra.size() < 65535 ? entry.extra.size() : 65535);
        if (zipOpenNewFileInZip(zip, entry.name.c_str(), &info, entry.extra.data(), extra, entry.extra.data(), extra,
                                nullptr, entry.stored ? 0 : Z_DEFLATED, entry.stored ? 0 : 1) != ZIP_OK)
            continue;
        zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return bytes;
}

// A number of the document replaced by one from the edges of what is read.
void changeNumber(std::string& document, std::mt19937& random)
{
    static const char* const kNumbers[] = {"0",          "-1",          "1",   "99",  "98",   "255",  "256",
                                           "2147483647", "-2147483648", "1e9", "nan", "inf",  "-0",   "65536",
                                           "4294967296", "0.0001",      "200", "64",  "-129", "1e309"};
    std::vector<size_t> starts;
    for (size_t i = 0; i < document.size(); ++i)
        if (document[i] == '"' && i + 1 < document.size() &&
            (std::isdigit(static_cast<unsigned char>(document[i + 1])) || document[i + 1] == '-'))
            starts.push_back(i + 1);
    if (starts.empty())
        return;
    const size_t at = starts[random() % starts.size()];
    const size_t end = document.find('"', at);
    if (end == std::string::npos)
        return;
    document.replace(at, end - at, kNumbers[random() % std::size(kNumbers)]);
}

// An extra field of headers, empty or holding bytes, now and then of zip64 kind.
std::string extraField(std::mt19937& random)
{
    std::string field;
    const size_t headers = random() % 2 ? random() % 16 : random() % 4096;
    for (size_t i = 0; i < headers; ++i) {
        const uint16_t id = random() % 4 ? static_cast<uint16_t>(random()) : 1;
        const uint16_t size = random() % 3 ? 0 : static_cast<uint16_t>(random() % 24);
        field += static_cast<char>(id & 0xFF);
        field += static_cast<char>(id >> 8);
        field += static_cast<char>(size & 0xFF);
        field += static_cast<char>(size >> 8);
        for (uint16_t b = 0; b < size; ++b)
            field += static_cast<char>(random());
    }
    return field;
}

void changeEntries(std::vector<Entry>& entries, std::mt19937& random, size_t maxSize)
{
    Entry& entry = entries[random() % entries.size()];
    switch (random() % 7) {
    case 0: {
        std::string& bytes = entry.content;
        const size_t used = std::min(bytes.size(), maxSize);
        const size_t room = std::min(maxSize, used * 2 + 64);
        bytes.resize(room);
        bytes.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(bytes.data()), used, room));
        break;
    }
    case 1:
    case 2: {
        for (Entry& document : entries)
            if (strcasecmp(document.name.c_str(), "Module.xml") == 0)
                changeNumber(document.content, random);
        break;
    }
    case 3: entry.extra = extraField(random); break;
    case 4: entry.stored = !entry.stored; break;
    case 5: {
        char name[32];
        std::snprintf(name, sizeof name, "Sample %.3d.wav", static_cast<int>(random() % 100));
        entry.name = random() % 2 ? name : "module.XML";
        break;
    }
    default:
        if (random() % 2 && entries.size() > 1)
            entries.erase(entries.begin() + static_cast<long>(random() % entries.size()));
        else if (entries.size() < 100)
            entries.push_back(entry);
        break;
    }
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Entry> entries;
    if (random() % 8 == 0 || !unpack(data, size, entries))
        return LLVMFuzzerMutate(data, size, maxSize);
    changeEntries(entries, random, maxSize);
    const std::vector<uint8_t> zip = pack(entries);
    if (zip.empty() || zip.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, zip.data(), zip.size());
    return zip.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    static TesselEngine* engine = [] {
        platform::capMemoryRoom(kFuzzMemoryRoom);
        return new TesselEngine;
    }();
    // A module apart, as a preview loads one: the same reading and writing
    // without the timing lists and the exchange the playing song needs.
    const auto song = std::make_unique<TesselModule>(engine);
    const int loaded = engine->loadModuleFromMemory(data, size, song.get());
    if (loaded < 2)
        return 0;
    std::vector<uint8_t> saved;
    if (!engine->saveModuleInMemory(saved, song.get()))
        __builtin_trap();   // a song that loaded must save
    const std::string first = savedSong(saved);
    // Our own chunk of it loads again, however far it deflates, and saves as
    // the same song.
    if (engine->loadModuleFromMemory(saved.data(), saved.size(), song.get()) < 2)
        __builtin_trap();
    std::vector<uint8_t> again;
    if (!engine->saveModuleInMemory(again, song.get()) || savedSong(again) != first)
        __builtin_trap();
    return 0;
}
