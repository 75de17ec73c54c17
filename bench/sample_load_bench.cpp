// One sample file loaded into a slot as the sample page loads it, in a
// process of its own: prints the load's result code, its time and the
// process's peak resident memory, which is the load's own as the process
// holds nothing else.
//
//   sample_load_bench FILE
#include "model/sample/sample.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sample_load_bench FILE\n");
        return 2;
    }
    auto slot = std::make_unique<TesselSample>();
    const auto start = std::chrono::steady_clock::now();
    const unsigned result = slot->loadFile(argv[1]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: result %u, length %d frames, %.2f s, peak %.0f MB\n", argv[1], result, slot->length, seconds,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
