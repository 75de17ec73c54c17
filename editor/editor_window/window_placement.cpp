#include "editor/editor_window/window_placement.h"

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

} // namespace

platform::Rect linkedPlace(const platform::Rect& below, const platform::Rect& host, const platform::Rect& area)
{
    if (area.empty() || below.bottom <= area.bottom)
        return keptInside(below, area);
    // Below, above, right of and left of the host's window, each as far as
    // the area lets it be: the first that leaves all of the host's window
    // free, else the one that covers least of it (the host's own controls
    // are in it, its plug-in's toolbar too).
    const platform::Rect tries[] = {
        below,
        below.movedBy(0, host.top - kLinkedGapBelow - below.bottom),
        below.movedBy(host.right + kLinkedGapBelow - below.left, 0),
        below.movedBy(host.left - kLinkedGapBelow - below.right, 0),
    };
    platform::Rect best;
    int64_t least = -1;
    for (const platform::Rect& place : tries) {
        const platform::Rect kept = keptInside(place, area);
        const int64_t covered = areaOf(intersect(kept, host));
        if (least < 0 || covered < least) {
            best = kept;
            least = covered;
        }
        if (covered == 0)
            break;
    }
    return best;
}
