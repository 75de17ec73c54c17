#pragma once
// A host's audio thread as the benchmarks play it: blocks paced at real time
// (each one period after the last one started, at once when late), on a
// thread at real-time priority (SCHED_FIFO) where the system gives it, each
// block's wall time kept; and what the blocks of one phase came to (the
// worst, those over their period, those that came back silent).

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>

namespace vst_bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Block {
    Clock::time_point start;
    double milliseconds = 0.0;
    bool silent = false;   // the plug-in gave nothing where something plays
};

inline Clock::time_point endOf(const Block& b)
{
    return b.start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(b.milliseconds));
}

// The wall time of one block: what the host waits for (a block that waits
// for the song lock uses no processor time).
template <class Render>
Block timedBlock(Render render)
{
    Block b;
    b.start = Clock::now();
    render();
    b.milliseconds = millisecondsBetween(b.start, Clock::now());
    return b;
}

// Real-time priority for the calling thread; false where it is refused.
inline bool takeRealTimePriority()
{
    sched_param param{};
    param.sched_priority = std::min(80, sched_get_priority_max(SCHED_FIFO));
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// Calls `step` once a period of `frames` at `rate` on the calling thread,
// for as long as it returns true.
template <class Step>
void paceBlocks(int frames, int rate, Step step)
{
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const long period = static_cast<long>(1e9 * frames / rate);
    while (step()) {
        next.tv_nsec += period;
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}

// The worst block, the blocks over their period and the silent ones of a phase.
struct Phase {
    double worst = 0.0;
    int over = 0;
    int silent = 0;
    int blocks = 0;
    void add(const Block& b, double periodMs)
    {
        worst = std::max(worst, b.milliseconds);
        over += b.milliseconds > periodMs;
        silent += b.silent;
        ++blocks;
    }
};

} // namespace vst_bench
