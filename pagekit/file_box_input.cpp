// The file box's keys and clicks: the path line edits and enters paths, the
// list moves, enters folders and files, and plays the selection's preview
// from note keys.
#include "pagekit/file_box.h"

#include "gui/controls/control_skin.h"
#include "pagekit/editor_services.h"
#include "pagekit/file_box_paths.h"
#include "platform/key_event.h"
#include "platform/status_text.h"

namespace {

// Bit 0 of the buttons word; kDoubleClick (128) and kFreshPress (256) are flags above it.
constexpr int32_t kLeftButton = 1;
// The main keyboard's Return as well as Enter.

bool isEnter(const TesselKeyEvent& key)
{
    return key.virtualKey == kVkEnter || key.virtualKey == kVkReturn;
}

bool inside(const CPoint& point, const CRect& rect)
{
    return rect.pointInside(point);
}

} // namespace

int32_t* TesselFileBox::onKey(const TesselKeyEvent& key)
{
    // A non-null return tells the caller that an item was chosen; the text itself stays in result.
    return onFileKey(key) ? &value : nullptr;
}

int32_t* TesselFileBox::onMouse(int32_t buttons, const CPoint& point)
{
    return handleClick(buttons, point) ? &value : nullptr;
}

const char* TesselFileBox::finishResult(const std::string& text)
{
    // Too-long text is refused whole rather than cut: a 1024-character path only sets the status
    // text, and the previous result is kept.
    if (text.size() > kResultLimit) {
        platform::setStatusText("Path too long.");
        return nullptr;
    }
    result = text;
    return result.c_str();
}

const char* TesselFileBox::chooseOrScan(const std::string& path)
{
    // A file of the kind this browser loads is the answer; anything else, folders included, is
    // opened in the list.
    if (file_box_listing::isChosenKind(path, browserMode()))
        return finishResult(path);
    scanFolderLocked(path, true);
    return nullptr;
}

bool TesselFileBox::insideSlotListing() const
{
    // A module listing is always a slot listing; an instrument file is one only in the sample
    // browser, where listPreviewSlots lists its samples.
    return listedKind == PathKind::ModuleFile || (listedKind == PathKind::InstrumentFile && mode == kSampleBrowser);
}

const char* TesselFileBox::enter()
{
    const int32_t selection = list.getSelection();
    // This guards against an empty list or a selection past the end.
    if (selection >= list.entryCount())
        return nullptr;
    const std::string name = list.entry(selection).name;
    // Slot entries begin with two digits, so entry "03 Kick" of /x/song.mod gives
    // "/x/song.mod::03"; entries 0 and 1 ("/" and "..") fall through to the path join below.
    if (selection > 1 && insideSlotListing())
        return finishResult(currentPath + "::" + name.substr(0, 2));
    if (selection > 1 && listedKind == PathKind::Archive)
        return finishResult(currentPath + "::" + name);
    // "/" and ".." combine with a file shown as with its folder.
    return chooseOrScan(file_box_paths::combine(currentPath, name));
}

const char* TesselFileBox::onFileKey(const TesselKeyEvent& key)
{
    // The mutex is held for the whole key, including any scan the key starts, so the start thread
    // cannot publish midway.
    platform::MutexLock lock(*browserMutex, platform::kWaitForever);
    if (key.keyUp) {
        // A key release only stops a note, and only when the list has the focus and the key maps
        // to a note.
        const int32_t note = focusPart > 0 && editor ? editor->noteFromKey(key) : -1;
        if (note >= 0)
            preview_.stopNote(note);
        return nullptr;
    }
    const int32_t selectionBefore = list.getSelection();
    // These snapshots go to afterInput, which resets the preview when the selection or the listing
    // changed.
    const uint32_t listingBefore = listing;
    const char* chosen = focusPart == 0 ? pathLineKey(key) : listKey(key);
    afterInput(selectionBefore, listingBefore);
    return chosen;
}

