// Colour reads at fractional positions, with the overflow rules for points
// outside the image.
#include "image/cx_image.h"
#include "image/image_geometry.h"
#include "image/interpolation_kernels.h"

#include <cmath>

namespace {

constexpr CxColor kWhite{255, 255, 255, 0};

// True for the three rules that map an outside point onto a pixel of the image; the other rules
// give one fixed colour for every outside point.
bool movesInside(int overflow)
{
    return overflow == kCxOverflowWrap || overflow == kCxOverflowRepeat || overflow == kCxOverflowMirror;
}

// Size must be above zero. Example with size 10: wrap takes -1 to 9, repeat takes 12 to 9, and
// mirror takes -3 to 3 and 12 to 10 - 2 - 1 = 7.
int64_t moveInside(int64_t c, int64_t size, int overflow)
{
    switch (overflow) {
    // C++ % keeps the sign of the dividend, so a negative remainder is lifted by one size.
    case kCxOverflowWrap: c %= size; return c < 0 ? c + size : c;
    case kCxOverflowRepeat: return c < 0 ? 0 : c >= size ? size - 1 : c;
    default: // mirror
        if (c < 0)
            return (-c) % size;
        if (c >= size)
            return size - (c % size) - 1;
        return c;
    }
}

// The float form; NaN lands on 0 so that no later conversion sees it.
float moveInside(float c, float size, int overflow)
{
    if (std::isnan(c))
        return 0.0f;
    float r;
    switch (overflow) {
    case kCxOverflowWrap:
        // fmod of an infinity gives NaN, so infinities land on 0 first.
        if (std::isinf(c))
            return 0.0f;
        r = std::fmod(c, size);
        if (r < 0)
            r += size;
        break;
    // Comparisons alone place infinities here: -inf gives 0 and +inf gives size - 1.
    case kCxOverflowRepeat: r = c < 0 ? 0 : c > size - 1 ? size - 1 : c; break;
    default:
        if (std::isinf(c))
            return 0.0f;
        // Example with size 10: -2.5 gives 2.5 and 11.5 gives 10 - 1.5 - 1 = 7.5.
        r = c < 0 ? std::fmod(-c, size) : c >= size ? size - std::fmod(c, size) - 1 : c;
        break;
    }
    // Catches float rounding: a tiny negative remainder plus 10 can round to exactly 10.0, which
    // is held to 9.
    return r < 0 ? 0 : r >= size ? size - 1 : r;
}

// A coordinate far enough outside that no neighbour within `reach` is inside,
// or one that no integer holds.
bool farOutside(float c, int64_t size, int reach)
{
    // Written as a negation so that NaN, for which every comparison is false, counts as far
    // outside. With size 100 and reach 2, only -3 < c < 102 is near.
    return !(c > -reach - 1.0f && c < float(size + reach));
}

// Colours added up by weight, channel by channel.
struct ColorSum {
    float channel[4] = {0, 0, 0, 0};   // blue, green, red, alpha

    void add(float weight, const CxColor& c)
    {
        channel[0] += weight * c.blue;
        channel[1] += weight * c.green;
        channel[2] += weight * c.red;
        // The reserved byte is summed as a fourth channel like the colours.
        channel[3] += weight * c.reserved;
    }

    // The sum divided by the weights' total, rounded and held to a byte.
    CxColor rounded(float total) const
    {
        uint8_t out[4];
        for (int k = 0; k < 4; k++) {
            // Adding 0.5 before truncation rounds to nearest; sums below zero or above 255, which
            // kernel weights below zero can give, are held to the byte range.
            const float v = channel[k] / total + 0.5f;
            out[k] = v <= 0.0f ? 0 : v >= 255.0f ? 255 : static_cast<uint8_t>(v);
        }
        return {out[0], out[1], out[2], out[3]};
    }
};

} // namespace

