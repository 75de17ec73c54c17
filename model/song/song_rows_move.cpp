/*
 * Carries out a song-wide row insert or delete in two phases. prepare works only on copies (the
 * order list, the play sequence and, made on first change, each pattern it alters), so a refused
 * selection or a failed allocation leaves the song untouched. apply then puts the copies in place
 * by swapping and appends the rows the move added to the real sequence; report runs after. Inside
 * the move, patterns are addressed by their new numbers, and oldNumbers_ leads back to the song's
 * patterns, which keep the old numbering until apply.
 */
#include "model/song/song_rows_move.h"

#include "platform/status_text.h"

#include <new>

namespace {

bool isPattern(int p)
{
    return p >= 0 && p < kPatterns;
}

// The sequence's rows as the move reads and lengthens them; the sequence's
// own lock guards the copy as it does the rows copied.
class SequenceCopy final : public TesselPlaySequence {
public:
    // Every row is copied once here; the capacity is taken from the real sequence, so the copy
    // refuses appends where the real one would.
    explicit SequenceCopy(TesselPlaySequence& of) : capacity_(of.sequenceCapacity()), lock_(of.sequenceLock())
    {
        const int32_t n = of.sequenceLength();
        rows_.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            rows_.push_back(of.sequenceRow(i));
    }
    int32_t sequenceLength() const override { return static_cast<int32_t>(rows_.size()); }
    TesselSequenceRow sequenceRow(int32_t i) const override { return rows_[static_cast<size_t>(i)]; }
    bool appendSequenceRow(int32_t order, int32_t row) override
    {
        if (sequenceLength() >= capacity_)
            return false;
        rows_.push_back({order, row});
        return true;
    }
    int32_t sequenceCapacity() const override { return capacity_; }
    platform::RecursiveTimedMutex& sequenceLock() override { return lock_; }

private:
    std::vector<TesselSequenceRow> rows_;
    int32_t capacity_;
    platform::RecursiveTimedMutex& lock_;
};

// Whole rows of the song only: a selection over all channels, start above end refused.
bool acceptsSelection(const TesselSelection& selection)
{
    // A non-null pattern is required because prepare reads its index.
    return selection.spansAllChannels() && selection.rowCount() > 0 && selection.pattern();
}

} // namespace

bool TesselSongRowsMove::prepare(TesselPlaySequence& sequence, const TesselModule& song,
                                 const TesselSelection& selection, bool insert)
{
    // Insertion needs at least one row, since extendSong reads the last one.
    if ((insert && sequence.sequenceLength() == 0) || !acceptsSelection(selection))
        return false;
    // Searched in the song's own order list, so p is found before any renumbering.
    const int32_t p = sequence.findPatternRow(song.orderList, selection.pattern()->index, selection.start.row);
    if (p < 0)
        return false;
    song_ = &song;
    insert_ = insert;
    try {
        // Renumbering keeps the patterns in order of use when one repeats;
        // the pattern map tells the editor where its pattern went either way.
        orders_.assign(song.orderList);
        renumbers_ = orders_.hasRepeatedPattern();
        newNumbers_ = renumbers_ ? song.renumberingMap() : identityPatternMap();
        // Inverts the map: newNumbers_[3] == 0 gives oldNumbers_[0] == 3.
        for (int old = 0; old < kPatterns; ++old)
            oldNumbers_[static_cast<size_t>(newNumbers_[static_cast<size_t>(old)])] = old;
        if (renumbers_) {
            orders_.renumberPatterns(newNumbers_);
            orders_.updateLength();
        }
        rows_ = std::make_unique<SequenceCopy>(sequence);
        firstAdded_ = rows_->sequenceLength();
        const int n = selection.rowCount();
        if (insert) {
            // The song is extended first, so the rows pushed past the end have somewhere to go.
            extendSong(n);
            orders_.updateLength();
            // Walks backwards so each source row (i - n) is read before it is overwritten: with p
            // == 10 and n == 2, entry 15 takes entry 13's rows and entries 10 and 11 are emptied.
            for (int32_t i = rows_->sequenceLength() - 1; i >= p; --i) {
                if (i < p + n)
                    freeEntryRows(i);
                else
                    copyEntryRows(i, i - n);
            }
        } else {
            const int32_t count = rows_->sequenceLength();
            // Walks forwards: entry i takes entry i + n, and the last n entries are emptied.
            for (int32_t i = p; i < count; ++i) {
                if (i < count - n)
                    copyEntryRows(i, i + n);
                else
                    freeEntryRows(i);
            }
        }
    } catch (const std::bad_alloc&) {
        // Copies made so far stay in this object; the song is unchanged.
        return false;
    }
    return true;
}