const char* TesselFileBox::pathLineKey(const TesselKeyEvent& key)
{
    // Down moves to the list as focusPart 1, whatever the list's selection is.
    if (key.virtualKey == kVkDown) {
        focusPart = 1;
        return nullptr;
    }
    TesselKeyEvent forBox = key;
    // Return is turned into Enter before the path box sees it.
    if (forBox.virtualKey == kVkReturn)
        forBox.virtualKey = kVkEnter;
    if (!pathBox.onKey(forBox))
        return nullptr;
    const std::string typed = pathBox.name;
    // Typed "file::entry" text is passed on as typed, checked only against the length limit.
    if (typed.find("::") != std::string::npos)
        return finishResult(typed);
    // Other text is joined to folderPath(), which is the parent folder when a file is shown.
    return chooseOrScan(file_box_paths::combine(folderPath(), typed));
}

const char* TesselFileBox::listKey(const TesselKeyEvent& key)
{
    // Up on entry 0 gives the focus back to the path line.
    if (key.virtualKey == kVkUp && list.getSelection() == 0) {
        focusPart = 0;
        return nullptr;
    }
    // While a message replaces the entries, no other list key works.
    if (!list.getMessage().empty())
        return nullptr;
    const char* chosen = nullptr;
    if (isEnter(key)) {
        chosen = enter();
    } else {
        const int32_t note = editor ? editor->noteFromKey(key) : -1;
        if (note >= 0) {
            // A note key loads the selection's preview only when none is loaded, then plays it; it
            // never reaches the list.
            if (!previewInstrument)
                loadPreview(true);
            if (previewInstrument)
                playPreview(note);
            return nullptr;
        }
        list.onKey(key);
    }
    // Keeps focusPart equal to selection + 1 after any movement.
    focusPart = list.getSelection() + 1;
    return chosen;
}

void TesselFileBox::afterInput(int32_t selectionBefore, uint32_t listingBefore)
{
    // When the same entry of the same listing is still selected, the preview instrument stays.
    if (list.getSelection() == selectionBefore && listing == listingBefore)
        return;
    previewInstrument = nullptr;
    // In a slot listing, the new selection's slot becomes the preview at once; in a folder, the
    // preview waits for the next note key, which loads the file.
    if (list.getSelection() > 1 && insideSlotListing())
        previewSlotOfSelection();
}

const char* TesselFileBox::handleClick(int32_t buttons, const CPoint& point)
{
    platform::MutexLock lock(*browserMutex, platform::kWaitForever);
    const bool leftDown = buttons & kLeftButton;
    // A press is fresh when the page says so or when the left button was up on the previous call,
    // so a held drag cannot refocus the path line.
    const bool freshPress = leftDown && ((buttons & kFreshPress) || !(lastButtons & kLeftButton));
    lastButtons = buttons;
    if (!leftDown) {
        // Releases and other buttons go to the list alone.
        list.onMouse(buttons, point);
        return nullptr;
    }
    const int32_t selectionBefore = list.getSelection();
    const uint32_t listingBefore = listing;
    const char* chosen = nullptr;
    TesselScrollbar& bar = list.getScrollbar();
    if (freshPress && pathBox.hitTest(point)) {
        focusPart = 0;
        const std::string before = pathBox.name;
        const bool onButton = inside(point, pathBox.buttonRect());
        pathBox.onMouse(buttons, point);
        // The folder chooser's answer.
        if (onButton && pathBox.name != before)
            scanFolderLocked(pathBox.name, true);
    } else if ((list.hitTest(point) || bar.isDragging()) && list.getMessage().empty()) {
        // The list is also fed while its scrollbar is dragged outside it.
        list.onMouse(buttons, point);
        // A double-click does not choose an entry while the scrollbar is being dragged.
        if ((buttons & kDoubleClick) && !bar.isDragging())
            chosen = enter();
        focusPart = list.getSelection() + 1;
    }
    afterInput(selectionBefore, listingBefore);
    return chosen;
}
