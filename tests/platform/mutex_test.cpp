#include "platform/system/clock.h"
#include "platform/system/mutex.h"
#include "support/lock_held_elsewhere.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace platform;

TEST(NamedMutex, SameNameSharesOneLockAndOwnerMayReenter)
{
    SharedMutex a = openNamedMutex("QB_TEST_SHARED");
    SharedMutex b = openNamedMutex("QB_TEST_SHARED");
    SharedMutex other = openNamedMutex("QB_TEST_OTHER");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), other.get());

    ASSERT_TRUE(a->lock(0));
    ASSERT_TRUE(b->lock(1000)) << "the owner takes its own lock again, as the loader does";
    EXPECT_TRUE(a->ownedByCaller());

    bool takenElsewhere = true;
    std::thread([&] { takenElsewhere = b->lock(20); }).join();
    EXPECT_FALSE(takenElsewhere);

    EXPECT_TRUE(a->unlock());
    std::thread([&] { takenElsewhere = b->lock(20); }).join();
    EXPECT_FALSE(takenElsewhere) << "one release of two leaves it held";

    EXPECT_TRUE(a->unlock());
    EXPECT_FALSE(a->unlock()) << "releasing an unowned lock is refused";
    std::thread([&] {
        takenElsewhere = b->lock(20);
        b->unlock();
    }).join();
    EXPECT_TRUE(takenElsewhere);
}

TEST(NamedMutex, TimesOutWhileAnotherThreadHoldsItAndWakesOnRelease)
{
    SharedMutex m = openNamedMutex("QB_TEST_TIMEOUT");
    LockHeldElsewhere holder(*m);

    const uint32_t start = milliseconds();
    EXPECT_FALSE(m->lock(50));
    EXPECT_GE(milliseconds() - start, 45u);

    holder.release();
    EXPECT_TRUE(m->lock(kWaitForever));
    m->unlock();
}

TEST(NamedMutex, WaitBothTakesAllOrNothing)
{
    SharedMutex list = openNamedMutex("QB_TEST_LIST");
    SharedMutex song = openNamedMutex("QB_TEST_SONG");
    LockHeldElsewhere holder(*song);

    EXPECT_FALSE(waitBoth(*list, *song, 30));
    bool listFree = false;
    std::thread([&] {
        listFree = list->lock(0);
        if (listFree)
            list->unlock();
    }).join();
    EXPECT_TRUE(listFree) << "a failed wait for both leaves the first one free";

    holder.release();
    ASSERT_TRUE(waitBoth(*list, *song, kWaitForever));
    EXPECT_TRUE(list->ownedByCaller());
    EXPECT_TRUE(song->ownedByCaller());
    list->unlock();
    song->unlock();
}

TEST(NamedMutex, ScopeGuardReleasesOnlyWhatItTook)
{
    RecursiveTimedMutex m;
    {
        MutexLock lock(m, 0);
        EXPECT_TRUE(lock.held());
    }
    EXPECT_FALSE(m.ownedByCaller());
}

