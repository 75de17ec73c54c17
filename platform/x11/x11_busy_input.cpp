// Input given while work held the GUI thread: the presses stamped before the
// work ended are dropped as the pump reaches them, with the releases of the
// keys and buttons they pressed, in every window of the connection.

#include "platform/x11/x11_system.h"

#include <X11/Xatom.h>

namespace platform::x11 {

namespace {

// Server times wrap after 49 days: earlier is what lies behind in the
// half of the circle before.
bool earlier(Time stamp, Time than)
{
    return static_cast<int32_t>(static_cast<uint32_t>(stamp) - static_cast<uint32_t>(than)) < 0;
}

} // namespace

void System::ignoreInputUntilNow()
{
    // The server's clock is read from the stamp of a property change of a
    // window no one sees: one round trip.
    if (!clockWindow_) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        clockWindow_ = XCreateWindow(display_, root_, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                     CWEventMask, &attributes);
        clockProperty_ = XInternAtom(display_, "QUORBEL_SERVER_TIME", False);
    }
    XChangeProperty(display_, clockWindow_, clockProperty_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent changed{};
    XWindowEvent(display_, clockWindow_, PropertyChangeMask, &changed);
    ignoredBefore_ = changed.xproperty.time;
}

bool System::givenWhileBusy(const XEvent& event)
{
    const bool key = event.type == KeyPress || event.type == KeyRelease;
    if (!key && event.type != ButtonPress && event.type != ButtonRelease)
        return false;
    const bool press = event.type == KeyPress || event.type == ButtonPress;
    const Time stamp = key ? event.xkey.time : event.xbutton.time;
    const size_t slot = key ? (event.xkey.keycode & 0xFF) : 256 + (event.xbutton.button & 0xFF);
    if (!press) {
        // A release goes where its press went.
        const bool dropped = pressesDropped_[slot];
        pressesDropped_[slot] = false;
        return dropped;
    }
    // Another program's event without a stamp is taken as it comes.
    const bool drop = ignoredBefore_ != CurrentTime && stamp != CurrentTime && earlier(stamp, ignoredBefore_);
    pressesDropped_[slot] = drop;
    return drop;
}

} // namespace platform::x11
