// A host of its own process under an address-space limit, as `ulimit -v`
// sets one: loads the library, hands it a song (effSetChunk), takes it back
// (effGetChunk), hands that in again while the song is still loaded and
// takes it back once more. Prints the two answers of effSetChunk and the
// "Sample %.3d.wav" records of each chunk taken back (-1 when refused):
//
//   chunk_under_limit LIBRARY LIMIT_MIB CHUNK_FILE
//
// With a later chunk it hands in the first, takes it back twice, then hands
// in the later one and takes that back. Prints the first answer, then for
// each of the two chunks taken back whether it is the first chunk byte for
// byte (1 or 0) and its size, then the later answer, the sample records of
// the last chunk taken back and whether that is the first chunk:
//
//   chunk_under_limit LIBRARY LIMIT_MIB CHUNK_FILE LATER_FILE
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

VstIntPtr dispatchTo(AEffect* effect, VstInt32 opcode, VstIntPtr value, void* ptr)
{
    return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
}

std::string chunkOf(AEffect* effect)
{
    void* data = nullptr;
    const VstIntPtr size = dispatchTo(effect, effGetChunk, 0, &data);
    return size > 0 && data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

VstIntPtr handIn(AEffect* effect, std::string& chunk)
{
    return dispatchTo(effect, effSetChunk, static_cast<VstIntPtr>(chunk.size()), chunk.data());
}

void refusedThenLater(AEffect* effect, std::string& first, std::string& later)
{
    std::printf("%ld ", static_cast<long>(handIn(effect, first)));
    for (int call = 0; call < 2; ++call) {
        const std::string back = chunkOf(effect);
        std::printf("%d %zu ", back == first ? 1 : 0, back.size());
    }
    const VstIntPtr answer = handIn(effect, later);
    const std::string back = chunkOf(effect);
    std::printf("%ld %d %d\n", static_cast<long>(answer), back.empty() ? -1 : sampleRecordsIn(back),
                back == first ? 1 : 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
        return 2;
    std::string chunk = readWholeFile(argv[3]);
    std::string later = argc == 5 ? readWholeFile(argv[4]) : std::string();
    if (argc == 5 && later.empty())
        return 2;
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
    if (argc == 5) {
        refusedThenLater(effect, chunk, later);
        dispatch(effClose);
        return 0;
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