CxColor CxImage::OverflowColor(int64_t x, int64_t y, int overflow, const CxColor* given) const
{
    if (!dib_)
        return given ? *given : kWhite;
    if (Contains(x, y))
        return PixelColorAtUnchecked(x, y, true);
    const CxColor fallback = given ? *given : kWhite;
    switch (overflow) {
    case kCxOverflowWrap:
    case kCxOverflowRepeat:
    case kCxOverflowMirror:
        return PixelColorAtUnchecked(moveInside(x, header_.width, overflow), moveInside(y, header_.height, overflow),
                                     true);
    case kCxOverflowBackground:
        // An image with a transparent index answers with its transparent colour, whatever colour
        // was given.
        return info_.transparentIndex >= 0 ? TransparentColor() : fallback;
    case kCxOverflowTransparent:
        if (alpha_) {
            // With an alpha channel, the given colour, or white, is returned fully transparent.
            CxColor c = fallback;
            c.reserved = 0;
            return c;
        }
        return info_.transparentIndex >= 0 ? TransparentColor() : fallback;
    default: return fallback;
    }
}

CxColor CxImage::InterpolatedColor(float x, float y, int method, int overflow, const CxColor* given) const
{
    if (!dib_)
        return given ? *given : kWhite;
    // Nearest reads one pixel, but reach 1 still sizes the far-outside test.
    const int reach = method == kCxInterpolationNearest ? 1 : cxKernelReach(method);
    if (movesInside(overflow)) {
        x = moveInside(x, float(header_.width), overflow);
        y = moveInside(y, float(header_.height), overflow);
    } else if (farOutside(x, header_.width, reach) || farOutside(y, header_.height, reach)) {
        // (-1, -1) lies outside every image, so this yields the rule's fixed colour.
        return OverflowColor(-1, -1, overflow, given);
    }
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int64_t ix = static_cast<int64_t>(fx);
    const int64_t iy = static_cast<int64_t>(fy);
    if (method == kCxInterpolationNearest)
        return OverflowColor(ix, iy, overflow, given);

    ColorSum sum;
    // Reach 1 uses the tent weight 1 - |d| directly. Example x = 3.25: ix = 3, i runs 3..4, with
    // weights 0.75 and 0.25.
    const bool bilinear = cxKernelReach(method) == 1;
    for (int64_t j = iy - reach + 1; j <= iy + reach; j++) {
        const float wy = bilinear ? 1.0f - std::fabs(float(j) - y) : cxKernel(method, float(j) - y);
        for (int64_t i = ix - reach + 1; i <= ix + reach; i++) {
            const float w = wy * (bilinear ? 1.0f - std::fabs(float(i) - x) : cxKernel(method, float(i) - x));
            if (w == 0.0f)
                continue;
            // Neighbours outside the image are read through the overflow rule, so wrap blends
            // across the opposite edge.
            sum.add(w, OverflowColor(i, j, overflow, given));
        }
    }
    // The weighted sum is divided by 1, not by the total of the weights.
    return sum.rounded(1.0f);
}

CxColor CxImage::AreaInterpolatedColor(float x, float y, float width, float height, int method, int overflow,
                                       const CxColor* given) const
{
    if (!dib_)
        return given ? *given : kWhite;
    const CxRectF box(x - width / 2, y - height / 2, x + width / 2, y + height / 2);
    const float surface = box.Surface();
    // A box without area, or one no loop could walk, reads the point.
    if (!(surface > 0.0f) || !std::isfinite(surface) || width > 4.0f * float(header_.width) + 4 ||
        height > 4.0f * float(header_.height) + 4 || farOutside(x, header_.width, int(width) + 2) ||
        farOutside(y, header_.height, int(height) + 2))
        return InterpolatedColor(x, y, method, overflow, given);

    ColorSum sum;
    // Pixel (i, j) covers i - 0.5 .. i + 0.5, so its centre is the point (i, j).
    const int64_t left = static_cast<int64_t>(std::floor(box.topLeft.x + 0.5f));
    const int64_t right = static_cast<int64_t>(std::ceil(box.bottomRight.x + 0.5f));
    const int64_t top = static_cast<int64_t>(std::floor(box.topLeft.y + 0.5f));
    const int64_t bottom = static_cast<int64_t>(std::ceil(box.bottomRight.y + 0.5f));
    for (int64_t j = top; j < bottom; j++) {
        for (int64_t i = left; i < right; i++) {
            const CxRectF pixel(float(i) - 0.5f, float(j) - 0.5f, float(i) + 0.5f, float(j) + 0.5f);
            // Each pixel weighs as much as its overlap area; dividing by the box's surface at the
            // end gives the area-weighted mean.
            const float w = box.CrossSection(pixel).Surface();
            if (w <= 0.0f)
                continue;
            sum.add(w, OverflowColor(i, j, overflow, given));
        }
    }
    return sum.rounded(surface);
}
