// The instrument list page: construction, the current instrument and the
// write-back of each edit.
#include "editor/instrument_list/instrument_list_edit.h"

#include "editing/slot_edits.h"
#include "editing/song_editing.h"
#include "editor/core/page_factory.h"
#include "gui/bitmap.h"
#include "gui/controls/button_group.h"
#include "gui/lists/drop_list.h"
#include "pagekit/envelope_graph.h"
#include "pagekit/file_box.h"
#include "gui/controls/slider.h"
#include "gui/tessel_font.h"
#include "gui/controls/text_box.h"
#include "model/markup/markup.h"
#include "model/song/module.h"
#include "model/model_globals.h"
#include "patterneditor/pattern_editor_page.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace instrument_layout;

// Builds the instrument page, keeps its current slot in step with the editor and the song, and
// writes each edit back. current_ is 0-based, while the editor and selectInstrument use 1-based
// numbers. Handlers change a copy held in an Edit. finishEdit then writes the copy to the song and
// refreshes the pattern editor's list when the shown label, name or colour changed. It also
// reloads the key map and the editor's current instrument from the song. instrumentMarkup
// serialises one instrument to markup text in memory.
std::string instrumentMarkup(const TesselInstrument& instrument)
{
    char* text = nullptr;
    size_t size = 0;
    // open_memstream grows its own buffer. text and size are valid only after a flush or close,
    // hence fclose before the copy, and the buffer is the caller's to free.
    FILE* file = open_memstream(&text, &size);
    if (!file)
        return {};
    // A writer of its own: a host saving the song meanwhile writes with its
    // own depth, so equal instruments always give equal texts.
    TesselMarkupWriter writer(file);
    instrument.writeXml(instrument.index, writer);
    std::fclose(file);
    std::string markup(text ? text : "", size);
    std::free(text);
    return markup;
}

TesselInstrumentListUI::TesselInstrumentListUI(TesselEditorPageServices* editor, const CRect& size)
    : TesselInstrumentListPage(size, 0, nullptr, editor, kClassId), TesselEditorPageOwner(editor)
{
    auto* background = new CBitmap(resources::kSidePagePanel);
    setBackground(background);
    background->forget();
    auditionNote_.effect.command = '.';
    listFont_ = std::make_unique<TesselFont>(resources::kFontNormal, 8);
    highlightFont_ = std::make_unique<TesselFont>(resources::kFontAmber, 8);
    labelFont_ = std::make_unique<TesselFont>(resources::kFontCyan, 8);
    cursorFont_ = std::make_unique<TesselFont>(resources::kFontCursor, 8);
    // The editor's current instrument is 1-based and is clamped to the list; without one, current_
    // keeps its default.
    if (editor && editor->currentInstrument() >= 1)
        current_ = std::min(editor->currentInstrument(), kInstruments) - 1;
    buildControls();
    // Recording the song generation lets syncWithEditor notice later changes to the song.
    seenSong_ = (song ? song->generation() : 0);
}

TesselInstrumentListUI::~TesselInstrumentListUI() = default;

TesselInstrumentListPage* makeInstrumentListPage(TesselEditorPageServices* editor, const CRect& size)
{
    return new TesselInstrumentListUI(editor, size);
}

int32_t TesselInstrumentListUI::focusCount() const
{
    // Counts of focusable fields per tab, not counting the list at field 0, which focusMove adds.
    // While the region area is shown, one field remains.
    static constexpr int32_t kCounts[6] = {4, 12, 13, 16, 12, 1};
    if (tab_ == kGeneral && regionAreaShown())
        return 1;
    return kCounts[std::clamp<int32_t>(tab_, 0, 5)];
}

bool TesselInstrumentListUI::regionAreaShown() const
{
    return keyMap_->regionAreaShown();
}

bool TesselInstrumentListUI::isDirty() const
{
    if (TesselUI::isDirty())
        return true;
    // The browser also repaints when its file box has changed.
    return tab_ == kBrowser && fileBox_->hasChanged();
}

