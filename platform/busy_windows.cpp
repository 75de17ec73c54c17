#include "platform/busy_windows.h"

#include <algorithm>

namespace platform {

BusyWindows::BusyWindows(const std::vector<Window*>& windows)
{
    for (Window* window : windows)
        if (window && window->alive())
            windows_.push_back(window);
    // What was drawn is on the screen before the pointer says the work runs.
    presentNow();
    for (Window* window : windows_)
        window->setBusy(true);
    presentNow();
}

BusyWindows::~BusyWindows()
{
    for (Window* window : windows_)
        if (window->alive())
            window->setBusy(false);
    presentNow();
    // What the user typed or clicked under the busy pointer was aimed at
    // what the windows showed before the work: a desktop toolkit drops it.
    // Marked once the pointer is back, so that nothing given while it still
    // showed the work gets through.
    for (WindowSystem* system : systems())
        system->ignoreInputUntilNow();
}

std::vector<WindowSystem*> BusyWindows::systems() const
{
    // Once for each system: a toolbar in a host's window may live on
    // another connection than the editor's window.
    std::vector<WindowSystem*> found;
    for (Window* window : windows_)
        if (window->alive() && std::find(found.begin(), found.end(), &window->system()) == found.end())
            found.push_back(&window->system());
    return found;
}

void BusyWindows::presentNow()
{
    for (WindowSystem* system : systems())
        system->presentNow();
}

} // namespace platform
