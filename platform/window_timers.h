#pragma once
// A window's timers as both backends keep them, and their firing. Times are
// milliseconds on the backend's clock (the real one, or a test's), which
// wraps: a timer is due once the clock has passed its time.

#include "platform/window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace platform {

class WindowTimers {
public:
    void set(uint32_t id, uint32_t periodMs, uint32_t now) { timers_[id] = Timer{periodMs, now + periodMs}; }
    void kill(uint32_t id) { timers_.erase(id); }
    bool running(uint32_t id) const { return timers_.count(id) != 0; }

    // How long until the first one comes due (0 when one is), at most `longest`.
    uint32_t msUntilDue(uint32_t now, uint32_t longest) const
    {
        for (const auto& [id, timer] : timers_)
            longest = std::min(longest, static_cast<uint32_t>(std::max(static_cast<int32_t>(timer.due - now), 0)));
        return longest;
    }

    // Starts a timer's next period; false when it no longer runs.
    bool restart(uint32_t id, uint32_t now)
    {
        const auto timer = timers_.find(id);
        if (timer == timers_.end())
            return false;
        timer->second.due = now + timer->second.period;
        return true;
    }

    template <typename Visit>
    void forEachDue(uint32_t now, Visit visit) const
    {
        for (const auto& [id, timer] : timers_)
            if (static_cast<int32_t>(now - timer.due) >= 0)
                visit(id);
    }

private:
    struct Timer {
        uint32_t period;
        uint32_t due;
    };
    std::map<uint32_t, Timer> timers_;
};

// Sends each window's due timers a Timer message and starts their next
// period. `windows` maps a key to each window (which has timers()),
// `lookUp(key)` finds one again (null once it is gone) and `send(window,
// message)` hands it the message. A handler may close windows and set or
// kill timers, so the due ones are listed first and each is looked up again
// before it fires. Passes come a hundred times a second with a timer or two
// due: those are listed on the stack, and only a crowd of them takes the heap.
template <typename Windows, typename LookUp, typename Send>
void fireDueTimers(uint32_t now, const Windows& windows, LookUp lookUp, Send send)
{
    using Due = std::pair<typename Windows::key_type, uint32_t>;
    constexpr size_t kListedOnStack = 8;
    std::array<Due, kListedOnStack> listed{};
    size_t count = 0;
    std::vector<Due> crowd;
    for (const auto& [key, window] : windows)
        window->timers().forEachDue(now, [&, key = key](uint32_t id) {
            if (count < kListedOnStack)
                listed[count++] = {key, id};
            else
                crowd.emplace_back(key, id);
        });
    const auto fire = [&](const Due& due) {
        auto* window = lookUp(due.first);
        if (!window || !window->timers().restart(due.second, now))
            return;
        WindowMessage message;
        message.kind = MessageKind::Timer;
        message.timerId = due.second;
        send(*window, message);
    };
    for (size_t i = 0; i < count; ++i)
        fire(listed[i]);
    for (const Due& due : crowd)
        fire(due);
}

} // namespace platform
