/*
 * A pop-up panel that shows the pattern map over a skin bitmap, frames the grid's visible area
 * and, while playback runs, draws a line at the playing row. attach supplies the grid and the
 * editor link; until it is called, draw shows only the skin and the map bitmap as it stands. Each
 * draw re-renders the map from the grid, then draws the play line and the view frame and hands
 * over to the base draw. Any key outside a short list of navigation and modifier keys, plus
 * Ctrl+C, hides the panel.
 */
#include "patterneditor/overview/overview_ui.h"

#include "editing/song_editing.h"
#include "gui/bitmap.h"
#include "gui/controls/control_skin.h"
#include "patterneditor/grid/grid_colours.h"
#include "patterneditor/grid/pattern_grid.h"
#include "patterneditor/overview/overview_map.h"
#include "patterneditor/pattern_editor_link.h"
#include "platform/key_event.h"

#include <algorithm>

namespace {

// The play line runs across the whole map.
constexpr int32_t kPlayLineLeft = 8;
// This is the map's right edge in panel coordinates.
constexpr int32_t kPlayLineRight = TesselOverviewUI::kMapLeft + kOverviewMapWidth;
// This is the highest channel index that the frame's right edge may reach.
constexpr int32_t kLastChannelSlot = 64;

} // namespace

TesselOverviewUI::TesselOverviewUI(TesselEditorServices* editor)
    : TesselUI(CRect(), 0, nullptr, editor, kClassId)
{
    auto* skin = new CBitmap(kBackgroundBitmap);
    setBackground(skin);
    // The panel takes the skin bitmap's size, placed at kLeft, kTop, and initialSize records that
    // first size.
    setViewSize(CRect(kLeft, kTop, kLeft + skin->getWidth(), kTop + skin->getHeight()));
    initialSize = size;
    skin->forget();
    // The map bitmap is built with the same palette that renderPatternMap uses, converted to
    // CColor entries.
    std::array<CColor, kOverviewColourCount> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = control_skin::fromPalette(overviewPalette()[i]);
    map_ = new CBitmap2(4, kOverviewMapWidth, kOverviewMapHeight, table.data());
}

TesselOverviewUI::~TesselOverviewUI()
{
    map_->forget();
}

void TesselOverviewUI::attach(TesselPatternUI& grid, const TesselPatternEditorLink& link)
{
    grid_ = &grid;
    link_ = &link;
}

void TesselOverviewUI::drawPatternMap()
{
    // Without an attached grid the map bitmap keeps whatever it last held.
    if (grid_)
        renderPatternMap(map_->image(), *grid_);
}

void TesselOverviewUI::draw(CDrawContext* context)
{
    if (!context)
        return;
    if (background)
        background->draw(context, size);
    // Every draw: an edit, another pattern or a new selection never shows a stale map.
    drawPatternMap();
    // The map sits at kMapLeft, kMapTop inside the panel, at its fixed size.
    const CRect mapArea(size.left + kMapLeft, size.top + kMapTop, size.left + kMapLeft + kOverviewMapWidth,
                        size.top + kMapTop + kOverviewMapHeight);
    map_->draw(context, mapArea);

    const int32_t playLine = playLineY();
    // playLineY returns -1 when no line is to be drawn.
    if (playLine >= 0) {
        context->setLineStyle(kLineSolid);
        context->setLineWidth(1);
        context->setFrameColor(control_skin::fromPalette(gridColour(kColourPlayLine)));
        context->moveTo(CPoint(size.left + kPlayLineLeft, size.top + playLine));
        context->lineTo(CPoint(size.left + kPlayLineRight, size.top + playLine));
    }
    if (grid_ && grid_->pattern()) {
        CRect frame = viewFrame();
        // viewFrame is in panel coordinates, so it is moved by the panel's origin.
        frame.offset(size.left, size.top);
        context->setLineStyle(kLineSolid);
        context->setLineWidth(1);
        context->setFrameColor(control_skin::fromPalette(overviewPalette()[kOverviewFrame]));
        context->drawRect(frame);
    }
    TesselUI::draw(context);
    setDirty(false);
}

CRect TesselOverviewUI::viewFrame() const
{
    if (!grid_)
        return CRect();
    const TesselPatternView& view = grid_->view;
    const int32_t first = view.firstChannel;
    // When the visible channels reach past the last slot (first + visible >= kLastChannelSlot +
    // 2), the right edge stops at kLastChannelSlot; otherwise it lies at the last visible channel.
    // For example, first 10 with 8 visible gives last 17.
    const int32_t last = first + view.visibleChannels >= kLastChannelSlot + 2 ? kLastChannelSlot
                                                                            : first + view.visibleChannels - 1;
    // The bottom is clamped to the map height. The top sits one pixel above the first visible row,
    // and a negative firstRow is pinned to the map's top.
    const int32_t bottom = std::min(view.firstRow + view.visibleRows, kOverviewMapHeight);
    const int32_t top = view.firstRow < 0 ? kMapTop - 1 : view.firstRow + kMapTop - 1;
    return CRect(first * kOverviewChannelWidth + kMapLeft - 1, top, last * kOverviewChannelWidth + kMapLeft - 1,
                 bottom + kMapTop);
}

int32_t TesselOverviewUI::playLineY() const
{
    // There is no line unless the grid shows a pattern and playback is in a playing state.
    if (!grid_ || !link_ || !grid_->pattern() || !isPlayingState(grid_->editing().playback().state()))
        return -1;
    int32_t order = -1;
    int32_t pattern = -1;
    int32_t row = -1;
    link_->playingPosition(order, pattern, row);
    // A line is drawn only when the playing pattern is the one shown and its row fits on the map.
    // The result is in panel coordinates.
    if (pattern != grid_->pattern()->index || row < 0 || row >= kOverviewMapHeight)
        return -1;
    return row + kMapTop;
}

bool TesselOverviewUI::keepsOpen(const TesselKeyEvent& key)
{
    switch (key.virtualKey) {
    case kVkEnd:
    case kVkHome:
    case kVkLeft:
    case kVkUp:
    case kVkRight:
    case kVkDown:
    case kVkPageUp:
    case kVkPageDown:
    case kVkAdd:
    case kVkSubtract:
    case kVkTab:
    case kVkShift:
    case kVkControl:
    case kVkAlt:
        return true;
    default:
        // Ctrl+C in either case, with no other modifier, also keeps the panel open; every other
        // key closes it.
        return key.modifiers == kModCtrl && (key.character == 'c' || key.character == 'C');
    }
}

int32_t TesselOverviewUI::onKeyEvent(const TesselKeyEvent& key)
{
    if (!keepsOpen(key))
        shown = false;
    // The panel is redrawn even when it stays open, so the frame follows the grid's scrolling.
    setDirty();
    return 0;
}

int32_t TesselOverviewUI::onMouseDown(int32_t x, int32_t y, CDrawContext* context, int32_t buttons)
{
    // The base handler calls back here for a click inside the panel: nothing
    // more to do, the panel has no controls.
    if (inMouse_)
        return 0;
    // inMouse_ stops the re-entry while mouse() dispatches the click.
    inMouse_ = true;
    // mouse takes frame coordinates, so the panel origin is added back.
    CPoint where(size.left + x, size.top + y);
    mouse(context, where, buttons);
    inMouse_ = false;
    // The page passes on presses, and releases only while a drag runs: the
    // next press is a fresh one.
    if (!dragging)
        lastButtons = 0;
    return 0;
}
