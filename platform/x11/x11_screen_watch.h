#pragma once
// Inside the X11 backend only: the watch behind WindowSystem::watchOnScreen.

#include "platform/x11/x11_window_system.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::x11 {

// The watch's thread by name, as debuggers and /proc show it.
inline constexpr const char* kScreenWatchThreadName = "screen watch";

// A thread (started by `start`, or a std::thread when it is empty) with a
// connection of its own to the display; null, with nothing left open, when
// no connection can be made or no thread started.
std::unique_ptr<ScreenWatch> startScreenWatch(const char* displayName, std::vector<uint32_t> windows,
                                              std::function<void(bool)> changed,
                                              const X11WindowSystem::ThreadStart& start);

} // namespace platform::x11
