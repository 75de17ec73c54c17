#pragma once
// What a host's call has to tell the user in a box (samples a song from the
// host lacks, a save that could not take the song), kept for the editor's
// idle to show: the host's call may come on any thread, and a box shown
// there would hold that thread (a DAW's worker, or its loading thread) for as
// long as the box is open. Any thread.

#include <deque>
#include <mutex>
#include <optional>
#include <string>

class TesselHostCallBoxes {
public:
    // At most this many wait; an older one goes first, as a newer one tells
    // the same story anew.
    static constexpr size_t kMostWaiting = 4;

    // A box that is waiting already is not posted twice (a host that saves
    // every minute meets the same failure each time).
    void post(std::string text)
    {
        const std::lock_guard<std::mutex> guard(lock_);
        for (const std::string& waiting : waiting_)
            if (waiting == text)
                return;
        if (waiting_.size() >= kMostWaiting)
            waiting_.pop_front();
        waiting_.push_back(std::move(text));
    }
    // The oldest box waiting, taken; none when none waits.
    std::optional<std::string> take()
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (waiting_.empty())
            return std::nullopt;
        std::string text = std::move(waiting_.front());
        waiting_.pop_front();
        return text;
    }

private:
    std::mutex lock_;
    std::deque<std::string> waiting_;
};
