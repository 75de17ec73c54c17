#pragma once
// Inside the X11 backend only: the watch behind WindowSystem::watchOnScreen.

#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::x11 {

// A thread with a connection of its own to the display; null when no
// connection can be made.
std::unique_ptr<ScreenWatch> startScreenWatch(const char* displayName, std::vector<uint32_t> windows,
                                              std::function<void(bool)> changed);

} // namespace platform::x11
