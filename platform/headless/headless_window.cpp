/*
 * Simulates a windowing system in memory: each HeadlessWindow keeps its geometry, image, pending
 * paint area, timers and flags, and HeadlessWindowSystem owns the handle table, focus, message
 * queue and dispatch. Windows refer to parents and owners by handle and look them up in the table,
 * so a destroyed window simply stops resolving. Messages either go straight to a handler through
 * send, or are queued by enqueue and delivered on the next pump. Each pump delivers the queued
 * messages, then paints every showing window with a pending area, then fires due timers.
 */
#include "platform/headless/headless_window.h"

#include "platform/graphics/damage_list.h"
#include "platform/window_timers.h"

#include <algorithm>

namespace platform {

class HeadlessWindow final : public Window {
public:
    HeadlessWindow(HeadlessWindowSystem& system, uintptr_t handle, const WindowOptions& options)
        : system_(system), handle_(handle), rect_(options.rect), visible_(options.visible),
          title_(options.title ? options.title : ""), className_(options.className ? options.className : ""),
          image_(options.rect.width(), options.rect.height()),
          handler_(options.handler), tool_(options.tool && options.kind == WindowOptions::Kind::TopLevel)
    {
        // Child windows need a parent; createWindow refuses a child whose parent is missing or
        // dead. For any other kind, a given parent becomes the owner instead.
        if (options.kind == WindowOptions::Kind::Child)
            parent_ = options.parent->handle();
        else if (options.parent)
            owner_ = options.parent->handle();
        invalid_ = image_.bounds();   // the first paint
        // Tool windows start kept above the others.
        above_ = tool_;
    }

    ~HeadlessWindow() override
    {
        if (alive_)
            system_.destroyTree(*this);
    }

    WindowSystem& system() override { return system_; }
    uintptr_t handle() const override { return handle_; }
    bool alive() const override { return alive_; }
    // Goes through the handle table, so this is null once the parent has been destroyed, even
    // though parent_ still holds its handle.
    Window* parent() const override { return system_.lookUp(parent_); }
    bool isTopLevel() const override { return parent_ == 0; }
    void setHandler(WindowHandler* handler) override { handler_ = handler; }
    Rect rect() const override { return rect_; }

    Point screenOrigin() const override
    {
        // Adds the parent chain's origins recursively. For example, a child at (10,5) inside a
        // top-level window at (100,50) gives (110,55).
        Point origin{rect_.left, rect_.top};
        if (Window* p = parent()) {
            const Point above = p->screenOrigin();
            origin.x += above.x;
            origin.y += above.y;
        }
        return origin;
    }

    void setRect(const Rect& rect) override
    {
        if (!alive_ || rect == rect_)
            return;
        WindowMessage message = placeMessage(rect_, rect);
        rect_ = rect;
        // Only a size change replaces the image, and it marks the whole new image for repainting.
        // The message is sent synchronously after rect_ is updated, so the handler already sees
        // the new rect.
        if (message.kind == MessageKind::Resized) {
            image_ = Image(rect.width(), rect.height());
            invalid_ = image_.bounds();
        }
        system_.send(*this, message);
    }

    void setParent(Window* parent) override
    {
        // A null parent makes the window top-level; a window is never made its own parent.
        if (alive_ && parent != this)
            parent_ = parent ? parent->handle() : 0;
    }

    void show(bool visible) override
    {
        // Only a hidden-to-visible change repaints everything; showing an already visible window
        // keeps its pending area.
        const bool appearing = alive_ && visible && !visible_;
        if (appearing)
            invalid_ = image_.bounds();
        visible_ = visible;
        if (appearing && tool_)
            system_.setFocus(this);
    }

    bool isVisible() const override { return alive_ && visible_; }
    void setTitle(const char* title) override { title_ = title ? title : ""; }
    std::string className() const override { return className_; }
    void setIcon(const Image& icon) override { iconSize_ = {icon.width(), icon.height()}; }
    void setKeepAbove(bool above) override { above_ = above; }
    void raise() override {}
    void setOwner(Window* owner) override
    {
        if (alive_ && parent_ == 0)
            owner_ = owner && owner->alive() ? owner->handle() : 0;
    }

