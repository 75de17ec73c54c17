// Pasting: the clipboard's owner is asked for its text and given a bounded
// time to answer, so a hung owner never hangs the editor.

#include "platform/x11/x11_system.h"

#include "platform/graphics/windows1252.h"
#include "platform/x11/x11_selection.h"

#include <X11/Xatom.h>

namespace platform::x11 {

namespace {

constexpr long kLongestText = 1 << 20;   // in 32-bit units

} // namespace

std::string System::clipboardText()
{
    if (XGetSelectionOwner(display_, atoms_.clipboard) == None)
        return {};
    const ::Window requestor = XCreateWindow(display_, root_, 0, 0, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                                             0, nullptr);
    std::string text;
    if (convertSelection(display_, atoms_.clipboard, atoms_.utf8String, atoms_.clipboardProperty, requestor,
                         CurrentTime)) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, rest = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, requestor, atoms_.clipboardProperty, 0, kLongestText, True, AnyPropertyType,
                               &type, &format, &count, &rest, &data) == Success && data) {
            const std::string_view bytes(reinterpret_cast<const char*>(data), format == 8 ? count : 0);
            if (type == atoms_.utf8String)
                text = utf8ToLatin1(bytes);
            else if (type == XA_STRING)
                text.assign(bytes);   // Latin-1
            XFree(data);
        }
    }
    XDestroyWindow(display_, requestor);
    XFlush(display_);
    return text;
}

} // namespace platform::x11
