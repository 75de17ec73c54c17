#pragma once
// Blocks at real-time pace, as a DAW's audio thread asks for them: each
// block waits until the frames before it have played at 44100 Hz, counted
// from the pace's start so that a late block does not push the next ones.

#include <time.h>

class RealTimePace {
public:
    explicit RealTimePace(long blockFrames) : periodNs_(kSecondNs * blockFrames / 44100)
    {
        clock_gettime(CLOCK_MONOTONIC, &next_);
    }
    void waitForNextBlock()
    {
        next_.tv_nsec += periodNs_;
        if (next_.tv_nsec >= kSecondNs) {
            next_.tv_nsec -= kSecondNs;
            ++next_.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next_, nullptr);
    }

private:
    static constexpr long kSecondNs = 1000000000L;
    long periodNs_;
    timespec next_{};
};
