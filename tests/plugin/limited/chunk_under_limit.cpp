// A host of its own process under an address-space limit, as `ulimit -v`
// sets one: loads the library, hands it a song (effSetChunk), takes it back
// (effGetChunk), hands that in again while the song is still loaded and
// takes it back once more. Prints the two answers of effSetChunk and the
// "Sample %.3d.wav" records of each chunk taken back (-1 when refused):
//
//   chunk_under_limit LIBRARY LIMIT_MIB CHUNK_FILE
//
// Given a song in place, hands that in first and the chunk once after it,
// prints both answers, and writes the chunks taken back after each to
// SONG_FILE.before and SONG_FILE.after:
//
//   chunk_under_limit LIBRARY LIMIT_MIB CHUNK_FILE SONG_FILE
#include "model/scratch_folder.h"
#include "vst2/effect_record.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/resource.h>

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : (opcode == audioMasterGetSampleRate ? 44100 : 0);
}

int sampleRecordsIn(const std::string& chunk)
{
    int count = 0;
    for (size_t at = chunk.find("PK\x01\x02"); at != std::string::npos; at = chunk.find("PK\x01\x02", at + 4))
        count += at + 53 <= chunk.size() && chunk.compare(at + 46, 7, "Sample ") == 0;
    return count;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
        return 2;
    std::string chunk = readWholeFile(argv[3]);
    const std::string inPlace = argc == 5 ? readWholeFile(argv[4]) : std::string();
    const rlim_t limit = static_cast<rlim_t>(std::atol(argv[2])) << 20;
    const rlimit wanted{limit, limit};
    if (chunk.empty() || setrlimit(RLIMIT_AS, &wanted) != 0)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    using Main = AEffect* (*)(audioMasterCallback);
    auto entry = library ? reinterpret_cast<Main>(dlsym(library, "main")) : nullptr;
    AEffect* effect = entry ? entry(hostCallback) : nullptr;
    if (!effect)
        return 3;
    auto dispatch = [effect](VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    };
    dispatch(effOpen);
    auto setChunk = [&dispatch](const std::string& bytes) {
        return dispatch(effSetChunk, static_cast<VstIntPtr>(bytes.size()), const_cast<char*>(bytes.data()));
    };
    auto getChunk = [&dispatch] {
        void* data = nullptr;
        const VstIntPtr size = dispatch(effGetChunk, 0, &data);
        return size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
    };
    if (!inPlace.empty()) {
        const VstIntPtr placed = setChunk(inPlace);
        const std::string before = getChunk();
        const VstIntPtr answer = setChunk(chunk);
        const std::string after = getChunk();
        std::printf("%ld %ld\n", static_cast<long>(placed), static_cast<long>(answer));
        dispatch(effClose);
        const bool written = writeFile(std::string(argv[4]) + ".before", before) &&
                             writeFile(std::string(argv[4]) + ".after", after);
        return written ? 0 : 4;
    }
    for (int round = 0; round < 2; ++round) {
        const VstIntPtr answer = dispatch(effSetChunk, static_cast<VstIntPtr>(chunk.size()), chunk.data());
        void* data = nullptr;
        const VstIntPtr size = dispatch(effGetChunk, 0, &data);
        chunk = size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
        std::printf("%ld %d ", static_cast<long>(answer), chunk.empty() ? -1 : sampleRecordsIn(chunk));
        if (chunk.empty())
            break;
    }
    std::printf("\n");
    dispatch(effClose);
    return 0;
}