void TesselSongRowsMove::apply(TesselPlaySequence& sequence, TesselModule& song)
{
    // Without renumbering the identity map is still stored, so the pattern map is set on both
    // paths.
    if (renumbers_)
        song.applyPatternMap(newNumbers_);
    else
        patternMap() = newNumbers_;
    if (newEntry_ >= 0)
        song.orderList.entries[static_cast<size_t>(newEntry_)].pattern = newEntryPattern_;
    if (renumbers_ || insert_)
        song.orderList.updateLength();
    // copies_ is indexed by new number, matching song.patterns after applyPatternMap; the swap
    // leaves the replaced patterns in copies_, to be freed with this object.
    for (size_t p = 0; p < copies_.size(); ++p)
        if (copies_[p])
            song.patterns[p].swap(*copies_[p]);
    // Only rows that extendSong added are appended; the real sequence already has the others.
    for (int32_t i = firstAdded_; i < rows_->sequenceLength(); ++i) {
        const TesselSequenceRow added = rows_->sequenceRow(i);
        sequence.appendSequenceRow(added.order, added.row);
    }
}

void TesselSongRowsMove::report() const
{
    if (lostRows_ > 0)
        platform::formatStatusText("%d rows moved off the end of the song were lost (no free pattern).", lostRows_);
}

const TesselPattern& TesselSongRowsMove::patternAsItIs(int p) const
{
    // A pattern that has not been changed is read from the song under its old number.
    if (const TesselPattern* copy = copies_[static_cast<size_t>(p)].get())
        return *copy;
    return song_->patterns[static_cast<size_t>(oldNumbers_[static_cast<size_t>(p)])];
}

TesselPattern& TesselSongRowsMove::patternToChange(int p)
{
    std::unique_ptr<TesselPattern>& copy = copies_[static_cast<size_t>(p)];
    if (!copy) {
        auto made = std::make_unique<TesselPattern>();
        made->assign(patternAsItIs(p));
        // The copy carries the new number, so swapping it into the song keeps indexes in step with
        // the slots.
        made->index = p;
        copy = std::move(made);
    }
    return *copy;
}

void TesselSongRowsMove::copyEntryRows(int32_t to, int32_t from)
{
    const int g = rows_->patternOf(orders_, to);
    if (!isPattern(g))
        return;
    const int targetRow = rows_->sequenceRow(to).row;
    const int h = rows_->patternOf(orders_, from);
    const int sourceRow = rows_->sequenceRow(from).row;
    // Made first: when the source is the same pattern, it is read from the copy.
    TesselPattern& target = patternToChange(g);
    for (int c = 0; c < kChannels; ++c) {
        // When the source has no row, the target row is freed so that it does not keep its earlier
        // content.
        const TesselRow* source = isPattern(h) ? patternAsItIs(h).findRow(c, sourceRow) : nullptr;
        if (source) {
            TesselRow& row = target.tracks.getTrack(c).getRow(targetRow);
            // Source and target can be the same row object, and then nothing is assigned.
            if (&row != source)
                row.assign(*source);
        } else if (TesselTrack* track = target.tracks.trackAt(c)) {
            track->freeRow(targetRow);
        }
    }
}

void TesselSongRowsMove::freeEntryRows(int32_t i)
{
    const int g = rows_->patternOf(orders_, i);
    if (!isPattern(g))
        return;
    TesselPattern& pattern = patternToChange(g);
    const int row = rows_->sequenceRow(i).row;
    for (int c = 0; c < kChannels; ++c)
        if (TesselTrack* track = pattern.tracks.trackAt(c))
            track->freeRow(row);
}

void TesselSongRowsMove::extendSong(int n)
{
    const int32_t last = rows_->sequenceRow(rows_->sequenceLength() - 1).order;
    const int32_t order = last + 1;
    // Free patterns are judged against the move's own order list and its copies, so a pattern
    // already used by the move is not chosen.
    const int e = order >= 0 && order < kOrderEntries
                      ? TesselPattern::firstUnused(
                            orders_, [this](int p) -> const TesselPattern& { return patternAsItIs(p); },
                            song_->patternDefaults, 0)
                      : -1;
    if (e < 0) {
        // With no order entry or no free pattern left, the n rows that would pass the end are only
        // counted.
        lostRows_ = n;
        return;
    }
    // The new pattern is lengthened when it is shorter than n, never shortened.
    if (patternAsItIs(e).length() < n)
        patternToChange(e).setLength(n);
    orders_.entries[static_cast<size_t>(order)].pattern = e;
    newEntry_ = order;
    newEntryPattern_ = e;
    // Appending stops at the sequence's capacity.
    for (int r = 0; r < n; ++r)
        if (!rows_->appendSequenceRow(order, r))
            break;
}
