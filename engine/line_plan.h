#pragma once
// The memory lines that a mixing pass asked for ahead of the voices that
// read them (TesselEngine::renderVoices), noted for a test to check that the
// look-ahead names the lines the voices render from. The pass itself keeps
// no record: asking is only a hint to the processor.

class TesselLinePlan {
public:
    // Enough for the voices of a busy block; the first noted are kept.
    static constexpr int kMost = 256;

    void note(const void* line)
    {
        if (count_ < kMost)
            lines_[count_++] = line;
    }
    void clear() { count_ = 0; }
    int count() const { return count_; }
    const void* line(int i) const { return lines_[i]; }

private:
    int count_ = 0;
    const void* lines_[kMost] = {};
};
