/*
 * Draws the single-track grid into an offscreen bitmap that holds every row up to the cap, then
 * copies the visible band to the screen. Only fields whose text, colour or selection mark changed
 * since the last draw are redrawn. drawnRows_ records what each offscreen row shows, and
 * dirtyFields compares a wanted row against it. drawTrack builds the wanted rows, draws them in
 * two passes and records them. The constructors give the grid a pattern of its own, and
 * useKeyMapFont and layoutTrack set the row height and visible rows that drawing uses.
 */
#include "patterneditor/grid/track_grid.h"

#include "model/song/pattern.h"
#include "patterneditor/grid/grid_colours.h"
#include "platform/graphics/font_catalog.h"
#include "platform/graphics/text.h"
#include "resources/palette.h"

#include <algorithm>

namespace {

// The five fields of a cell: text positions, and the selection-mark bit
// that tells whether the field is selected.
struct Field {
    int first;
    int count;
    uint8_t markBit;
};
// Text positions 1..13 split into five fields; the first two (note and instrument) share mark
// value 2, so selecting that part marks both.
constexpr Field kFields[5] = {{1, 4, 2}, {5, 2, 2}, {7, 4, 4}, {11, 1, 8}, {12, 2, 16}};

} // namespace

TesselTrackUI::TesselTrackUI(TesselSongEditing& editing, int rows) : TesselPatternUI(editing, 1)
{
    makeOwnPattern(rows);
}

TesselTrackUI::TesselTrackUI(TesselModule& song, TesselSongEditing* editing, int rows)
    : TesselPatternUI(song, editing, 1)
{
    makeOwnPattern(rows);
}

void TesselTrackUI::makeOwnPattern(int rows)
{
    own_ = std::make_unique<TesselPattern>();
    own_->index = -1;
    // The length stays within 1..kRowsCap because drawnRows_ and the offscreen hold kRowsCap rows.
    own_->setLength(std::clamp(rows, 1, kRowsCap));
    // Track 0 is created here because drawing never creates a track.
    own_->tracks.getTrack(0);
    setPattern(own_.get(), nullptr, 0, 0, 0, 0);
}

TesselTrackUI::~TesselTrackUI() = default;

void TesselTrackUI::useKeyMapFont()
{
    platform::FontRequest request;
    request.face = "Quorbel";
    request.height = -8;
    request.width = 6;
    request.weight = 400;
    setGridFont(platform::FontCatalog::process().open(request));
    // The row height is set in both the view and the metrics before layoutAgain, which replaces
    // whatever setGridFont's own layout chose.
    view.rowHeight = kKeyRowHeight;
    metrics_.rowHeight = kKeyRowHeight;
    layoutAgain();
}

void TesselTrackUI::layoutTrack(int left, int top, int right, int bottom)
{
    layoutGrid(left, top, right, bottom);
    // The +1 counts a partly shown last row: 300 pixels at 12 gives 26 rows. The max calls guard a
    // zero row height and an empty rectangle.
    view.visibleRows = std::max((bottom - top) / std::max(view.rowHeight, 1) + 1, 1);
    ensureCursorVisible();
}

uint8_t TesselTrackUI::dirtyFields(int row, const DrawnRow& want) const
{
    const DrawnRow& drawn = drawnRows_[size_t(row)];
    // A row never drawn, or one whose highlight colour changed, needs its background filled, so
    // all five field bits come back.
    if (!drawn.drawn || drawn.colour != want.colour)
        return 0x1F;
    uint8_t dirty = 0;
    for (int f = 0; f < 5; ++f) {
        const Field& field = kFields[f];
        const bool textChanged = !std::equal(want.text.begin() + field.first,
                                             want.text.begin() + field.first + field.count,
                                             drawn.text.begin() + field.first);
        // A field is redrawn when its characters differ or when its own selection bit flipped,
        // since selected and unselected fields use different ink.
        if (textChanged || ((want.mark ^ drawn.mark) & field.markBit))
            dirty = static_cast<uint8_t>(dirty | (1u << f));
    }
    return dirty;
}

