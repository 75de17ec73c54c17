#include "host/audio/bounded_close.h"

#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace host {

namespace {

int stopAndClose(AudioSystem& audio, AudioStream stream)
{
    const int error = audio.stopStream(stream);
    return error != 0 ? error : audio.closeStream(stream);
}

// Shared with the helper, which may outlive the wait.
struct Outcome {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    int error = 0;
};

} // namespace

BoundedClose stopAndCloseWithin(AudioSystem& audio, AudioStream stream, std::chrono::milliseconds limit)
{
    auto outcome = std::make_shared<Outcome>();
    // The helper takes no signal: Ctrl+C and termination requests go to the
    // thread that waits for them, not to one stuck in the library.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
        std::thread([&audio, stream, outcome] {
            const int error = stopAndClose(audio, stream);
            std::lock_guard<std::mutex> guard(outcome->lock);
            outcome->finished = true;
            outcome->error = error;
            outcome->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: closing in place is all there is.
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return {true, stopAndClose(audio, stream)};
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    std::unique_lock<std::mutex> wait(outcome->lock);
    outcome->done.wait_for(wait, limit, [&] { return outcome->finished; });
    return {outcome->finished, outcome->error};
}

} // namespace host
