/*
 * Lists folders, module, instrument and archive files into the box's list, and keeps that list
 * consistent between the GUI thread and one start thread. A start path that is a folder is read on
 * a thread of the box's own, which publishes under the browser mutex and sets scanFinished; idle()
 * later joins it on the GUI thread. Every other listing goes through scanFolder or
 * scanFolderLocked in three steps. beginListing shows a message, showListingOf resets the path
 * line, the entries and the preview instrument, and finishListing increments listing and clears
 * the message. The listing counter lets the start thread drop its result when a GUI listing
 * finished first.
 */
#include "pagekit/file_box.h"

#include "pagekit/editor_services.h"
#include "pagekit/file_box_paths.h"
#include "pagekit/tessel_ui.h"
#include "model/song/module.h"
#include "platform/system/library_handle.h"
#include "platform/status_text.h"

#include <unistd.h>

#include <utility>

namespace {

using file_box_listing::PathKind;
using file_box_listing::plainEntry;

// An empty or absolute path is only made canonical; a relative one is joined to the working
// directory, or to "/" when getcwd fails (for instance when the directory name does not fit the
// 4096-byte buffer).
std::string absolute(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return file_box_paths::canonical(path);
    char here[4096];
    return file_box_paths::combine(getcwd(here, sizeof here) ? here : "/", path);
}

} // namespace

// The path line starts one pixel above the box and is 12 pixels high (top-1 to top+11); the list
// starts just below it at top+12. The mutex is opened by name, so every box opening that name
// shares it.
TesselFileBox::TesselFileBox(const CRect& rect, const std::string& startFolder, TesselEditorServices* editor,
                             int32_t mode)
    : TesselControl(kClassId), preview_(editor ? editor->editing() : nullptr),
      pathBox(CRect(rect.left, rect.top - 1, rect.right + 2, rect.top + 11), kPathLength, startFolder, editor),
      list(CRect(rect.left, rect.top + 12, rect.right, rect.bottom)), editor(editor), rect(rect), mode(mode),
      browserMutex(platform::openNamedMutex(platform::handleName("QB_FILE_")))
{
    // Names of 32 characters and the size, kind and date beside them fit the
    // list only in the 6-pixel cells.
    list.smallFont = true;
    pathBox.editablePath = true;
    pathBox.buttonShown = true;
    // The folder button stands at the right end of the text area.
    CRect* text = pathBox.getRect();
    text->right -= pathBox.buttonRect().width();

    const std::string start = absolute(startFolder);
    currentPath = start;
    // A start path that is not a folder is handed to scanFolder at once on this thread; kinds
    // scanFolder does not open leave the list empty, with currentPath still set to that path.
    if (file_box_listing::pathKind(start) != PathKind::Folder) {
        scanFolder(start, false);
        return;
    }
    list.setMessage("Scanning folder...");
    // The thread gets the listing counter as it is now (0 here); a listing the GUI thread finishes
    // before the thread publishes increments it, and the thread's result is then dropped.
    scanThread_ = std::thread(&TesselFileBox::scanStartFolder, this, start, listing);
}

TesselFileBox::~TesselFileBox()
{
    // stopScan is passed to listFolder and checked before publishing, so the join below ends
    // without publishing into a box being destroyed.
    stopScan.store(true);
    if (scanThread_.joinable())
        scanThread_.join();
}

file_box_listing::BrowserMode TesselFileBox::browserMode() const
{
    return mode == kInstrumentBrowser ? file_box_listing::BrowserMode::Instrument
                                      : file_box_listing::BrowserMode::Sample;
}

void TesselFileBox::scanStartFolder(std::string folder, uint32_t generation)
{
    std::vector<TesselListItem> items;
    // The folder is read without the mutex; only publishing takes it, so drawing and keys are not
    // held up by a slow folder.
    const bool listed = file_box_listing::listFolder(folder, browserMode(), &stopScan, items);
    if (!stopScan.load()) {
        platform::MutexLock lock(*browserMutex, platform::kWaitForever);
        // A listing the user asked for meanwhile wins.
        if (generation == listing) {
            // A failed read clears the "Scanning folder..." message and leaves the list without
            // entries.
            if (listed)
                publishFolder(folder, items);
            else
                list.setMessage("");
        }
    }
    // Set on every path, stopped or dropped included, so idle() joins the thread in every case.
    scanFinished.store(true);
}