void TesselTrackUI::drawTrack(CDrawContext* context)
{
    if (!pattern_ || !font_ || view.rowHeight <= 0 || !context)
        return;
    // Text positions are shifted left by positions[1], so the first field starts at x 0 and the
    // offscreen is that much narrower.
    const int width = std::max(view.channelWidth - metrics_.own.positions[1], 1);
    // The offscreen holds all kRowsCap rows, so scrolling only changes which band is copied.
    const int height = kRowsCap * view.rowHeight;
    // A different frame or size drops the offscreen; the new one starts with every drawnRows_
    // entry blank, so every visible row is drawn in full.
    if (offscreen_ && (offscreen_->getFrame() != context->getFrame() || offscreen_->getWidth() != width ||
                       offscreen_->getHeight() != height))
        offscreen_.reset();
    if (!offscreen_) {
        const platform::Colour b = resources::palette::kBackground;
        offscreen_ = std::make_unique<COffscreenContext>(context->getFrame(), width, height, CColor{b.red, b.green, b.blue, 0});
        drawnRows_.fill(DrawnRow{});
    }
    platform::Canvas* paint = offscreen_->platformCanvas();
    if (!paint)
        return;
    updateSelectionMarks();
    const TesselColumnTable& table = metrics_.own;
    const int margin = table.positions[1];
    const int length = patternLength();
    const int last = std::min(view.firstRow + view.visibleRows, length - 1);

    // Pass 0 writes the unselected fields, pass 1 the selected ones.
    platform::Canvas& canvas = *paint;
    std::array<uint8_t, kRowsCap> dirty{};
    std::array<DrawnRow, kRowsCap> wanted{};
    // Rows above 0 in a centralised view and rows past the pattern's end are skipped.
    for (int j = std::max(view.firstRow, 0); j <= last; ++j) {
        wanted[size_t(j)] = {cellText(0, j), highlightOf(j), selectionMark(0, j), true};
        dirty[size_t(j)] = dirtyFields(j, wanted[size_t(j)]);
    }
    for (int pass = 0; pass < 2; ++pass) {
        const platform::TextPaint paint{gridColour(pass == 0 ? kColourInk : kColourMarkedInk), true};
        for (int j = std::max(view.firstRow, 0); j <= last; ++j) {
            if (!dirty[size_t(j)])
                continue;
            const DrawnRow& want = wanted[size_t(j)];
            // Only a fully dirty row gets its background refilled; a partly dirty row relies on
            // each character's own background paint.
            if (pass == 0 && dirty[size_t(j)] == 0x1F)
                canvas.fillRect(platform::rectOfSize(0, j * view.rowHeight, width, view.rowHeight),
                                gridColour(want.colour));
            platform::TextPaint fieldPaint = paint;
            fieldPaint.background = gridColour(want.colour);
            for (int f = 0; f < 5; ++f) {
                const Field& field = kFields[f];
                const bool selected = (want.mark & field.markBit) != 0;
                if (!(dirty[size_t(j)] & (1u << f)) || selected != (pass == 1))
                    continue;
                // Each character is drawn on its own, at its column's position and width, which
                // keeps the fixed column layout.
                for (int p = field.first; p < field.first + field.count; ++p)
                    platform::drawText(canvas, *font_, std::string_view(&want.text[size_t(p)], 1),
                                       {table.positions[size_t(p)] - margin, j * view.rowHeight}, fieldPaint,
                                       table.widths[size_t(p)]);
            }
            // The row is recorded only in pass 1, once both its unselected and its selected fields
            // are out.
            if (pass == 1)
                drawnRows_[size_t(j)] = want;
        }
    }

    // lines_ gets one line per visible row, at subrow 0, for the hit tests and row positions that
    // read the drawn lines.
    lines_.clear();
    for (int j = view.firstRow; j <= view.firstRow + view.visibleRows; ++j)
        lines_.push_back({j, 0, (j - view.firstRow) * view.rowHeight});

    // The copy starts at the first visible row: first row 10 at 12 pixels starts at y 120. It is
    // no taller than the area or the rest of the offscreen.
    const int bandTop = std::max(view.firstRow, 0) * view.rowHeight;
    const int bandHeight = std::min(area_.height(), height - bandTop);
    offscreen_->transfert(context,
                          CRect(area_.left, area_.top, area_.left + std::min(width, area_.width()), area_.top + bandHeight),
                          CPoint(0, bandTop));
}
