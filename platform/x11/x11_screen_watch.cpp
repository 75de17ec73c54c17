// Whether windows are on the screen, told as the server changes it: a thread
// with a connection of its own (XCB: its errors come back as events to
// read, never through Xlib's handler, which is the whole process's) hears
// the windows and every window that holds them map, unmap, move into
// another parent or go, and asks the server again each time. The GUI
// thread's connection is only read by its pump, which a host may call
// seldom, or not at all while it hides its windows.

#include "platform/x11/x11_screen_watch.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

namespace platform::x11 {
namespace {

class XcbScreenWatch final : public ScreenWatch {
public:
    XcbScreenWatch(xcb_connection_t* connection, std::vector<uint32_t> windows, std::function<void(bool)> changed,
                   int wakeRead, int wakeWrite)
        : connection_(connection), windows_(std::move(windows)), changed_(std::move(changed)), wakeRead_(wakeRead),
          wakeWrite_(wakeWrite)
    {
    }
    // Owns the connection and the pipe from the start: whether or not the
    // thread ever ran, they go with the object.
    ~XcbScreenWatch() override
    {
        if (thread_.joinable()) {
            const char stop = 1;
            while (write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
            }
            thread_.join();
        }
        close(wakeRead_);
        close(wakeWrite_);
        xcb_disconnect(connection_);
    }

    // False when no thread could be started: then the watch never ran.
    bool start(const X11WindowSystem::ThreadStart& startThread)
    {
        try {
            thread_ = startThread ? startThread([this] { run(); }) : std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return thread_.joinable();
    }
    bool watching() const override { return watching_.load(std::memory_order_acquire); }

private:
    void run();
    // Waits for the server or the wake pipe; false when the watch must end
    // (asked to stop, or it can wait no longer).
    bool waitForNews();
    // Hears each window and every one above it, up to the root, that it
    // does not hear yet.
    void listenUpwards();
    // Every window viewable: mapped, with every window that holds it.
    bool allViewable();

    xcb_connection_t* const connection_;
    const std::vector<uint32_t> windows_;
    const std::function<void(bool)> changed_;
    const int wakeRead_;
    const int wakeWrite_;
    std::set<uint32_t> heard_;
    std::atomic<bool> watching_{true};
    bool stopAsked_ = false;   // the watch's thread only
    std::thread thread_;
};

void XcbScreenWatch::listenUpwards()
{
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    for (uint32_t window : windows_) {
        for (int depth = 0; window != XCB_NONE && depth < 64; ++depth) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
            if (!tree)
                break;   // gone: its DestroyNotify, or the next check, says so
            const uint32_t parent = tree->parent;
            const bool root = tree->root == window;
            std::free(tree);
            if (root)
                break;
            if (heard_.insert(window).second)
                xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
            window = parent;
        }
    }
    xcb_flush(connection_);
}

bool XcbScreenWatch::allViewable()
{
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    for (uint32_t window : windows_)
        asked.push_back(xcb_get_window_attributes(connection_, window));
    bool viewable = !windows_.empty();
    for (const xcb_get_window_attributes_cookie_t& cookie : asked) {
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(connection_, cookie, nullptr);
        viewable = viewable && reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
    }
    return viewable;
}

void XcbScreenWatch::run()
{
    pthread_setname_np(pthread_self(), kScreenWatchThreadName);
    bool told = false, last = false;
    bool askAgain = true;
    for (;;) {
        if (askAgain) {
            askAgain = false;
            listenUpwards();
            const bool now = allViewable();
            if (!told || now != last)
                changed_(now);
            told = true;
            last = now;
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            switch (event->response_type & 0x7F) {
            case XCB_MAP_NOTIFY:
            case XCB_UNMAP_NOTIFY:
            case XCB_REPARENT_NOTIFY:
            case XCB_DESTROY_NOTIFY:
                askAgain = true;
                break;
            default:
                break;   // moves, and errors about windows that went meanwhile
            }
            std::free(event);
        }
        if (!askAgain && (xcb_connection_has_error(connection_) || !waitForNews()))
            break;
    }
    if (stopAsked_)
        return;
    // Ended on its own: what it told last may no longer hold, and nothing
    // tells of it now but the windows' owner's own look.
    if (last)
        changed_(false);
    watching_.store(false, std::memory_order_release);
}

bool XcbScreenWatch::waitForNews()
{
    for (;;) {
        pollfd waits[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (waits[1].revents != 0) {
            stopAsked_ = true;
            return false;
        }
        // A descriptor the system no longer knows would wake the poll at
        // once, for ever; a hang-up or an error shows as the connection's
        // error when it is read.
        return (waits[0].revents & POLLNVAL) == 0;
    }
}

} // namespace

std::unique_ptr<ScreenWatch> startScreenWatch(const char* displayName, std::vector<uint32_t> windows,
                                              std::function<void(bool)> changed,
                                              const X11WindowSystem::ThreadStart& start)
{
    xcb_connection_t* connection = xcb_connect(displayName, nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<XcbScreenWatch> watch;
    try {
        watch = std::make_unique<XcbScreenWatch>(connection, std::move(windows), std::move(changed), wake[0], wake[1]);
    } catch (const std::bad_alloc&) {
        close(wake[0]);
        close(wake[1]);
        xcb_disconnect(connection);
        return nullptr;
    }
    if (!watch->start(start))
        return nullptr;   // the connection and the pipe went with it
    return watch;
}

} // namespace platform::x11
