#pragma once
// Inside the X11 backend only: asking a selection's owner (the clipboard's,
// a drag's source) for its data, with a bounded wait so that a hung owner
// never hangs us.

#include <X11/Xlib.h>

namespace platform::x11 {

// Asks the owner of `selection` to write it as `target` into `property` of
// our `requestor` window and waits up to half a second for its answer. True
// when the owner answered in time and wrote the property; the caller reads
// and deletes it.
bool convertSelection(Display* display, Atom selection, Atom target, Atom property, ::Window requestor, Time time);

} // namespace platform::x11
