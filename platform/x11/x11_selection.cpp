#include "platform/x11/x11_selection.h"

#include "platform/system/clock.h"

#include <poll.h>

#include <cstdint>

namespace platform::x11 {

namespace {

constexpr uint32_t kAnswerMs = 500;

} // namespace

bool convertSelection(Display* display, Atom selection, Atom target, Atom property, ::Window requestor, Time time)
{
    XConvertSelection(display, selection, target, property, requestor, time);
    XFlush(display);
    XEvent answer{};
    const uint32_t start = milliseconds();
    for (;;) {
        if (XCheckTypedWindowEvent(display, requestor, SelectionNotify, &answer))
            return answer.xselection.property != None;
        const uint32_t waited = milliseconds() - start;
        if (waited >= kAnswerMs)
            return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(kAnswerMs - waited));
    }
}

} // namespace platform::x11
