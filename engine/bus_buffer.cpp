#include "engine/bus_buffer.h"

#include <emmintrin.h>

namespace {

// A value minus itself is 0 only when finite (infinity and NaN give NaN,
// which compares unequal), and that comparison's mask keeps or clears the
// value: four values take five instructions.
inline __m128 finiteOrZero(__m128 x)
{
    return _mm_and_ps(x, _mm_cmpeq_ps(_mm_sub_ps(x, x), _mm_setzero_ps()));
}

inline float finiteOrZero(float x)
{
    return x - x == 0.0f ? x : 0.0f;
}

} // namespace

// The block's frames are few and 16-byte aligned: zeroed in place, without
// the vector library's dispatch, on lines the mix writes next anyway.
void TesselBusBuffer::silence()
{
    const int n = frames < kFrames ? frames : kFrames;
    const __m128 zero = _mm_setzero_ps();
    for (auto& c : channel) {   // a block of 0 frames is refused and touches nothing
        int i = 0;
        for (; i + 4 <= n; i += 4)
            _mm_store_ps(c + i, zero);
        for (; i < n; ++i)
            c[i] = 0.0f;
    }
}

void TesselBusBuffer::clear()
{
    if (frames == 0)
        return;
    pending = 0;
    silence();
}

void TesselBusBuffer::copyTo(float** outputs, int count, int frames)
{
    const int n = frames < kFrames ? frames : kFrames;
    if (count > kChannels)
        count = kChannels;
    // A filter driven past its bounds or a damaged sample could otherwise
    // hand the host NaN, which spreads through the rest of its mix. One pass
    // over the block, still in the cache from the mix: each value is made
    // finite in the block (an outside caller may read it there) and stored
    // into the host's buffer, whose alignment is the host's.
    for (int c = 0; outputs && n > 0 && c < count; ++c) {
        float* out = outputs[c];
        if (!out)
            continue;
        float* in = channel[c];
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128 x = finiteOrZero(_mm_load_ps(in + i));
            _mm_store_ps(in + i, x);
            _mm_storeu_ps(out + i, x);
        }
        for (; i < n; ++i)
            out[i] = in[i] = finiteOrZero(in[i]);
    }
    pending = 0;
}
