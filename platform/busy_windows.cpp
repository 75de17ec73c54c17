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
}

void BusyWindows::presentNow()
{
    // Once for each system: a toolbar in a host's window may live on
    // another connection than the editor's window.
    std::vector<WindowSystem*> systems;
    for (Window* window : windows_)
        if (window->alive() && std::find(systems.begin(), systems.end(), &window->system()) == systems.end())
            systems.push_back(&window->system());
    for (WindowSystem* system : systems)
        system->presentNow();
}

} // namespace platform
