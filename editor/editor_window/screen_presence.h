#pragma once
// Whether the editor window is on the screen, for the audio thread, which
// enters the host's MIDI notes into the pattern only then. Two parts, each
// with one writer: what the GUI thread did with the window (shown, or
// hidden, said before the display server has heard of it), and what the
// display tells (the screen watch's thread after each look, else the
// idle's own look). On the screen when both say so.
//
// Both parts live in one word and each writer sets only its own bit: a
// writer that only tells changes against what it told before (the watch,
// which may hear a hide and a show in one batch) is never left behind by
// the other's news, in whatever order the two come.

#include <atomic>
#include <cstdint>

class TesselScreenPresence {
public:
    // GUI thread.
    void setShownByUs(bool shown) { set(kShownByUs, shown); }
    // The screen watch's thread, or the idle where none watches.
    void setOnDisplay(bool onDisplay) { set(kOnDisplay, onDisplay); }
    // The window gone: nothing shows (GUI thread, no watch running).
    void clear() { bits_.store(0, std::memory_order_relaxed); }
    // Any thread.
    bool onScreen() const { return bits_.load(std::memory_order_relaxed) == (kShownByUs | kOnDisplay); }

private:
    static constexpr uint8_t kShownByUs = 1;
    static constexpr uint8_t kOnDisplay = 2;

    void set(uint8_t bit, bool on)
    {
        if (on)
            bits_.fetch_or(bit, std::memory_order_relaxed);
        else
            bits_.fetch_and(static_cast<uint8_t>(~bit), std::memory_order_relaxed);
    }

    std::atomic<uint8_t> bits_{0};
};
