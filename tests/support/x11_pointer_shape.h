#pragma once
// The pointer as another connection sees it (XFixes), for tests that check
// what the editor's windows show under it, and the environment set for a
// while (XCURSOR_CORE keeps the cursor font's still shapes).

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The pointer as the server shows it now (XFixes): its name where a cursor
// theme gave it one, its ARGB pixels, and where it is.
struct PointerShape {
    std::string name;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    int x = 0;
    int y = 0;
    std::vector<uint32_t> pixels;

    bool sameShape(const PointerShape& other) const
    {
        return name == other.name && width == other.width && height == other.height && pixels == other.pixels;
    }
};

inline PointerShape pointerShape(Display* display)
{
    PointerShape shape;
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
        shape = {image->name ? image->name : "", image->width, image->height, image->xhot, image->yhot,
                 image->x, image->y, {}};
        for (int i = 0; i < image->width * image->height; ++i)
            shape.pixels.push_back(static_cast<uint32_t>(image->pixels[i]));
        XFree(image);
    }
    return shape;
}

// The pointer moved to the middle of a window.
inline void pointTo(Display* display, ::Window w)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, w, &attributes);
    XWarpPointer(display, None, w, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
    XSync(display, False);
}

// What a cursor of the cursor font looks like on this server: the pointer
// over a window of the test's own that shows it.
inline PointerShape fontCursorShape(Display* display, unsigned int shape)
{
    XSetWindowAttributes set{};
    set.cursor = XCreateFontCursor(display, shape);
    const ::Window w = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWCursor, &set);
    XMapRaised(display, w);
    XSync(display, False);
    pointTo(display, w);
    PointerShape seen = pointerShape(display);
    XDestroyWindow(display, w);
    XFreeCursor(display, set.cursor);
    XSync(display, False);
    return seen;
}

// An environment variable set while the object lives.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const char* value) : name_(name)
    {
        const char* before = std::getenv(name);
        had_ = before != nullptr;
        before_ = before ? before : "";
        setenv(name, value, 1);
    }
    ~EnvironmentSetting()
    {
        if (had_)
            setenv(name_.c_str(), before_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    std::string name_;
    std::string before_;
    bool had_ = false;
};