bool TesselFileBox::idle()
{
    // Joining only after scanFinished keeps idle from blocking the GUI thread; it also returns
    // false once the thread has been joined, so true comes only once.
    if (!scanFinished.load() || !scanThread_.joinable())
        return false;
    scanThread_.join();
    platform::MutexLock lock(*browserMutex, platform::kWaitForever);
    list.dirty = true;
    return true;
}

bool TesselFileBox::hasChanged()
{
    // idle runs first so that a finished start listing has marked the list dirty before the test.
    idle();
    platform::MutexLock lock(*browserMutex, platform::kWaitForever);
    return list.dirty || pathBox.dirty;
}

void TesselFileBox::relist()
{
    // While the start thread still runs, nothing is read, so the folder is not listed twice.
    if (scanThread_.joinable() && !scanFinished.load())
        return;
    idle();
    platform::MutexLock lock(*browserMutex, platform::kWaitForever);
    // Only a folder listing with no message showing is read again; module, instrument and archive
    // listings, and a listing in progress, stay as they are.
    if (listedKind != PathKind::Folder || !list.getMessage().empty())
        return;
    std::vector<TesselListItem> items;
    // A folder that can no longer be read keeps its old entries.
    if (!file_box_listing::listFolder(currentPath, browserMode(), nullptr, items))
        return;
    // The name is taken before publishFolder clears the list and selects entry 0. Example:
    // "drum.wav" was entry 5 and a new file sorts before it; the loop finds it at 6 and selects
    // that.
    const std::string selected = list.selectedText();
    const std::string folder = currentPath;
    publishFolder(folder, items);
    for (int32_t i = 0; i < list.entryCount(); ++i)
        if (list.entry(i).name == selected) {
            list.setSelection(i);
            break;
        }
    // A list focus is moved onto the restored selection; a path-line focus (0) is left alone.
    if (focusPart > 0)
        focusPart = list.getSelection() + 1;
}

// The order matters: showListingOf clears the list and adds "/" and "..", the items follow, and
// finishListing increments listing and selects entry 0.
void TesselFileBox::publishFolder(const std::string& folder, std::vector<TesselListItem>& items)
{
    showListingOf(folder, PathKind::Folder);
    for (TesselListItem& item : items)
        list.addEntry(std::move(item));
    finishListing();
}

std::string TesselFileBox::folderPath() const
{
    // A file-like listing gives its parent through ".."; Missing counts as a folder, so an unknown
    // path is returned as it is.
    const bool file = listedKind != PathKind::Folder && listedKind != PathKind::Missing;
    return file ? file_box_paths::combine(currentPath, "..") : currentPath;
}

std::string TesselFileBox::folder() const
{
    platform::MutexLock lock(*browserMutex, platform::kWaitForever);
    return file_box_paths::withSlash(folderPath());
}

std::string TesselFileBox::listedPath() const
{
    platform::MutexLock lock(*browserMutex, platform::kWaitForever);
    return currentPath;
}

bool TesselFileBox::hitTest(const CPoint& point)
{
    return list.hitTest(point) || pathBox.hitTest(point);
}

void TesselFileBox::setColour(uint32_t rgba)
{
    TesselControl::setColour(rgba);
    pathBox.setColour(rgba);
    list.setColour(rgba);
}

void TesselFileBox::drawBrowser(VSTGUI::CDrawContext* context, bool focused)
{
    platform::MutexLock lock(*browserMutex, platform::kWaitForever);
    // The path line draws focused for focusPart 0 and the list for any other value; neither does
    // when the box is unfocused.
    pathBox.drawText(context, pathBox.name.c_str(), focused && focusPart == 0);
    list.drawList(context, focused && focusPart > 0);
}

void TesselFileBox::onWheel(const CPoint& point, float distance)
{
    platform::MutexLock lock(*browserMutex, platform::kWaitForever);
    // Ignored outside the list, for a zero distance, or while a message replaces the entries.
    if (!list.hitTest(point) || distance == 0.0f || !list.getMessage().empty())
        return;
    const int32_t selectionBefore = list.getSelection();
    // Example: with selection 4, a distance of 1.0 gives 3 and a distance of -0.5 gives 5.
    list.setSelection(selectionBefore + (distance > 0.0f ? -1 : 1));
    // The keyboard must not go on playing the entry the wheel left.
    afterInput(selectionBefore, listing);
}

