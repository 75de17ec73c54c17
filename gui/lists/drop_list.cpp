// The drop list's keys and face.

#include "gui/lists/drop_list.h"

#include "gui/bitmap.h"
#include "gui/bitmap_text.h"
#include "gui/controls/control_fonts.h"
#include "gui/controls/control_skin.h"
#include "gui/offscreen_context.h"
#include "platform/key_event.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Offset of the text inside the face, used for both x and y.
constexpr int32_t kTextInset = 2;
// Offset of the face within the control's rectangle when it is drawn unframed.
constexpr int32_t kUnframedInset = 2;

} // namespace

// snprintf cuts a longer initial text to the buffer.
TesselDropList::TesselDropList(const CRect& rect, TesselEntrySource* source, const char* initialText,
                               CBitmap* background, CBitmap* scrollBitmap, int32_t style)
    : TesselControl(kClassId), COptionMenu(rect, nullptr, 0, background, scrollBitmap, style), source(source)
{
    if (initialText)
        std::snprintf(text, sizeof text, "%s", initialText);
    setColour(control_skin::kDefaultColour);
}

TesselDropList::~TesselDropList() = default;

// A negative current entry (none chosen) counts as index 0.
int32_t TesselDropList::currentIndex() const
{
    return std::max(getCurrent(), 0);
}

// A menu with no current entry leaves TesselControl::value as it was.
void TesselDropList::setValue(float newValue)
{
    COptionMenu::setValue(newValue);
    if (getCurrent() >= 0)
        TesselControl::value = getCurrent();
}

void TesselDropList::select(int32_t index)
{
    setValue(static_cast<float>(index));
}

// Moves wrap around the list: with 3 entries, Left from 0 gives (0 + 3 - 1) % 3 = 2, and Right
// from 2 gives 0. Key-ups and an empty list change nothing.
int32_t* TesselDropList::onKey(const TesselKeyEvent& key)
{
    const int32_t count = getNbEntries();
    if (key.keyUp || count == 0)
        return &(TesselControl::value);
    switch (key.virtualKey) {
    case kVkSpace:
    case kVkRight: select((currentIndex() + 1) % count); break;
    case kVkLeft: select((currentIndex() + count - 1) % count); break;
    case kVkEnter: popup(); break;
    default: break;
    }
    return &(TesselControl::value);
}

// Any of the three low button bits opens the menu.
int32_t* TesselDropList::onMouse(int32_t buttons, const CPoint& /*point*/)
{
    if (buttons & (1 | 2 | 4))
        popup();
    return &(TesselControl::value);
}

void TesselDropList::draw(CDrawContext* context, int32_t newValue, bool focused)
{
    const int32_t width = size.width();
    if (width <= 0)
        return;
    // The background is rebuilt when it is missing, the width changed, or the control is dirty.
    if (TesselControl::dirty || !faceBackground || faceBackground->getWidth() != width) {
        control_skin::keepSized(faceBackground, width, control_skin::kStripHeight);
        control_skin::keepSized(face, width, control_skin::kStripHeight);
        if (background)
            control_skin::drawRepeatedColumn(*faceBackground, *background);
        else
            control_skin::drawFrameStrip(*faceBackground);
        // Marking dirty forces the text to be redrawn over the new background.
        TesselControl::dirty = true;
    }
    if (newValue != drawnValue || focused != drawnFocus || TesselControl::dirty) {
        COptionMenu::setValue(static_cast<float>(newValue));
        TesselControl::value = newValue;
        rebuildFace(focused);
    }
    // A null context only refreshes the cached face.
    if (!context)
        return;
    const int32_t inset = framed ? 0 : kUnframedInset;
    face->draw(context, CRect(size.left + inset, size.top + inset, size.left + inset + width,
                              size.top + inset + control_skin::kStripHeight));
}

void TesselDropList::draw(CDrawContext* context)
{
    draw(context, TesselControl::value, false);
}

void TesselDropList::rebuildFace(bool focused)
{
    face->image() = faceBackground->image().clone();
    char entry[kMaxEntryLength + 1] = {};
    // When the entry cannot be read, the previous text is drawn again.
    if (getEntry(TesselControl::value, entry)) {
        // A greyed entry may be the current one; its marker is no text.
        const size_t skip = std::strncmp(entry, "-G", 2) == 0 ? 2 : 0;
        std::memcpy(text, entry + skip, sizeof entry - skip);
    }
    COffscreenContext faceContext(nullptr, face, true);
    const TesselControlFont kind = focused ? TesselControlFont::Highlight : TesselControlFont::Normal;
    drawBitmapText(&faceContext, text, kTextInset, kTextInset, controlFont(kind, smallFont));
    drawnValue = TesselControl::value;
    drawnFocus = focused;
    TesselControl::dirty = false;
    logValue(focused);
}
