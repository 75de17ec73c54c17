#pragma once
// Work that holds the GUI thread a while without pumping (a file decoded
// into a slot) shows that it runs: while the object lives the windows show
// the busy pointer, and that pointer goes to the display at once together
// with whatever was drawn into the windows just before (a "Loading..."
// line), which no pump would send until the work ends. When the object goes
// each window shows its own pointer again, also at once, and the presses of
// keys and buttons given meanwhile are dropped, never applied to what the
// work brought. The windows must outlive the object; GUI thread only.

#include "platform/window.h"

#include <vector>

namespace platform {

class BusyWindows {
public:
    // Null windows, and windows already destroyed, are left out.
    explicit BusyWindows(const std::vector<Window*>& windows);
    ~BusyWindows();
    BusyWindows(const BusyWindows&) = delete;
    BusyWindows& operator=(const BusyWindows&) = delete;

private:
    void presentNow();
    std::vector<WindowSystem*> systems() const;

    std::vector<Window*> windows_;
};

} // namespace platform