void TesselFileBox::redrawEditor()
{
    if (TesselUI* page = editor ? editor->currentPage() : nullptr)
        page->redrawNow(page);
}

bool TesselFileBox::scanFolder(const std::string& path, bool redrawNow)
{
    // Public entry point; the key and click handlers already hold the mutex and call
    // scanFolderLocked directly.
    platform::MutexLock lock(*browserMutex, platform::kWaitForever);
    return scanFolderLocked(path, redrawNow);
}

void TesselFileBox::beginListing(const char* message, bool redrawNow)
{
    // With redrawNow, the message is drawn before the possibly slow load that follows.
    list.setMessage(message);
    if (redrawNow)
        redrawEditor();
}

void TesselFileBox::showListingOf(const std::string& path, PathKind kind)
{
    currentPath = path;
    listedKind = kind;
    // Folders show with a trailing '/' in the path line; files show as they are.
    pathBox.name = kind == PathKind::Folder ? file_box_paths::withSlash(path) : path;
    pathBox.setDirty();
    list.clearEntries();
    // The preview instrument belongs to the listing being replaced, so it is cleared with it.
    previewInstrument = nullptr;
    // Only the root folder lacks "/" and ".."; file listings always have them, so entries from
    // index 2 onwards are the listing's own items.
    if (kind != PathKind::Folder || !file_box_paths::isRoot(path)) {
        list.addEntry(plainEntry("/"));
        list.addEntry(plainEntry(".."));
    }
}

void TesselFileBox::finishListing()
{
    // Each finished listing increments listing, which is how the start thread, afterInput and
    // loadPreview tell a new listing from the old one.
    ++listing;
    list.setSelection(0);
    list.layout();
    list.setMessage("");
    list.dirty = true;
}

bool TesselFileBox::scanFolderLocked(const std::string& requested, bool redrawNow)
{
    if (requested.empty())
        return false;
    // The length test runs on the canonical path with its slash: a 260-character folder path plus
    // '/' is 261, which is over kPathLength, so it is refused before the list is touched.
    const std::string path = file_box_paths::canonical(requested);
    const PathKind kind = file_box_listing::openingKind(path, browserMode());
    // What does not fit the path line or a result is refused whole.
    if (file_box_paths::withSlash(path).size() > static_cast<size_t>(kPathLength)) {
        platform::setStatusText("Path too long.");
        return false;
    }
    // Kept so that a failed folder read can put back whatever message was showing before.
    const std::string shownBefore = list.getMessage();
    switch (kind) {
    case PathKind::InstrumentFile:
        beginListing("Loading instrument...", redrawNow);
        showListingOf(path, kind);
        // A module or instrument file that fails to load still lists "/" and "..", so the user can
        // step out of it.
        if (preview_.loadInstrumentFile(path) == kFileLoaded)
            listPreviewSlots();
        finishListing();
        return true;
    case PathKind::ModuleFile:
        beginListing("Loading module...", redrawNow);
        showListingOf(path, kind);
        if (preview_.loadModule(path))
            listPreviewSlots();
        finishListing();
        return true;
    case PathKind::Archive: {
        beginListing("Loading archive...", redrawNow);
        showListingOf(path, kind);
        std::vector<TesselListItem> items;
        // The result of listArchive is not checked; whatever items it filled are listed.
        file_box_listing::listArchive(path, browserMode(), items);
        for (TesselListItem& item : items)
            list.addEntry(std::move(item));
        finishListing();
        return true;
    }
    case PathKind::Folder: {
        std::vector<TesselListItem> items;
        beginListing("Scanning folder...", redrawNow);
        // Unlike the start thread, this read has no stop flag and holds the mutex throughout.
        if (!file_box_listing::listFolder(path, browserMode(), nullptr, items)) {
            list.setMessage(shownBefore);
            platform::setStatusText("Cannot read folder.");
            return false;
        }
        publishFolder(path, items);
        return true;
    }
    // Missing paths and other kinds return false with the list untouched.
    default: break;
    }
    return false;
}
