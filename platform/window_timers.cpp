/*
 * Checks a window's timers against a wrapping millisecond clock: whether any is due, how long
 * until the soonest is due, and moving a timer's due time one period past now.
 */
#include "platform/window_timers.h"

namespace platform {

bool WindowTimers::anyDue(uint32_t now) const
{
    return std::any_of(timers_.begin(), timers_.end(), [now](const auto& entry) { return isDue(entry.second, now); });
}

uint32_t WindowTimers::msUntilDue(uint32_t now, uint32_t longest) const
{
    for (const auto& [id, timer] : timers_) {
        // Reading the difference as signed keeps wrap-around right: with now 0xFFFFFFFE and due 3,
        // left is 5; a timer already past due gives a negative left, which is clamped to 0.
        const auto left = static_cast<int32_t>(timer.due - now);
        longest = std::min(longest, static_cast<uint32_t>(std::max(left, 0)));
    }
    return longest;
}

bool WindowTimers::restart(uint32_t id, uint32_t now)
{
    const auto timer = timers_.find(id);
    if (timer == timers_.end())
        return false;
    timer->second.due = now + timer->second.period;
    return true;
}

} // namespace platform
