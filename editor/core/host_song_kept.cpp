// A song the host handed in that could not be loaded is the user's, and the
// session keeps it as it came (the plug-in hands it back to each save) until
// a song is loaded or made here. The editor tells of it once in a box, says
// so on the status line, and asks before the song shown takes its place.

#include "editor/core/tessel_editor.h"
#include "plugin/held_chunk.h"
#include "plugin/plugin_object.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/message_box.h"
#include "platform/status_text.h"

#include <optional>
#include <string>

namespace {

constexpr const char* kCaption = "Quorbel";
constexpr const char* kEditDropped = "Not changed: the session keeps the host's song as it came.";
constexpr const char* kSongShownKept = "The session keeps the song shown from now on.";

std::string keptMessage(const std::string& reason)
{
    return "The song the host handed over could not be loaded.\n\n" +
           (reason.empty() ? std::string("It could not be read: it is damaged, or holds no song Quorbel can open.")
                           : reason) +
           "\n\nIt is kept in the session as it came: the host's next save stores it unchanged, to load where "
           "it can. Until a song is loaded or made here, the song shown is not the session's.";
}

constexpr const char* kEditQuestion =
    "The session keeps the host's song, which could not be loaded, as it came.\n\n"
    "Edit the song shown here instead? The session then keeps this song, and the host's song is replaced "
    "at its next save.\n\n"
    "No keeps the host's song and drops this change.";

} // namespace

void TesselEditor::tellHostSongKept()
{
    const uint32_t number = plugin_ ? plugin_->hostSongRefusalNumber() : 0;
    if (number == 0 || (number == hostSongTold_ && hostSongToldHere_) || !frame2_ || popupActive_)
        return;
    const TesselHeldChunk::Refusal refusal = plugin_->hostSongRefused();
    if (refusal.number == 0)
        return;
    hostSongToldHere_ = true;
    if (refusal.number != hostSongTold_) {
        hostSongTold_ = refusal.number;
        if (windowSystem() && !windowSystem()->dialogs().busy()) {
            // Unasked, often while the host still loads its session: the box
            // holds the host's GUI thread, so it stays above whatever the
            // host keeps on top (a splash screen), where the user sees it.
            drawShownPage();
            beginPopup();
            windowSystem()->dialogs().messageBox(editorWindow(), keptMessage(refusal.reason), kCaption,
                                                 platform::kBoxOk | platform::kBoxIconWarning
                                                     | platform::kBoxSystemModal);
            endPopup();
        }
    }
    platform::setStatusText(refusedChunkStatus(refusal.reason).c_str());
}

// Asked once for each refusal while the window is open: Yes lets the host's
// song go and the change goes ahead; No (or closing the box) keeps it, and
// this and every later change are dropped until the window closes or the
// host hides it. A change made while no question can be shown is dropped,
// unasked.
bool TesselEditor::consentToEdit()
{
    const uint32_t number = plugin_ ? plugin_->hostSongRefusalNumber() : 0;
    if (number == 0)
        return true;
    platform::Dialogs* dialogs = windowSystem() ? &windowSystem()->dialogs() : nullptr;
    if (number == hostSongKept_ || askingAboutHostSong_ || !dialogs || dialogs->busy()) {
        platform::setStatusText(kEditDropped);
        return false;
    }
    // A change a popup's command makes keeps the popup's bracket.
    const bool ownPopup = !popupActive_;
    askingAboutHostSong_ = true;
    if (ownPopup)
        beginPopup();
    // Kept above the host's windows as the refusal box is: a click on the
    // host's window must not put it behind, where the host's quit would
    // wait on it unseen.
    const int32_t answer =
        dialogs->messageBox(editorWindow(), kEditQuestion, kCaption,
                            platform::kBoxYesNo | platform::kBoxIconQuestion | platform::kBoxSystemModal);
    if (ownPopup)
        endPopup();
    askingAboutHostSong_ = false;
    if (answer != platform::kAnswerYes) {
        hostSongKept_ = number;
        platform::setStatusText(kEditDropped);
        return false;
    }
    plugin_->letGoOfHostSong(number);
    platform::setStatusText(kSongShownKept);
    return true;
}

void TesselEditor::showBoxesFromHostCalls()
{
    if (!plugin_ || !frame2_ || popupActive_ || !windowSystem() || windowSystem()->dialogs().busy())
        return;
    while (const std::optional<std::string> text = plugin_->takeBoxForEditor()) {
        drawShownPage();
        beginPopup();
        windowSystem()->dialogs().messageBox(editorWindow(), *text, kCaption,
                                             platform::kBoxOk | platform::kBoxIconError | platform::kBoxSystemModal);
        endPopup();
    }
}

void TesselEditor::forgetHostSongAnswerWhileHidden()
{
    const platform::Window* window = frame2_ ? editorWindow() : nullptr;
    if (!window || window->isVisible())
        return;
    hostSongToldHere_ = false;
    hostSongKept_ = 0;
}
