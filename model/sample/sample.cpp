/*
 * Keeps a sample slot's settings and data: reset and clear return them to defaults, and assign
 * copies them with the audio either copied or shared. takeFrom swaps audio buffers between slots
 * so nothing large is copied or freed in the receiving slot. The render variant is a relaxed
 * atomic that every constructor writes from the processor's features and that sampleRenderVariant
 * reads. assign resets before copying, so takeFrom must move the audio, file name and unread entry
 * aside before calling it and put them back afterwards.
 */
#include "model/sample/sample.h"

#include "model/text_field.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

std::atomic<TesselRenderVariant> renderVariant{TesselRenderVariant::Linear};

TesselRenderVariant chooseRenderVariant()
{
#if defined(__x86_64__) || defined(__i386__)
    // SSE2 is checked at run time on x86 builds; other builds always get Linear.
    if (__builtin_cpu_supports("sse2"))
        return TesselRenderVariant::LinearSse;
#endif
    return TesselRenderVariant::Linear;
}

} // namespace

void TesselLoop::keepWithin(int32_t last)
{
    // A type outside 0..2 becomes 0. A negative last is taken as 0, so both points then clamp to
    // 0.
    if (type < 0 || type > 2)
        type = 0;
    last = std::max(last, 0);
    setBegin(std::clamp(begin, 0, last));
    setEnd(std::clamp(end, 0, last));
}

TesselRenderVariant sampleRenderVariant()
{
    return renderVariant.load(std::memory_order_relaxed);
}

TesselSample::TesselSample()
{
    renderVariant.store(chooseRenderVariant(), std::memory_order_relaxed);
    reset();
}

// Delegating to the default constructor starts the slot reset; the index is set here because
// assign leaves it alone.
TesselSample::TesselSample(const TesselSample& other) : TesselSample()
{
    index = other.index;
    assign(other);
}

void TesselSample::reset()
{
    setName("");
    defaultVolume = 64;
    globalVolume = 64;
    defaultPan = -1;
    defaultDepth = -1;
    defaultRotation = -1;
    reserved = 0;
    clearData();
    loop.reset();
    sustain.reset();
    vibrato = TesselVibrato{};
}

void TesselSample::destroyData()
{
    unreadAudio.reset();
    unreadTooLong = false;
    filename.clear();
    // Unlike clearData, this also gives back the name string's storage.
    filename.shrink_to_fit();
    audio.free();
}

void TesselSample::clearData()
{
    unreadAudio.reset();
    unreadTooLong = false;
    filename.clear();
    std::memset(header, 0, sizeof header);
    bits = 0;
    fileRate = 0;
    speed = 0;
    pitch = 60;
    audio.free();
    channels = 0;
    length = 0;
    // Every overview column goes back to the pair {0, 1}.
    for (auto& channel : overview)
        channel.fill(TesselOverviewPair{});
}

void TesselSample::setName(const char* text)
{
    setBlankPadded(name, kSampleNameLength, text);
}

void TesselSample::assignData(const TesselSample& other, bool sharedAudio)
{
    // Without this guard, clearData would wipe the source before it is copied.
    if (&other == this)
        return;
    clearData();
    unreadAudio = other.unreadAudio;
    unreadTooLong = other.unreadTooLong;
    filename = other.filename;
    speed = other.speed;
    pitch = other.pitch;
    fileRate = other.fileRate;
    bits = other.bits;
    std::memcpy(header, other.header, sizeof header);
    if (sharedAudio) {
        audio.share(other.audio);
    } else if (!audio.assign(other.audio)) {
        // With sharedAudio the buffers are held together with other; otherwise they are copied,
        // and a failed copy leaves the data part cleared.
        clearData();   // never a length without the audio behind it
        return;
    }
    channels = other.channels;
    length = other.length;
    overview = other.overview;
}

void TesselSample::assign(const TesselSample& other, bool sharedAudio)
{
    if (&other == this)
        return;
    reset();
    std::memcpy(name, other.name, sizeof name);
    // Terminated again so the name stays a C string even if the source's last byte is not zero.
    name[kSampleNameLength] = '\0';
    defaultVolume = other.defaultVolume;
    globalVolume = other.globalVolume;
    defaultPan = other.defaultPan;
    defaultDepth = other.defaultDepth;
    defaultRotation = other.defaultRotation;
    assignData(other, sharedAudio);
    loop.assign(other.loop);
    sustain.assign(other.sustain);
    vibrato = other.vibrato;
}

void TesselSample::takeFrom(TesselSample& other)
{
    if (&other == this)
        return;
    // Both audio buffers are swapped out first, so assign finds nothing to copy from other and
    // nothing to free here.
    TesselSampleData incoming;
    incoming.swap(other.audio);
    TesselSampleData outgoing;
    outgoing.swap(audio);
    // The file name changes hands too: a copy of a long one would allocate.
    std::string incomingName;
    incomingName.swap(other.filename);
    // So does an unread entry: this one's old one may hold a whole file's bytes.
    std::shared_ptr<const ZipStoredEntry> outgoingUnread;
    outgoingUnread.swap(unreadAudio);
    assign(other);   // settings and file facts; no audio, name or entry left to copy or free
    audio.swap(incoming);
    filename.swap(incomingName);
    // The other slot frees this one's old audio, name and entry whenever it goes.
    other.audio.swap(outgoing);
    // incomingName now holds this slot's old name storage, emptied by assign's reset, and other
    // takes it to free later.
    other.filename.swap(incomingName);
    other.unreadAudio.swap(outgoingUnread);
}

bool TesselSample::isEmpty() const
{
    // True only when every setting and the data part are at the values reset gives.
    return isAllBlank(name, kSampleNameLength) && defaultVolume == 64 && globalVolume == 64 &&
           defaultPan == -1 && defaultDepth == -1 && defaultRotation == -1 && reserved == 0 && isDataEmpty() &&
           loop.isEmpty() && sustain.isEmpty() && vibrato.isZero();
}
