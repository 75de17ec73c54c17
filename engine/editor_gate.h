#pragma once
// The editor's gate: what keeps a whole song put in the engine's place on
// one thread apart from the editor reading the song on another. The editor
// and its pages read the song without the song lock, as the song's only
// writer among the threads that run them; but a host may restore its
// session through effSetChunk on any thread. So the thread that runs the
// editor holds the gate for each call into it (the dispatcher's editor
// calls), and a load that puts a song in the engine's place holds it around
// the exchange, the old song's freeing and what the editor reads of the new
// song's arrival (its page, its file name, its edited mark).
//
// Re-entrant: a load on the editor's own thread, inside one of its calls (a
// file opened, a chunk the host hands over from a callback the editor
// made), passes. The audio thread never takes it.

#include "platform/system/mutex.h"

#include <chrono>
#include <cstdint>

class TesselEditorGate {
public:
    // How long a song's arrival waits for the editor's call in progress,
    // which may be a dialog the user has open, or a callback to a host that
    // waits for the loading thread: never forever.
    static constexpr uint32_t kArrivalWaitMs = 3000;

    TesselEditorGate() = default;
    TesselEditorGate(const TesselEditorGate&) = delete;
    TesselEditorGate& operator=(const TesselEditorGate&) = delete;

    // A call into the editor, held for its scope. It waits for an arrival
    // in progress, which holds the gate only for the exchange, the old
    // song's freeing and a few writes, and waits for nothing without a
    // limit.
    class EditorCall {
    public:
        explicit EditorCall(TesselEditorGate& gate) : lock_(gate.mutex_, platform::kWaitForever) {}

    private:
        platform::MutexLock lock_;
    };

    // One host call's wait for the editor, held for the call's scope on its
    // thread: every arrival the call makes on the way (the page shown, the
    // exchange, the song's name and edited mark) draws on the same
    // kArrivalWaitMs, so that the host's thread waits that long at most in
    // all, however often the editor is busy.
    class HostCallWait {
    public:
        HostCallWait() : previous_(current_) { current_ = this; }
        ~HostCallWait() { current_ = previous_; }
        HostCallWait(const HostCallWait&) = delete;
        HostCallWait& operator=(const HostCallWait&) = delete;

        // What an arrival on this thread may still wait, in milliseconds.
        static uint32_t remainingMs()
        {
            if (!current_)
                return kArrivalWaitMs;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                current_->deadline_ - std::chrono::steady_clock::now());
            return left.count() > 0 ? static_cast<uint32_t>(left.count()) : 0;
        }

    private:
        static inline thread_local HostCallWait* current_ = nullptr;
        HostCallWait* const previous_;
        const std::chrono::steady_clock::time_point deadline_ =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kArrivalWaitMs);
    };

    // A whole song's arrival, held for its scope when had: false when the
    // editor stayed busy for kArrivalWaitMs (or what is left of the host
    // call's wait), and the song must then not be put in place.
    class Arrival {
    public:
        explicit Arrival(TesselEditorGate& gate) : lock_(gate.mutex_, HostCallWait::remainingMs()) {}
        explicit operator bool() const { return lock_.held(); }

    private:
        platform::MutexLock lock_;
    };

private:
    platform::RecursiveTimedMutex mutex_;
};
