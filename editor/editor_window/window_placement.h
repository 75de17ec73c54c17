#pragma once
// Where the editor window goes when it is made: the rectangle it had before
// (saved in this process), else the one the preferences keep, else 10 pixels
// below the host's window, left-aligned with it, at the default size. A kept
// rectangle counts only while more than 20 pixels of it lie inside the
// bounds on every side, so a window left at a screen edge is placed anew.

#include "platform/graphics/geometry.h"

#include <vector>

constexpr int32_t kEditorWindowWidth = 723;
constexpr int32_t kEditorWindowHeight = 499;
constexpr int32_t kPlacementMargin = 20;
constexpr int32_t kGapBelowHost = 10;
// A linked window: its top-left this far left of the host's window and below it.
constexpr int32_t kLinkedLeftOffset = 2;
constexpr int32_t kLinkedGapBelow = 4;

struct TesselPlacementRequest {
    // The host's window, in the coordinates of `bounds`.
    platform::Rect host;
    // The screen, or the parent's client area; empty when unknown (then any
    // non-empty rectangle counts).
    platform::Rect bounds;
    // The rectangle the window had; empty when there was none.
    platform::Rect saved;
    // "positionx1" .. "positiony2"; unset when equal.
    platform::Rect preference;
};

enum class TesselPlacementSource { kSaved, kPreference, kBelowHost };

struct TesselPlacement {
    platform::Rect rect;
    TesselPlacementSource source = TesselPlacementSource::kBelowHost;
};

// Whether more than kPlacementMargin pixels of `rect` lie inside `bounds` on every side.
bool overlapsEnough(const platform::Rect& rect, const platform::Rect& bounds);
TesselPlacement placeEditorWindow(const TesselPlacementRequest& request);

// The rectangle moved into the area as far as it fits there; one larger than
// the area keeps its top-left corner (a window's caption) inside. Unmoved
// when the area is empty (unknown).
platform::Rect keptInside(const platform::Rect& rect, const platform::Rect& area);
// A window's frame placed among the host's windows: `below` (just under the
// window that holds the plug-in, `plugIn`, with its frame) while it fits in
// the area and covers neither that window nor the host's others (`others`:
// its main window, mixer and the like). Else the place in the area nearest
// to `below` that covers none of the plug-in's window and the least of the
// others. Where the area has no such place, beside the plug-in's window
// all the same, past the area's edge (the caption kept on it), rather than
// over the toolbar and its buttons. An empty (unknown) area: `below`.
platform::Rect linkedPlace(const platform::Rect& below, const platform::Rect& plugIn,
                           const std::vector<platform::Rect>& others, const platform::Rect& area);