    // The screen's size while maximised, the size before it afterwards.
    void setMaximised(bool maximised) override
    {
        if (!alive_ || parent_ != 0 || maximised == maximised_)
            return;
        // The normal rect is saved only when maximising, so restoring returns to the size before
        // the last maximise. maximised_ is set before setRect so the resize handler sees the new
        // state.
        if (maximised)
            normalRect_ = rect_;
        maximised_ = maximised;
        minimised_ = false;
        setRect(maximised ? Rect{0, 0, HeadlessWindowSystem::kScreenSize.x, HeadlessWindowSystem::kScreenSize.y}
                          : normalRect_);
        // The state change is queued rather than sent, so it arrives on the next pump, after the
        // resize message.
        WindowMessage message;
        message.kind = MessageKind::StateChanged;
        message.param = maximised ? 1 : 0;
        message.input = system_.live_;
        system_.enqueue(*this, message);
    }

    bool isMaximised() const override { return maximised_; }
    void beginMove() override
    {
        if (alive_ && parent_ == 0)
            moveStart_ = system_.cursorPosition(), ++moves_;
    }
    // Also clears the flag on a child or a dead window; only setMaximised clears it otherwise.
    void minimise() override { minimised_ = alive_ && parent_ == 0; }
    void setDecorated(bool decorated) override { decorated_ = decorated; }
    Image& image() override { return image_; }

    void invalidate(const Rect& area) override
    {
        if (alive_)
            invalid_ = enclosing(invalid_, intersect(area, image_.bounds()));
    }

    void present(const Rect&) override {}

    void setTimer(uint32_t id, uint32_t periodMs) override
    {
        if (alive_)
            timers_.set(id, periodMs, system_.clock_);
    }

    void killTimer(uint32_t id) override { timers_.kill(id); }

    void post(intptr_t param) override
    {
        WindowMessage message;
        message.kind = MessageKind::User;
        message.param = param;
        message.input = system_.live_;
        // Delivered on the next pump, with the input state current at posting time.
        system_.enqueue(*this, message);
    }

    void takeFocus() override
    {
        if (alive_)
            system_.setFocus(this);
    }

    bool hasFocus() const override { return system_.focus_ == handle_ && alive_; }
    void setCursor(Cursor cursor) override { cursor_ = cursor; }
    // While busy, the wait cursor overrides the chosen one without losing it.
    Cursor cursor() const override { return busy_ ? Cursor::Wait : cursor_; }
    void setBusy(bool busy) override { busy_ = busy; }
    void acceptDrops(bool accept) override { drops_ = accept; }

    // Visible up to its top-level window.
    bool showing() const
    {
        if (!isVisible())
            return false;
        const auto* p = static_cast<HeadlessWindow*>(parent());
        return !p || p->showing();
    }

    WindowTimers& timers() { return timers_; }

