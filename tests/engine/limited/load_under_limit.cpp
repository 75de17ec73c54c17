// A program of its own under an address-space limit, as `ulimit -v` sets
// one: an engine, made as the plug-in makes one, loads a song file as the
// editor's Open does. Prints the load's answer, the large blocks refused
// while it read, the sample slots that hold audio, and on a line of its own
// the status line:
//
//   load_under_limit LIMIT_MIB FILE
#include "engine/engine.h"
#include "platform/status_text.h"
#include "platform/system/memory_room.h"

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const rlim_t limit = static_cast<rlim_t>(std::atol(argv[1])) << 20;
    const rlimit wanted{limit, limit};
    if (setrlimit(RLIMIT_AS, &wanted) != 0)
        return 2;
    TesselEngine engine;
    if (!engine.usable())
        return 3;
    const int result = engine.loadModule(argv[2]);
    int withAudio = 0;
    for (const TesselSample& sample : engine.song.samples)
        withAudio += sample.length > 0 && sample.audio.channel(0) != nullptr;
    std::printf("%d %llu %d\n%s\n", result, static_cast<unsigned long long>(platform::refusedAllocations()),
                withAudio, platform::statusText().c_str());
    return 0;
}
