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

// g++ would make a loop of zero stores a call to the C library's memset.
#if defined(__GNUC__) && !defined(__clang__)
#define QB_STORES_NOT_MEMSET __attribute__((optimize("no-tree-loop-distribute-patterns")))
#else
#define QB_STORES_NOT_MEMSET
#endif

// The block's frames are few and 16-byte aligned: zeroed in place, on lines
// the mix writes next anyway. Neither the vector library's dispatch nor the C
// library's memset, which the compiler would make of the loop: either is code
// of its own that a block at real time finds cold, for a few stores.
QB_STORES_NOT_MEMSET void TesselBusBuffer::silence()
{
    const int n = frames < kFrames ? frames : kFrames;
    const __m128 zero = _mm_setzero_ps();
    static_assert(kChannels == 2);
    float* left = channel[0];
    float* right = channel[1];
    int i = 0;   // a block of 0 frames is refused and touches nothing
#pragma GCC unroll 1
    for (; i + 4 <= n; i += 4) {
        _mm_store_ps(left + i, zero);
        _mm_store_ps(right + i, zero);
    }
    for (; i < n; ++i)
        left[i] = right[i] = 0.0f;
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
        // Not unrolled: a block's few frames take few turns, and the code of
        // an unrolled loop is more lines for a block at real time to bring in.
#pragma GCC unroll 1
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