bool TesselInstrumentListUI::wantsKeys()
{
    // True while the page needs raw keys: a capturing key map, the swap popup, a MIDI panel that
    // asks for them, or the browser.
    return (tab_ == kGeneral && field_ == 1 && keyMap_->isCapturing()) || swapPopup_.isShown()
        || midiPanel_->wantsKeys() || tab_ == kBrowser;
}

bool TesselInstrumentListUI::attached(CView* parent)
{
    // Files may have come or gone while another page showed.
    if (tab_ == kBrowser)
        fileBox_->relist();
    return TesselInstrumentListPage::attached(parent);
}

void TesselInstrumentListUI::showBrowser()
{
    // The listing is refreshed only when entering the browser, not when it is already shown.
    if (tab_ != kBrowser)
        fileBox_->relist();
    tab_ = kBrowser;
    field_ = 1;
}

void TesselInstrumentListUI::selectFirstInstrument()
{
    selectInstrument(editor && editor->currentInstrument() >= 1 ? editor->currentInstrument() : 1, false);
}

void TesselInstrumentListUI::clearShiftState()
{
    keyMap_->clearShiftState();
}

void TesselInstrumentListUI::syncWithEditor()
{
    const int32_t n = editor ? editor->currentInstrument() : 0;
    // A change of the editor's current instrument takes priority. Otherwise a new song generation
    // reloads the key map for the same slot.
    if (n >= 1 && n <= kInstruments && n != current_ + 1) {
        selectInstrument(n, false);
    } else if ((song ? song->generation() : 0) != seenSong_) {
        keyMap_->loadFromInstrument(song->instruments[static_cast<size_t>(current_)]);
        setDirty();
    }
    seenSong_ = (song ? song->generation() : 0);
}

void TesselInstrumentListUI::scrollIntoView()
{
    if (current_ < firstRow_)
        firstRow_ = current_;
    else if (current_ > firstRow_ + kVisibleRows - 1)
        firstRow_ = current_ - (kVisibleRows - 1);
    // A current_ below the window becomes its last shown row. The clamp keeps the window inside
    // the list.
    firstRow_ = std::clamp(firstRow_, 0, kInstruments - kVisibleRows);
}

void TesselInstrumentListUI::selectInstrument(int32_t n, bool noScroll)
{
    // Out-of-range numbers clamp to 1..kInstruments, so stepping past either end stays at that
    // end.
    n = std::clamp(n, 1, kInstruments);
    if (n != current_ + 1) {
        // A prompt asked about another slot, and the panel showed another instrument.
        pendingSlot_ = -1;
        midiPanel_->close();
    }
    current_ = n - 1;
    if (!noScroll)
        scrollIntoView();
    keyMap_->loadFromInstrument(song->instruments[static_cast<size_t>(current_)]);
    if (editor)
        editor->setCurrentInstrument(n, true);
    setDirty();
}

void TesselInstrumentListUI::refillPatternEditorList()
{
    TesselPatternEditorPage* patternEditor = patternEditorPage();
    if (!patternEditor)
        return;
    patternEditor->fillInstrumentList();
    patternEditor->setDirty();
}

void TesselInstrumentListUI::finishEdit(Edit& edit)
{
    // A handler that already wrote the song sets songWritten_ to skip this write. The pattern
    // editor's list is refilled only after a successful write that changes what the list shows.
    if (!songWritten_ && edit.changed()) {
        const TesselInstrument& old = song->instruments[static_cast<size_t>(edit.copy.index)];
        const bool shown = std::strcmp(old.label, edit.copy.label) != 0 || old.nameText() != edit.copy.nameText()
            || old.colour != edit.copy.colour;
        if (writeInstrumentSlot(*editing, edit.copy, edit.copiedFrom) && shown)
            refillPatternEditorList();
    }
    songWritten_ = false;
    current_ = std::clamp(current_, 0, kInstruments - 1);
    scrollIntoView();
    // The key map is reloaded from the song, so it shows the stored instrument whether or not the
    // write went through.
    keyMap_->loadFromInstrument(song->instruments[static_cast<size_t>(current_)]);
    if (editor)
        editor->setCurrentInstrument(current_ + 1, true);
    setDirty();
}
