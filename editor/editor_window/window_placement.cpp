#include "editor/editor_window/window_placement.h"

#include <algorithm>
#include <cstdlib>

bool overlapsEnough(const platform::Rect& rect, const platform::Rect& bounds)
{
    if (rect.empty())
        return false;
    if (bounds.empty())
        return true;
    return rect.left < bounds.right - kPlacementMargin && rect.right > bounds.left + kPlacementMargin
        && rect.top < bounds.bottom - kPlacementMargin && rect.bottom > bounds.top + kPlacementMargin;
}

TesselPlacement placeEditorWindow(const TesselPlacementRequest& request)
{
    if (overlapsEnough(request.saved, request.bounds))
        return {request.saved, TesselPlacementSource::kSaved};
    if (overlapsEnough(request.preference, request.bounds))
        return {request.preference, TesselPlacementSource::kPreference};
    const platform::Rect below = platform::rectOfSize(request.host.left, request.host.bottom + kGapBelowHost,
                                                      kEditorWindowWidth, kEditorWindowHeight);
    return {below, TesselPlacementSource::kBelowHost};
}

platform::Rect keptInside(const platform::Rect& rect, const platform::Rect& area)
{
    if (area.empty())
        return rect;
    int32_t dx = std::min(0, area.right - rect.right);
    int32_t dy = std::min(0, area.bottom - rect.bottom);
    dx = std::max(dx, area.left - rect.left);
    dy = std::max(dy, area.top - rect.top);
    return rect.movedBy(dx, dy);
}

namespace {

int64_t areaOf(const platform::Rect& rect)
{
    return rect.empty() ? 0 : int64_t(rect.width()) * rect.height();
}

int64_t coveredOf(const platform::Rect& rect, const std::vector<platform::Rect>& windows)
{
    int64_t covered = 0;
    for (const platform::Rect& window : windows)
        covered += areaOf(intersect(rect, window));
    return covered;
}

// A host with a crowd of windows: the largest count, the places tried grow
// with the square of their number.
constexpr size_t kMostOthers = 16;

std::vector<platform::Rect> largest(std::vector<platform::Rect> windows)
{
    if (windows.size() > kMostOthers) {
        std::partial_sort(windows.begin(), windows.begin() + kMostOthers, windows.end(),
                          [](const platform::Rect& a, const platform::Rect& b) { return areaOf(a) > areaOf(b); });
        windows.resize(kMostOthers);
    }
    return windows;
}

int64_t distance(const platform::Rect& a, const platform::Rect& b)
{
    return std::abs(int64_t(a.left) - b.left) + std::abs(int64_t(a.top) - b.top);
}

// A place is better when it covers less of the host's other windows, then
// when it is nearer to the place just below the plug-in's window.
struct Choice {
    platform::Rect rect;
    int64_t covered = -1;
    int64_t away = 0;

    void offer(const platform::Rect& place, int64_t placeCovered, int64_t placeAway)
    {
        if (covered < 0 || placeCovered < covered || (placeCovered == covered && placeAway < away)) {
            rect = place;
            covered = placeCovered;
            away = placeAway;
        }
    }
    bool found() const { return covered >= 0; }
};

// Every place in the area that leaves the plug-in's window free. The edges
// that matter are the area's and the windows': a place flush with one of
// them on each axis stands for all the places between.
Choice placeInArea(const platform::Rect& below, const platform::Rect& plugIn,
                   const std::vector<platform::Rect>& others, const platform::Rect& area)
{
    Choice choice;
    const int32_t width = below.width();
    const int32_t height = below.height();
    if (width > area.width() || height > area.height())
        return choice;
    std::vector<int32_t> xs{below.left, area.left, area.right - width, plugIn.right + kLinkedGapBelow,
                            plugIn.left - kLinkedGapBelow - width};
    std::vector<int32_t> ys{below.top, area.top, area.bottom - height, plugIn.top - kLinkedGapBelow - height};
    for (const platform::Rect& other : others) {
        xs.insert(xs.end(), {other.right + kLinkedGapBelow, other.left - kLinkedGapBelow - width});
        ys.insert(ys.end(), {other.bottom + kLinkedGapBelow, other.top - kLinkedGapBelow - height});
    }
    for (int32_t y : ys)
        for (int32_t x : xs) {
            const platform::Rect place = platform::rectOfSize(x, y, width, height);
            if (intersect(place, area) != place || !intersect(place, plugIn).empty())
                continue;
            choice.offer(place, coveredOf(place, others), distance(place, below));
        }
    return choice;
}

} // namespace

platform::Rect linkedPlace(const platform::Rect& below, const platform::Rect& framed,
                           const std::vector<platform::Rect>& allOthers, const platform::Rect& area)
{
    const std::vector<platform::Rect> others = largest(allOthers);
    if (area.empty())
        return below;
    // Linked just under the plug-in's window, a window may cover the lower
    // edge of its frame: that is the place it is given, and covers nothing
    // of the window's own.
    platform::Rect plugIn = framed;
    if (below.top > plugIn.top && below.top < plugIn.bottom)
        plugIn.bottom = below.top;
    if (intersect(below, area) == below && intersect(below, plugIn).empty() && coveredOf(below, others) == 0)
        return below;
    if (const Choice inArea = placeInArea(below, plugIn, others, area); inArea.found())
        return inArea.rect;
    // No room in the area: below, right or left of the plug-in's window,
    // along that side as far into the area as it goes, the caption on the
    // area; the one that shows most of itself there.
    const platform::Rect kept = keptInside(below, area);
    const platform::Rect sides[] = {
        {kept.left, below.top, kept.right, below.bottom},
        below.movedBy(plugIn.right + kLinkedGapBelow - below.left, kept.top - below.top),
        below.movedBy(plugIn.left - kLinkedGapBelow - below.right, kept.top - below.top),
    };
    platform::Rect best = kept;
    int64_t shown = 0;
    for (const platform::Rect& side : sides) {
        const bool captionShows = side.top >= area.top && side.top + kPlacementMargin <= area.bottom
                               && side.left + kPlacementMargin <= area.right
                               && side.right - kPlacementMargin >= area.left;
        const int64_t onArea = areaOf(intersect(side, area));
        if (captionShows && onArea > shown) {
            best = side;
            shown = onArea;
        }
    }
    return best;
}
