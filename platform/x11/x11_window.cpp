// Our windows on the display: an X window with its backing image, and the
// window-manager properties of a top-level one.

#include "platform/x11/x11_system.h"

#include "platform/graphics/windows1252.h"
#include "platform/system/clock.h"
#include "platform/x11/x11_shared_pixels.h"

#include <X11/Xatom.h>

#include <vector>

namespace platform::x11 {

WindowSystem& Handle::system()
{
    return system_;
}

OwnWindow::OwnWindow(System& system, ::Window xid, const WindowOptions& options, const Presenter& presenter)
    : Handle(system, xid, options.handler), rect_(options.rect), visible_(false),
      className_(options.className ? options.className : ""), image_(options.rect.width(), options.rect.height()),
      presenter_(presenter)
{
    Display* display = system_.display();
    // Only a child records its parent's XID; a top-level window keeps parent_ at 0, which every
    // later method takes to mean top-level.
    if (options.kind == WindowOptions::Kind::Child)
        parent_ = static_cast<::Window>(options.parent->handle());
    gc_ = XCreateGC(display, xid_, 0, nullptr);
    // The whole image starts invalid so that the first paint covers every pixel.
    invalid_ = image_.bounds();   // the first paint

    // An absent or empty class name falls back to the fixed name for both res_name and res_class;
    // name must outlive the XSetClassHint call that reads it.
    std::string name = className_.empty() ? std::string("Quorbel") : className_;
    XClassHint hint;
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(display, xid_, &hint);
    Atom deleteWindow = system_.atoms().wmDeleteWindow;
    // With WM_DELETE_WINDOW listed, the window manager sends a close request as a client message
    // instead of destroying the window itself.
    XSetWMProtocols(display, xid_, &deleteWindow, 1);
    setTitle(options.title);
    if (parent_ == 0) {
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = rect_.left;
        hints.y = rect_.top;
        // X refuses a zero width or height, so a size of 0 goes out as 1 here and in setRect.
        hints.width = std::max(rect_.width(), 1);
        hints.height = std::max(rect_.height(), 1);
        XSetWMNormalHints(display, xid_, &hints);
        // A parent given to a window that is not a child, if still alive, becomes its owner rather
        // than its X parent.
        if (options.parent && options.parent->alive())
            owner_ = static_cast<::Window>(options.parent->handle());
        writeOwnerHint();
        // A tool window skips markAsNormal and askFrameMargins; other windows always ask for frame
        // margins.
        if (options.tool) {
            markAsTool();
        } else {
            if (options.placedByProgram)
                markAsNormal();
            askFrameMargins();
        }
    }
}

OwnWindow::~OwnWindow()
{
    Display* display = system_.display();
    // A window already dead has no X window left, but its GC is freed in every case.
    if (alive_) {
        system_.destroyTree(*this);
        XDestroyWindow(display, xid_);
    }
    XFreeGC(display, gc_);
    // Flushed so the destroy and free requests reach the server without waiting for the next pump.
    XFlush(display);
}

platform::Window* OwnWindow::parent() const
{
    // Null both for a top-level window and for a parent XID the system no longer knows.
    return parent_ ? system_.lookUp(parent_) : nullptr;
}

// Adds the parent's screen origin recursively: a child at (10, 20) inside a top-level window at
// (100, 50) gives (110, 70).
Point OwnWindow::screenOrigin() const
{
    Point origin{rect_.left, rect_.top};
    if (platform::Window* p = parent()) {
        const Point above = p->screenOrigin();
        origin.x += above.x;
        origin.y += above.y;
    }
    return origin;
}

// Pending damage and the shared pixels belong to the old size, so both are dropped and the new
// image is painted whole.
void OwnWindow::resizeImage(int32_t width, int32_t height)
{
    image_ = Image(width, height);
    invalid_ = image_.bounds();
    damage_.clear();
    shared_.reset();
}

void OwnWindow::setRect(const Rect& rect)
{
    if (!alive_ || rect == rect_)
        return;
    if (rect.width() != rect_.width() || rect.height() != rect_.height())
        XMoveResizeWindow(system_.display(), xid_, rect.left, rect.top, static_cast<unsigned>(std::max(rect.width(), 1)),
                          static_cast<unsigned>(std::max(rect.height(), 1)));
    else
        XMoveWindow(system_.display(), xid_, rect.left, rect.top);
    // The handler hears of it at once; the server's ConfigureNotify for it
    // then finds nothing changed.
    configured(rect);
}

// The message is built from the old and new rects before rect_ changes, and the image is rebuilt
// only for a resize, so a plain move keeps its pixels.
void OwnWindow::configured(const Rect& rect)
{
    if (!alive_ || rect == rect_)
        return;
    WindowMessage message = placeMessage(rect_, rect);
    rect_ = rect;
    if (message.kind == MessageKind::Resized)
        resizeImage(rect.width(), rect.height());
    system_.send(*this, message);
}

void OwnWindow::setParent(Window* parent)
{
    // Refuses a parent that is this window, belongs to another system or is dead; null moves the
    // window to the root.
    if (!alive_ || parent == this || (parent && (&parent->system() != &system_ || !parent->alive())))
        return;
    Display* display = system_.display();
    const ::Window next = parent ? static_cast<::Window>(parent->handle()) : system_.root();
    // A managed top-level window is withdrawn before it moves, as the window
    // manager expects.
    if (visible_)
        XUnmapWindow(display, xid_);
    // The position stays rect_'s left and top, now read in the new parent's coordinates.
    XReparentWindow(display, xid_, next, rect_.left, rect_.top);
    // Going to the root makes the window top-level, so the window-manager methods apply to it from
    // now on.
    parent_ = parent ? next : 0;
    if (visible_)
        XMapWindow(display, xid_);
    invalid_ = image_.bounds();
}

void OwnWindow::show(bool visible)
{
    if (alive_ && visible != visible_) {
        Display* display = system_.display();
        if (visible) {
            invalid_ = image_.bounds();
            if (parent_ == 0) {
                // visible_ is still false here, so setKeepAbove writes the initial state property
                // rather than sending a request the unmapped window would not get.
                setKeepAbove(above_);
                writeOwnerHint();
            }
            XMapWindow(display, xid_);
        } else if (parent_ == 0) {
            // Withdrawn, so that the window manager lets it go even when it
            // holds it iconified (with its owner) and would show it again.
            XWithdrawWindow(display, xid_, system_.screen());
        } else {
            XUnmapWindow(display, xid_);
        }
    }
    // Set even when dead or unchanged, so a later show sees the last wish.
    visible_ = visible;
}

void OwnWindow::setTitle(const char* title)
{
    if (!alive_)
        return;
    Display* display = system_.display();
    // A null title counts as empty. WM_NAME gets the bytes as they are, and _NET_WM_NAME gets them
    // converted from Windows-1252 to UTF-8.
    std::string latin = title ? title : "";
    XStoreName(display, xid_, latin.c_str());
    const std::string utf8 = windows1252ToUtf8(latin);
    XChangeProperty(display, xid_, system_.atoms().netWmName, system_.atoms().utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

void OwnWindow::setIcon(const Image& icon)
{
    if (!alive_ || icon.empty())
        return;
    // _NET_WM_ICON: width, height, then ARGB pixels, each in a long.
    std::vector<unsigned long> data;
    // Two header values and one long per pixel: a 16 by 16 icon gives 258.
    data.reserve(2 + static_cast<size_t>(icon.width()) * static_cast<size_t>(icon.height()));
    data.push_back(static_cast<unsigned long>(icon.width()));
    data.push_back(static_cast<unsigned long>(icon.height()));
    const uint32_t* pixels = icon.pixels();
    for (int32_t y = 0; y < icon.height(); ++y)
        for (int32_t x = 0; x < icon.width(); ++x)
            data.push_back(0xFF000000ul | (pixels[y * icon.stride() + x] & kPixelRgb));
    XChangeProperty(system_.display(), xid_, system_.atoms().netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void OwnWindow::setKeepAbove(bool above)
{
    // Stored even when dead or a child, so that show can apply it when a top-level window is
    // mapped.
    above_ = above;
    if (!alive_ || parent_ != 0)
        return;
    if (!visible_) {
        writeInitialState();
        return;
    }
    askStateChange(above, system_.atoms().netWmStateAbove, None);
}

void OwnWindow::askStateChange(bool add, Atom first, Atom second)
{
    // The fourth field, source indication 1, marks the request as the application's own.
    constexpr long kFromApplication = 1;
    // The _NET_WM_STATE action is 1 to add and 0 to remove; second is None when one atom is
    // changed.
    askWindowManager(system_.atoms().netWmState,
                     {add ? 1 : 0, static_cast<long>(first), static_cast<long>(second), kFromApplication, 0});
}

void OwnWindow::changeState(bool add, Atom first, Atom second)
{
    Display* display = system_.display();
    const Atoms& atoms = system_.atoms();
    // A mapped window's state belongs to the window manager and is only asked for; on a hidden one
    // the property is edited, to be read at the next map.
    if (visible_) {
        askStateChange(add, first, second);
        return;
    }
    std::vector<Atom> states;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, xid_, atoms.netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &rest,
                           &data) == Success && data) {
        const Atom* held = reinterpret_cast<const Atom*>(data);
        // Both atoms are taken out first and put back only when adding, so no atom is listed
        // twice.
        for (unsigned long i = 0; i < count; ++i)
            if (held[i] != first && held[i] != second)
                states.push_back(held[i]);
    }
    if (data)
        XFree(data);
    if (add) {
        states.push_back(first);
        states.push_back(second);
    }
    XChangeProperty(display, xid_, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
}

void OwnWindow::setMaximised(bool maximised)
{
    // Maximised means both the vertical and the horizontal state.
    if (alive_ && parent_ == 0)
        changeState(maximised, system_.atoms().netWmStateMaximisedVert, system_.atoms().netWmStateMaximisedHorz);
}

void OwnWindow::stateChanged()
{
    if (!alive_ || parent_ != 0)
        return;
    const Atoms& atoms = system_.atoms();
    bool vertical = false, horizontal = false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(system_.display(), xid_, atoms.netWmState, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &rest, &data) == Success && data) {
        const Atom* held = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            vertical = vertical || held[i] == atoms.netWmStateMaximisedVert;
            horizontal = horizontal || held[i] == atoms.netWmStateMaximisedHorz;
        }
    }
    if (data)
        XFree(data);
    // The handler hears only of a change: one axis alone, or a repeated notice, sends nothing.
    if ((vertical && horizontal) == maximised_)
        return;
    maximised_ = vertical && horizontal;
    WindowMessage message;
    message.kind = MessageKind::StateChanged;
    // param is 1 when maximised and 0 otherwise.
    message.param = maximised_ ? 1 : 0;
    system_.send(*this, message);
}

void OwnWindow::minimise()
{
    if (alive_ && parent_ == 0)
        XIconifyWindow(system_.display(), xid_, system_.screen());
}

// The window manager takes the pointer over: our own implicit grab from the
// button press goes first, then _NET_WM_MOVERESIZE asks for a move from the
// pointer's root position.
void OwnWindow::beginMove()
{
    if (!alive_ || parent_ != 0)
        return;
    Display* display = system_.display();
    ::Window rootReturn = 0, childReturn = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    // XQueryPointer fails when the pointer is on another screen, and then no move is asked for.
    if (!XQueryPointer(display, xid_, &rootReturn, &childReturn, &rootX, &rootY, &x, &y, &mask))
        return;
    XUngrabPointer(display, CurrentTime);
    // In _NET_WM_MOVERESIZE, direction 8 is a move by the pointer, with button 1 held.
    constexpr long kMoveByPointer = 8;
    constexpr long kFirstButton = 1;
    constexpr long kFromApplication = 1;
    askWindowManager(XInternAtom(display, "_NET_WM_MOVERESIZE", False),
                     {rootX, rootY, kMoveByPointer, kFirstButton, kFromApplication});
    // Flushed so the window manager gets the request while the button is still down.
    XFlush(display);
}

void OwnWindow::setDecorated(bool decorated)
{
    if (!alive_ || parent_ != 0)
        return;
    // The Motif hints every window manager reads: flags (2: decorations
    // given), functions, decorations, input mode, status.
    const long hints[5] = {2, 0, decorated ? 1 : 0, 0, 0};
    XChangeProperty(system_.display(), xid_, system_.atoms().motifHints, system_.atoms().motifHints, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
}

void OwnWindow::setMinimumSize(int32_t width, int32_t height)
{
    if (!alive_ || parent_ != 0)
        return;
    // Added to the hints given at creation (the first place and size).
    Display* display = system_.display();
    XSizeHints hints{};
    long given = 0;
    // Existing hints, such as the USPosition and USSize written at creation, are kept; with none,
    // it starts from empty hints.
    if (!XGetWMNormalHints(display, xid_, &hints, &given))
        hints = XSizeHints{};
    hints.flags |= PMinSize;
    hints.min_width = std::max(width, 1);
    hints.min_height = std::max(height, 1);
    XSetWMNormalHints(display, xid_, &hints);
}

void OwnWindow::raise()
{
    if (alive_)
        XRaiseWindow(system_.display(), xid_);
}

void OwnWindow::invalidate(const Rect& area)
{
    // The part outside the image is dropped, and repeated calls merge into the one invalid
    // rectangle.
    if (alive_)
        invalid_ = enclosing(invalid_, intersect(area, image_.bounds()));
}

void OwnWindow::present(const Rect& area)
{
    // Unlike invalid_, each presented area is added to damage_ on its own.
    if (alive_)
        damage_.add(intersect(area, image_.bounds()));
}

void OwnWindow::setTimer(uint32_t id, uint32_t periodMs)
{
    // The period counts from now, read from milliseconds().
    if (alive_)
        timers_.set(id, periodMs, milliseconds());
}

void OwnWindow::post(intptr_t param)
{
    WindowMessage message;
    message.kind = MessageKind::User;
    message.param = param;
    message.input = system_.inputState();
    // Queued rather than sent at once, and it carries the input state at the time of posting.
    system_.queue(*this, message);
}

void OwnWindow::takeFocus()
{
    if (!alive_)
        return;
    XSetInputFocus(system_.display(), xid_, RevertToParent, CurrentTime);
    // The focus is recorded at once, so hasFocus is true before the server reports the change.
    system_.setFocus(this);
}

bool OwnWindow::hasFocus() const
{
    return alive_ && system_.focus() == xid_;
}

void OwnWindow::setCursor(Cursor cursor)
{
    cursor_ = cursor;
    // The flag keeps the chosen cursor after a busy spell ends, instead of falling back to none.
    cursorChosen_ = true;
    defineCursor();
}

void OwnWindow::setBusy(bool busy)
{
    busy_ = busy;
    defineCursor();
}

void OwnWindow::defineCursor()
{
    if (!alive_)
        return;
    // Busy overrides the chosen cursor. With neither, the cursor is undefined and the window shows
    // its X parent's.
    if (busy_ || cursorChosen_)
        XDefineCursor(system_.display(), xid_, system_.fontCursor(busy_ ? Cursor::Wait : cursor_));
    else
        XUndefineCursor(system_.display(), xid_);
}

bool OwnWindow::showing() const
{
    if (!isVisible())
        return false;
    if (parent_ == 0)
        return true;
    Handle* above = system_.lookUp(parent_);
    if (!above)
        return false;
    // A window is showing only if every window of ours above it is visible. A parent that is not
    // ours counts as showing, and a parent the system no longer knows counts as hidden.
    return !above->isOwn() || static_cast<OwnWindow*>(above)->showing();
}

} // namespace platform::x11
