#pragma once
// The host's calls that may run on a thread of their own (a chunk's save or
// load) against the plug-in's close: effClose waits for those in progress
// before the plug-in is freed, and one that comes after the close began
// gives up at once, as does one in progress at its next step. Any thread.

#include <condition_variable>
#include <mutex>

class TesselCallsInFlight {
public:
    // One call, held for its scope; false when the plug-in is closing and the
    // call must do nothing more.
    class Call {
    public:
        explicit Call(TesselCallsInFlight& calls) : calls_(calls), entered_(calls.enter()) {}
        ~Call()
        {
            if (entered_)
                calls_.leave();
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        explicit operator bool() const { return entered_ && !calls_.closing(); }

    private:
        TesselCallsInFlight& calls_;
        const bool entered_;
    };

    // effClose: no call starts from now on; returns once none is in progress.
    void closeAndWait()
    {
        std::unique_lock<std::mutex> guard(lock_);
        closing_ = true;
        left_.wait(guard, [this] { return inFlight_ == 0; });
    }
    bool closing() const
    {
        const std::lock_guard<std::mutex> guard(lock_);
        return closing_;
    }

private:
    bool enter()
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (closing_)
            return false;
        ++inFlight_;
        return true;
    }
    void leave()
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (--inFlight_ == 0)
            left_.notify_all();
    }

    mutable std::mutex lock_;
    std::condition_variable left_;
    int inFlight_ = 0;
    bool closing_ = false;
};
