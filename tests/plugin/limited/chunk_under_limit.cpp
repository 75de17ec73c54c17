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
//
// With a room instead ("+ROOM_MIB") and a file to write: the limit is that
// much address space beyond what the host holds once the library is open (its
// start-up done) and the chunk read, the song is handed in once and taken
// back into OUT_FILE,
// written from the block the library gives (the host makes no copy of it);
// prints the answer of effSetChunk and the chunk's sample records:
//
//   chunk_under_limit LIBRARY +ROOM_MIB CHUNK_FILE OUT_FILE
#include "model/scratch_folder.h"
#include "vst2/effect_record.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : (opcode == audioMasterGetSampleRate ? 44100 : 0);
}

int sampleRecordsIn(std::string_view chunk)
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

bool limitAddressSpace(rlim_t bytes)
{
    const rlimit wanted{bytes, bytes};
    return setrlimit(RLIMIT_AS, &wanted) == 0;
}

// The address space the process maps now.
rlim_t mappedNow()
{
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    const bool read = statm && std::fscanf(statm, "%llu", &pages) == 1;
    if (statm)
        std::fclose(statm);
    return read ? static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// What the process maps once the library's start-up threads are done (a
// thread that ends leaves its memory arena mapped): the same for 100 ms.
rlim_t mappedOnceSettled()
{
    rlim_t mapped = mappedNow();
    for (int still = 0, tries = 0; still < 5 && tries < 250; ++tries) {
        usleep(20000);
        const rlim_t now = mappedNow();
        still = now == mapped ? still + 1 : 0;
        mapped = now;
    }
    return mapped;
}

} // namespace

int main(int argc, char** argv)
{
    const bool once = argc == 5 && argv[2][0] == '+';
    if (argc != 4 && argc != 5)
        return 2;
    std::string chunk = readWholeFile(argv[3]);
    const rlim_t limit = static_cast<rlim_t>(std::atol(argv[2] + (once ? 1 : 0))) << 20;
    std::string later = argc == 5 && !once ? readWholeFile(argv[4]) : std::string();
    if (chunk.empty() || (argc == 5 && !once && later.empty()) || (!once && !limitAddressSpace(limit)))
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
    if (once) {
        if (!limitAddressSpace(mappedOnceSettled() + limit))
            return 2;
        const VstIntPtr answer = dispatch(effSetChunk, static_cast<VstIntPtr>(chunk.size()), chunk.data());
        void* data = nullptr;
        const VstIntPtr size = dispatch(effGetChunk, 0, &data);
        FILE* out = std::fopen(argv[4], "wb");
        const bool written =
            out && (size <= 0 || std::fwrite(data, 1, static_cast<size_t>(size), out) == static_cast<size_t>(size));
        if (out)
            std::fclose(out);
        std::printf("%ld %d\n", static_cast<long>(answer),
                    size > 0 ? sampleRecordsIn({static_cast<const char*>(data), static_cast<size_t>(size)}) : -1);
        dispatch(effClose);
        return written ? 0 : 4;
    }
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