// A release wakes whoever waits, however they wait, once the last of the
// owner's holds goes; and an owner that takes and releases it over and over
// (the audio thread, every block) never leaves a waiter asleep on a free lock.
TEST(NamedMutex, ThreadsBlockedOnItWakeWhenTheOwnerLetsGo)
{
    RecursiveTimedMutex song;
    RecursiveTimedMutex list;
    ASSERT_TRUE(song.lock());
    ASSERT_TRUE(song.lock());
    std::atomic<int> woken{0};
    std::thread untimed([&] {
        if (song.lock(kWaitForever)) {
            ++woken;
            song.unlock();
        }
    });
    std::thread timed([&] {
        if (song.lock(60000)) {
            ++woken;
            song.unlock();
        }
    });
    std::thread both([&] {
        if (waitBoth(list, song, 60000)) {
            ++woken;
            song.unlock();
            list.unlock();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));   // all three asleep on it
    EXPECT_TRUE(song.unlock());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(woken.load(), 0) << "one release of two leaves it held";
    EXPECT_TRUE(song.unlock());
    untimed.join();
    timed.join();
    both.join();
    EXPECT_EQ(woken.load(), 3);

    std::atomic<bool> blocksDone{false};
    std::thread audio([&] {
        for (int block = 0; block < 20000; ++block) {
            if (song.lock(kWaitForever))
                song.unlock();
        }
        blocksDone = true;
    });
    int taken = 0;
    while (!blocksDone) {
        taken += song.lock(kWaitForever) ? 1 : 0;
        song.unlock();
        taken += song.lock(60000) ? 1 : 0;
        song.unlock();
    }
    audio.join();
    EXPECT_GT(taken, 0);
}

// The audio block and a save's copy take the song lock shared: each plays
// or copies while the other holds it, a sharing holder's further takes
// (a stop on the audio thread) are its own, and every other take waits for
// the last sharing holder to let go, and is woken when it does.
TEST(NamedMutex, SharedTakesHoldItTogetherAndKeepEveryOtherTakeOut)
{
    RecursiveTimedMutex song;
    ASSERT_TRUE(song.lockToShare(0));
    EXPECT_TRUE(song.ownedByCaller());
    bool shared = false, owned = true, read = true;
    std::thread([&] {
        owned = song.lock(20);
        read = song.lockToRead(20);
        shared = song.lockToShare(0);
        if (shared)
            song.unlock();
    }).join();
    EXPECT_TRUE(shared) << "a second sharing holder gets in beside the first";
    EXPECT_FALSE(owned) << "a take that may change the song waits for the sharing holders";
    EXPECT_FALSE(read);

    // A sharing holder's own further take, as the audio thread's stop takes it.
    const uint64_t changes = song.changingTakes();
    ASSERT_TRUE(song.lock(0));
    EXPECT_EQ(song.changingTakes(), changes + 1);
    EXPECT_TRUE(song.unlock());
    std::thread([&] { owned = song.lock(20); }).join();
    EXPECT_FALSE(owned) << "one release of two leaves it held";

    std::atomic<bool> woken{false};
    std::thread editor([&] {
        if (song.lock(60000)) {
            woken = true;
            song.unlock();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(woken.load());
    EXPECT_TRUE(song.unlock());
    EXPECT_FALSE(song.unlock()) << "releasing a lock no longer held is refused";
    editor.join();
    EXPECT_TRUE(woken.load());

    // An owner keeps sharing holders out; its own shared take is one more of its own.
    ASSERT_TRUE(song.lock(0));
    ASSERT_TRUE(song.lockToShare(0));
    std::thread([&] { shared = song.lockToShare(20); }).join();
    EXPECT_FALSE(shared);
    EXPECT_TRUE(song.unlock());
    EXPECT_TRUE(song.unlock());
    std::thread([&] {
        shared = song.lockToShare(20);
        if (shared)
            song.unlock();
    }).join();
    EXPECT_TRUE(shared);

    // Two threads sharing and one taking it alone, many times over: the one
    // alone is never in beside a sharing holder. The sharing holders let go
    // for a moment between takes, as the audio block and a save's turns
    // do: sharing holders that overlapped without end would keep the others
    // out for as long.
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    std::atomic<bool> done{false};
    auto sharer = [&] {
        while (!done) {
            if (!song.lockToShare(kWaitForever))
                continue;
            if (inside.fetch_add(1) < 0)
                overlap = true;
            inside.fetch_sub(1);
            song.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    };
    std::thread a(sharer), b(sharer);
    for (int n = 0; n < 5000; ++n) {
        ASSERT_TRUE(song.lock(kWaitForever));
        if (inside.exchange(-1000) != 0)
            overlap = true;
        inside.store(0);
        song.unlock();
    }
    done = true;
    a.join();
    b.join();
    EXPECT_FALSE(overlap.load());
}
