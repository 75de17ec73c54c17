/*
 * Dialogs register themselves as current when built, and every message is routed to whichever
 * dialog is current. doModalWithInstance looks up the template, builds a hidden top-level window
 * centred on the owner, puts a frame and a DialogView in it, sends WM_INITDIALOG and then pumps
 * events until endDialog is called or the window dies. Messages from the window and the view go
 * through send, then staticDialogProc, then the current dialog's dialogProc, which looks up
 * messageMap_. An OK or Cancel command that no handler takes ends the dialog. g_current,
 * g_currentWindow, g_running and g_alive are shared by all dialogs.
 */
#include "gui/dialogs/base_dialog.h"

#include "gui/dialogs/dialog_view.h"
#include "gui/frame/frame.h"
#include "gui/frame/frame_link.h"
#include "platform/window.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kDialogClass[] = "QuorbelDialog";
// The longest the modal loop sleeps between passes when nothing happens.
constexpr uint32_t kPassMs = 10;

// The newest dialog still alive. staticDialogProc sends every message here, whichever window it
// came from.
CBaseDialog* g_current = nullptr;
// Null after each constructor; the next staticDialogProc call records the window it was given.
platform::Window* g_currentWindow = nullptr;
// Dialogs inside doModalWithInstance, the only ones ofWindow can find.
std::vector<CBaseDialog*> g_running;
// Every dialog object, for the chain of the ones each replaced.
std::vector<CBaseDialog*> g_alive;

// Follows parent links to the root; a null window gives null.
platform::Window* topLevelOf(platform::Window* window)
{
    while (window && window->parent())
        window = window->parent();
    return window;
}

} // namespace

// A running dialog: its window, the frame that fills it and the items. The
// window's own messages (closing, keys while it holds the focus) and the
// frame's keys come here.
struct CBaseDialog::Running final : platform::WindowHandler, TesselFrameLink {
    explicit Running(CBaseDialog& owner) : dialog(owner) {}

    // A Close becomes a Cancel button click, so it reaches the same handler as the button. Without
    // such a handler, send ends the dialog with IDCANCEL.
    bool handleMessage(platform::Window& /*window*/, platform::WindowMessage& message) override
    {
        switch (message.kind) {
        case platform::MessageKind::Close:
            dialog.send(WM_COMMAND, commandParam(IDCANCEL, BN_CLICKED), 0);
            return true;
        case platform::MessageKind::KeyDown:
            handleKeyDown(platform::keyEventFor(message.key, message.input.keyboard()));
            return true;
        default: return false;
        }
    }

    void handleKeyDown(const TesselKeyEvent& key) override
    {
        if (view)
            view->onKey(key);
    }
    void handleKeyUp(const TesselKeyEvent& /*key*/) override {}
    bool manualKeyMode() const override { return false; }
    bool doubleSize() const override { return false; }
    void redrawPatternEditor() override {}

    CBaseDialog& dialog;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<CFrame> frame;
    DialogView* view = nullptr;   // held by the frame
};

// The dialog this one replaces is kept so the destructor can restore it as current.
CBaseDialog::CBaseDialog(int32_t resourceId, platform::Window* parent)
    : resourceId_(static_cast<uint16_t>(resourceId)), parent_(parent), replaced_(g_current),
      replacedWindow_(g_currentWindow)
{
    g_current = this;
    g_currentWindow = nullptr;
    g_alive.push_back(this);
}

CBaseDialog::~CBaseDialog()
{
    // A dialog made after this one and still alive stays current; one that
    // replaced this one now falls back to what this one replaced.
    std::erase(g_alive, this);
    if (g_current == this) {
        g_current = replaced_;
        g_currentWindow = replacedWindow_;
    }
    // With A, B built over A and C built over B, destroying B makes C's replaced_ A. When C goes,
    // g_current then returns to A and not to a freed B.
    for (CBaseDialog* later : g_alive)
        if (later->replaced_ == this) {
            later->replaced_ = replaced_;
            later->replacedWindow_ = replacedWindow_;
        }
    messageMap_.clear();
}

CBaseDialog* CBaseDialog::currentDialog()
{
    return g_current;
}

platform::Window* CBaseDialog::currentWindow()
{
    return g_currentWindow;
}

// A null window, or a dialog not inside its modal loop, gives null.
CBaseDialog* CBaseDialog::ofWindow(const platform::Window* window)
{
    for (CBaseDialog* dialog : g_running)
        if (window && dialog->window() == window)
            return dialog;
    return nullptr;
}

DialogView* CBaseDialog::view() const
{
    return running_ ? running_->view : nullptr;
}

platform::Window* CBaseDialog::window() const
{
    return running_ ? running_->window.get() : nullptr;
}

// Only acts while running and for positive heights. With a work area bottom of 1000, top 800 and
// height 300, 800 + 300 > 1000, so top becomes max(area.top, 700) = 700.
void CBaseDialog::setClientHeight(int32_t height)
{
    if (!running_ || !running_->frame || height <= 0)
        return;
    Running& run = *running_;
    const platform::Rect now = run.window->rect();
    if (now.height() == height)
        return;
    // A dialog that grows past the bottom of its screen's work area moves up.
    int32_t top = now.top;
    const platform::Rect area = run.window->system().workArea(now);
    if (!area.empty() && top + height > area.bottom)
        top = std::max(area.top, area.bottom - height);
    run.window->setRect(platform::rectOfSize(now.left, top, now.width(), height));
    const CRect client(0, 0, now.width(), height);
    if (platform::Window* inner = run.frame->getWindow())
        inner->setRect(client.toPlatform());
    run.frame->setViewSize(client);
    if (run.view)
        run.view->setViewSize(client);
    // The inner window is resized first, then invalidated so the new size repaints.
    if (platform::Window* inner = run.frame->getWindow())
        inner->invalidate(client.toPlatform());
}