    HeadlessWindowSystem& system_;
    const uintptr_t handle_;
    uintptr_t parent_ = 0;
    uintptr_t owner_ = 0;   // a top-level window's: the one it stays above
    Rect rect_;
    bool visible_;
    std::string title_;
    std::string className_;
    Point iconSize_;
    bool above_ = false;
    bool maximised_ = false;
    bool minimised_ = false;
    bool decorated_ = true;
    int moves_ = 0;
    Point moveStart_;
    Rect normalRect_;
    Image image_;
    // The area awaiting a Paint message; empty when nothing is pending.
    Rect invalid_;
    WindowTimers timers_;
    Cursor cursor_ = Cursor::Arrow;
    bool busy_ = false;
    bool drops_ = false;
    WindowHandler* handler_;
    const bool tool_;
    bool alive_ = true;
};

HeadlessWindowSystem::HeadlessWindowSystem() = default;

HeadlessWindowSystem::~HeadlessWindowSystem() = default;

std::unique_ptr<Window> HeadlessWindowSystem::createWindow(const WindowOptions& options)
{
    // Refuses a child without a live parent, and any parent belonging to another system.
    if (options.kind == WindowOptions::Kind::Child && (!options.parent || !options.parent->alive()))
        return nullptr;
    if (options.parent && &options.parent->system() != this)
        return nullptr;
    auto window = std::make_unique<HeadlessWindow>(*this, nextHandle_++, options);
    windows_[window->handle()] = window.get();
    // A tool window created visible takes focus at once, as show does later.
    if (window->tool_ && window->visible_)
        setFocus(window.get());
    return window;
}

Window* HeadlessWindowSystem::findWindow(uintptr_t handle)
{
    return lookUp(handle);
}

HeadlessWindow* HeadlessWindowSystem::lookUp(uintptr_t handle) const
{
    auto found = windows_.find(handle);
    return found == windows_.end() ? nullptr : found->second;
}

InputState HeadlessWindowSystem::inputState()
{
    // While handlers are running, this is the input of the innermost message being dispatched;
    // otherwise it is the live state.
    return handling_.empty() ? live_ : *handling_.back();
}

Window* HeadlessWindowSystem::focusWindow() const
{
    return lookUp(focus_);
}

void HeadlessWindowSystem::setFocus(HeadlessWindow* window)
{
    const uintptr_t next = window ? window->handle() : 0;
    if (next == focus_)
        return;
    HeadlessWindow* previous = lookUp(focus_);
    // focus_ changes before either message, so handlers of FocusOut and FocusIn already see the
    // new owner through hasFocus.
    focus_ = next;
    WindowMessage message;
    if (previous) {
        message.kind = MessageKind::FocusOut;
        send(*previous, message);
    }
    if (HeadlessWindow* now = lookUp(next)) {
        message.kind = MessageKind::FocusIn;
        send(*now, message);
    }
}

void HeadlessWindowSystem::destroyTree(HeadlessWindow& window)
{
    // The window is unregistered and marked dead before its handler runs. Lookups by its handle,
    // focus and hot keys therefore no longer reach it during the Destroy message.
    window.alive_ = false;
    windows_.erase(window.handle());
    if (focus_ == window.handle())
        focus_ = 0;
    std::erase_if(hotKeys_, [&](const auto& entry) { return entry.second.target == window.handle(); });
    WindowMessage message;
    message.kind = MessageKind::Destroy;
    message.input = live_;
    // Destroy goes straight to the handler, bypassing dispatch and the key filter.
    if (window.handler_)
        window.handler_->handleMessage(window, message);
    // Children are collected after the handler has run and before any recursion, because each
    // recursive call erases from windows_.
    std::vector<HeadlessWindow*> children;
    for (auto& [handle, other] : windows_)
        if (other->parent_ == window.handle())
            children.push_back(other);
    for (HeadlessWindow* child : children)
        if (child->alive_)
            destroyTree(*child);
}

void HeadlessWindowSystem::send(HeadlessWindow& window, WindowMessage& message)
{
    message.input = inputState();
    dispatch(window, message);
}

void HeadlessWindowSystem::enqueue(Window& window, const WindowMessage& message)
{
    // Stores the handle, not the window, so a message for a window destroyed before the pump is
    // dropped.
    queue_.push_back({window.handle(), message});
}

void HeadlessWindowSystem::dispatch(HeadlessWindow& window, WindowMessage& message)
{
    const bool isKey = message.kind == MessageKind::KeyDown || message.kind == MessageKind::KeyUp;
    handling_.push_back(&message.input);
    // The key filter sees key messages first; when it consumes one, the window's handler never
    // sees it.
    bool handled = isKey && keyFilter_ && keyFilter_->filterKey(window, message);
    // Read before the handler runs, since the handler may reparent or destroy the window.
    const uintptr_t parentHandle = window.parent_;
    if (!handled && window.alive_ && window.handler_)
        handled = window.handler_->handleMessage(window, message);
    // The input entry is popped before bubbling, so the parent's dispatch pushes its own entry.
    handling_.pop_back();
    // The default processing hands a wheel to the parent, as Windows does.
    if (!handled && message.kind == MessageKind::Wheel)
        if (HeadlessWindow* parent = lookUp(parentHandle))
            dispatch(*parent, message);
}

void HeadlessWindowSystem::pump()
{
    // Only the messages queued when the pump starts are delivered. Anything enqueued by handlers
    // waits for the next pump, so a handler posting to itself cannot loop forever.
    for (size_t n = queue_.size(); n > 0 && !queue_.empty(); --n) {
        Queued next = queue_.front();
        queue_.pop_front();
        HeadlessWindow* pressed = next.message.kind == MessageKind::ButtonDown ? lookUp(next.window) : nullptr;
        // A button press moves focus to its target before the press is delivered.
        if (pressed)
            setFocus(pressed);
        // kFocusWindow routes the message to whichever window has focus at delivery time.
        if (HeadlessWindow* window = lookUp(next.window == kFocusWindow ? focus_ : next.window))
            dispatch(*window, next.message);
    }
    paintPending();
    fireTimers();
}

void HeadlessWindowSystem::paintPending()
{
    // Handles are snapshotted and looked up again, because paint handlers may create or destroy
    // windows.
    std::vector<uintptr_t> handles;
    for (auto& [handle, window] : windows_)
        handles.push_back(handle);
    for (uintptr_t handle : handles) {
        HeadlessWindow* window = lookUp(handle);
        // A hidden window keeps its pending area until it is shown.
        if (!window || window->invalid_.empty() || !window->showing())
            continue;
        WindowMessage message;
        message.kind = MessageKind::Paint;
        message.area = window->invalid_;
        // Cleared before sending, so invalidations made during the paint are kept for the next
        // pump.
        window->invalid_ = Rect{};
        send(*window, message);
    }
}

void HeadlessWindowSystem::fireTimers()
{
    fireDueTimers(
        clock_, windows_, [this](uintptr_t handle) { return lookUp(handle); },
        [this](HeadlessWindow& window, WindowMessage& message) { send(window, message); });
}

bool HeadlessWindowSystem::timerRunning(const Window& window, uint32_t id) const
{
    // Every query below resolves by handle, so a destroyed window answers false, empty or zero.
    const HeadlessWindow* w = lookUp(window.handle());
    return w && w->timers_.running(id);
}

bool HeadlessWindowSystem::acceptsDrops(const Window& window) const
{
    const HeadlessWindow* w = lookUp(window.handle());
    return w && w->drops_;
}

Window* HeadlessWindowSystem::owner(const Window& window) const
{
    const HeadlessWindow* w = lookUp(window.handle());
    return w ? lookUp(w->owner_) : nullptr;
}

bool HeadlessWindowSystem::keptAbove(const Window& window) const
{
    const HeadlessWindow* w = lookUp(window.handle());
    return w && w->above_;
}

bool HeadlessWindowSystem::isTool(const Window& window) const
{
    const HeadlessWindow* w = lookUp(window.handle());
    return w && w->tool_;
}

std::string HeadlessWindowSystem::title(const Window& window) const
{
    const HeadlessWindow* w = lookUp(window.handle());
    return w ? w->title_ : std::string();
}

int HeadlessWindowSystem::movesBegun(const Window& window, Point* pointer) const
{
    const HeadlessWindow* w = lookUp(window.handle());
    // pointer is optional; it receives the cursor position from the latest beginMove.
    if (w && pointer)
        *pointer = w->moveStart_;
    return w ? w->moves_ : 0;
}

bool HeadlessWindowSystem::minimised(const Window& window) const
{
    const HeadlessWindow* w = lookUp(window.handle());
    return w && w->minimised_;
}

bool HeadlessWindowSystem::decorated(const Window& window) const
{
    const HeadlessWindow* w = lookUp(window.handle());
    return w && w->decorated_;
}

std::vector<Window*> HeadlessWindowSystem::children(Window& parent)
{
    // Made later is higher in the stacking order, as handles grow.
    std::vector<Window*> inside;
    for (auto& [handle, window] : windows_)
        if (window->parent_ == parent.handle())
            inside.push_back(window);
    return inside;
}

bool HeadlessWindowSystem::forwardKey(Window& target, const WindowMessage& key)
{
    // Only key messages to live windows are accepted. They are marked as sent and delivered on the
    // next pump.
    if (!target.alive() || (key.kind != MessageKind::KeyDown && key.kind != MessageKind::KeyUp))
        return false;
    WindowMessage sent = key;
    sent.key.sent = true;
    enqueue(target, sent);
    return true;
}

Point HeadlessWindowSystem::iconSize(const Window& window) const
{
    const HeadlessWindow* w = lookUp(window.handle());
    return w ? w->iconSize_ : Point{};
}

} // namespace platform
