#pragma once
// Re-entrant timed mutexes with the behaviour the song lock relies on: the
// owner may take one again (it must release it as often), waits have a
// time-out in milliseconds, and mutexes opened by the same name share one lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace platform {

constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

struct SharedHold;

class RecursiveTimedMutex {
public:
    RecursiveTimedMutex() = default;
    RecursiveTimedMutex(const RecursiveTimedMutex&) = delete;
    RecursiveTimedMutex& operator=(const RecursiveTimedMutex&) = delete;

    // Any thread; waits at most timeoutMs (kWaitForever: no limit).
    bool lock(uint32_t timeoutMs = kWaitForever);
    bool tryLock() { return lock(0); }
    // The same, for a holder that only reads what the lock guards: its take
    // is not counted among the changing ones.
    bool lockToRead(uint32_t timeoutMs = kWaitForever);
    // A take that other sharing holders may hold at the same time: for
    // holders that only read what the lock guards, and whatever they write
    // is theirs alone (the audio block reads the song and writes the engine's
    // own state; a save's copy reads the song into a song of its own). So the
    // audio thread never waits for a save, however long the saving thread
    // is kept off the processor while it holds a take. Excludes, and waits
    // for, every other take. A sharing holder's further takes (of any kind)
    // are its own, as an owner's are; a changing one is counted.
    bool lockToShare(uint32_t timeoutMs = kWaitForever);
    // Every take of lock() and waitBoth() so far, each of which may have
    // changed what the lock guards. Read by a holder: a reader that took it
    // in turns sees by this whether anything may have changed in between.
    uint64_t changingTakes() const { return changingTakes_.load(std::memory_order_relaxed); }
    // Owner thread only; false (and nothing changes) when the caller does not own it.
    bool unlock();
    bool ownedByCaller() const;

private:
    friend bool waitBoth(RecursiveTimedMutex&, RecursiveTimedMutex&, uint32_t);
    // Takes the lock (or once more) for the thread `who` when it is free or
    // already its own; never waits.
    bool tryTake(uintptr_t who);
    // Takes it shared when it is free or shared (or once more when it is
    // the caller's already); never waits.
    bool tryShare(uintptr_t who);
    // Gives back one take of tryTake; true when that freed the lock.
    bool giveBack();
    // Gives back one take of the calling thread's shared hold; true when that
    // freed the lock.
    bool giveBackShared(SharedHold& hold);
    void countChange() { changingTakes_.fetch_add(1, std::memory_order_relaxed); }

    // The owning thread's token (0: free; tokens are even), or, odd, the
    // lock held shared: (sharing holders << 1) | 1. Changed only by compare
    // and swap or by the owner's last release: a lock nobody else holds is
    // taken and released without the state guard or any system call, as
    // the audio thread does every block.
    std::atomic<uintptr_t> owner_{0};
    uint32_t depth_ = 0;   // read and written by the owner only
    // Counted by owners and sharing holders, who may hold it at once.
    std::atomic<uint64_t> changingTakes_{0};
};

// Takes both or neither; used where a timing list and the song are locked together.
bool waitBoth(RecursiveTimedMutex& a, RecursiveTimedMutex& b, uint32_t timeoutMs);

using SharedMutex = std::shared_ptr<RecursiveTimedMutex>;

// The process-wide registry: the same name gives the same lock for as long as
// anyone holds it open.
SharedMutex openNamedMutex(const std::string& name);

enum class LockUse { kMayChange, kReadOnly, kShared };

// Scope guard for a lock taken with a time-out.
class MutexLock {
public:
    MutexLock(RecursiveTimedMutex& m, uint32_t timeoutMs, LockUse use = LockUse::kMayChange)
        : m_(m), held_(use == LockUse::kShared     ? m.lockToShare(timeoutMs)
                       : use == LockUse::kReadOnly ? m.lockToRead(timeoutMs)
                                                   : m.lock(timeoutMs))
    {
    }
    ~MutexLock() { if (held_) m_.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;
    bool held() const { return held_; }
    explicit operator bool() const { return held_; }

private:
    RecursiveTimedMutex& m_;
    bool held_;
};

} // namespace platform