void CBaseDialog::addHandler(uint32_t message, Handler handler)
{
    messageMap_.emplace(message, handler);
}

// Returns 1 only when a handler for the message exists. A 0 lets send treat an unhandled OK or
// Cancel as the end of the dialog.
intptr_t CBaseDialog::dialogProc(platform::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    const auto found = messageMap_.lower_bound(message);
    if (found == messageMap_.end() || found->first != message)
        return 0;
    lastHandler_ = found->second;
    (this->*lastHandler_)(window, wParam, lParam);
    return 1;
}

// The first message after a constructor fixes g_currentWindow. The call goes to g_current, which
// need not be the dialog whose window sent it.
intptr_t CBaseDialog::staticDialogProc(platform::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (!g_currentWindow)
        g_currentWindow = window;
    return g_current ? g_current->dialogProc(window, message, wParam, lParam) : 0;
}

// Handled messages and anything other than WM_COMMAND stop here.
void CBaseDialog::send(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (staticDialogProc(window(), message, wParam, lParam) != 0 || message != WM_COMMAND)
        return;
    const int32_t id = commandId(wParam);
    if (id == IDOK || id == IDCANCEL)
        endDialog(id);
}

// Only sets flags; the modal loop sees them on its next pass.
void CBaseDialog::endDialog(intptr_t result)
{
    result_ = result;
    ended_ = true;
}

// Ends the current dialog, which may not be this one.
void CBaseDialog::onOK()
{
    if (g_current)
        g_current->endDialog(IDOK);
}

void CBaseDialog::onCancel()
{
    if (g_current)
        g_current->endDialog(IDCANCEL);
}

// A null name gives no module, so the modal call returns -1.
intptr_t CBaseDialog::doModal(const char* moduleName)
{
    return doModalWithInstance(moduleName ? DialogModule::named(moduleName) : nullptr);
}

intptr_t CBaseDialog::doModalWithInstance(const DialogModule* instance)
{
    const DialogTemplate* dialog = instance ? instance->find(resourceId_) : nullptr;
    // Returns -1 without a template, when already running, or without a live parent.
    if (!dialog || running_ || !parent_ || !parent_->alive())
        return -1;
    platform::WindowSystem& system = parent_->system();
    running_ = std::make_unique<Running>(*this);
    Running& run = *running_;

    // Centred over the owner's top-level window.
    const int32_t width = dialogUnitsToPixelsX(dialog->width);
    const int32_t height = dialogUnitsToPixelsY(dialog->height);
    platform::Window* owner = topLevelOf(parent_);
    const platform::Point origin = owner->screenOrigin();
    const platform::Rect ownerRect = owner->rect();
    // An owner at x 100 and 800 wide with a 400-wide dialog gives 100 + 200 = 300. A negative
    // result is clamped to 0.
    const int32_t left = std::max(0, origin.x + (ownerRect.width() - width) / 2);
    const int32_t top = std::max(0, origin.y + (ownerRect.height() - height) / 2);

    platform::WindowOptions options;
    options.kind = platform::WindowOptions::Kind::TopLevel;
    options.parent = parent_;
    options.rect = platform::rectOfSize(left, top, width, height);
    options.title = dialog->caption;
    options.className = kDialogClass;
    // Kept hidden until WM_INITDIALOG has run.
    options.visible = false;
    options.handler = &run;
    run.window = system.createWindow(options);
    if (run.window)
        run.frame = std::make_unique<CFrame>(CRect(0, 0, width, height), run.window.get(), &run);
    // A missing window or frame undoes running_ and fails with -1.
    if (!run.frame || !run.frame->getWindow()) {
        running_.reset();
        return -1;
    }
    // Everything the view raises goes through send, like window messages.
    run.view = new DialogView(*dialog, [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        send(message, wParam, lParam);
    });
    run.frame->addView(run.view);
    g_running.push_back(this);

    ended_ = false;
    // A window that dies without endDialog yields IDCANCEL.
    result_ = IDCANCEL;
    send(WM_INITDIALOG, 0, 0);
    // An init handler that ends the dialog skips showing it, and the loop below is never entered.
    if (!ended_) {
        // Input reaches the dialog alone: a window of the program that came
        // over it (another connection's, a plug-in's help) would hide why
        // every other window ignores the keys.
        run.window->setKeepAbove(true);
        run.window->show(true);
        run.frame->getWindow()->takeFocus();
    }
    while (!ended_ && run.window->alive()) {
        system.waitForEvents(kPassMs);
        // Every window paints and times; input reaches the dialog alone.
        system.pumpModal(run.window.get());
        if (!ended_)
            onModalPass();
    }

    // The view pointer is cleared before the frame that holds it is destroyed; the window goes
    // last.
    std::erase(g_running, this);
    if (g_currentWindow == run.window.get())
        g_currentWindow = nullptr;
    run.view = nullptr;
    run.frame.reset();
    run.window.reset();
    running_.reset();
    return result_;
}
