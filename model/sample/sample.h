#pragma once
// One of the song's 99 sample slots: settings, audio and the waveform overview.

#include "model/sample/sample_data.h"
#include "model/sample/sample_loop.h"
#include "platform/system/save_failure.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TesselMemoryFile;
class ZipArchive;
struct ZipStoredEntry;
struct TesselWavLoopInfo;

constexpr int kSamples = 99;
constexpr int kSampleNameLength = 25;
constexpr int kOverviewColumns = 412;
constexpr int kWavHeaderCopySize = 44;

// What a sample read from a WAV image is long. Audio a user loads carries one
// trailing silent frame, which a save leaves out again; a song file's own
// sample entry holds the sample's frames and nothing else, and reads back as
// exactly those (an imported sample saved and loaded keeps its length).
enum class TesselWavLength { kWithTrailingFrame, kExact };

// Results of the sample and instrument file loads.
enum TesselFileResult : unsigned {
    kFileUnreadable = 0,     // the audio could not be read (or the song lock not taken)
    kFileWrongKind = 1,
    kFileLoaded = 2,
    kFileNothingFound = 3,   // no markup, or no element in it that could be read
    kFileNoFreeSlot = 4,     // some sample of an instrument found no free slot
    // A damaged audio file (a FLAC or Ogg Vorbis file cut short, or with
    // frames that could not be read): the slot holds the frames that could,
    // and the callers load them and say the file is damaged.
    kFileDamaged = 5,
    // A sample file longer than a slot holds (kMaxFileFrames), refused from
    // its header before its audio is read.
    kFileTooLong = 6,
};

// One overview column on the display scale -50..50.
struct TesselOverviewPair {
    int32_t high = 0;
    int32_t low = 1;
    bool operator==(const TesselOverviewPair&) const = default;
};
using TesselOverview = std::array<std::array<TesselOverviewPair, kOverviewColumns>, kMaxSampleChannels>;

// The mixer's sample render routine, chosen once per process from the
// processor by every slot constructor; the engine maps it to the routine.
enum class TesselRenderVariant { Linear, LinearSse };
TesselRenderVariant sampleRenderVariant();

// Line-aligned: what a block reads of a playing sample (its loop, bit depth
// and length, and its audio's buffers and frames) then lies on the first
// cache line, which the mixer asks for ahead; the sustain loop, read only
// while a voice plays within it, lies on the second.
class alignas(64) TesselSample {
public:
    TesselSample();
    // A copy of the whole slot, index included (the pages edit copies).
    TesselSample(const TesselSample& other);
    TesselSample& operator=(const TesselSample&) = delete;
    ~TesselSample() = default;

    void reset();
    void clearData();
    // Frees the data part: file name and audio.
    void destroyData();
    void setName(const char* text);
    std::string nameText() const { return std::string(name, kSampleNameLength); }
    // Data part only: file facts, audio, overview. The audio is copied, or
    // with `sharedAudio` held together with `other` (see TesselSampleData::share).
    void assignData(const TesselSample& other, bool sharedAudio = false);
    // Settings and data; the index and the reserved flag stay.
    void assign(const TesselSample& other, bool sharedAudio = false);
    // As assign, but the audio buffers change hands instead of being copied
    // or freed: the other slot is left holding this one's old audio, file
    // name and unread entry, to be freed whenever it goes (after the song lock).
    void takeFrom(TesselSample& other);
    void buildOverview();

    bool isDataEmpty() const
    {
        return filename.empty() && speed == 0 && fileRate == 0 && length == 0 && !unreadAudio;
    }
    bool isEmpty() const;

    // Normaliser of the sample page: largest absolute value over all channels
    // (0 without audio), multiply every value, and scale to full range
    // (target 0 = the peak).
    float peak() const;
    void scale(float factor);
    void normalise(float target);

    // Audio files (wav_reader.cpp, wav_writer.cpp, flac_decoder.cpp,
    // ogg_decoder.cpp). A failed read leaves the data part cleared; the loop
    // information, when given, receives the "smpl" chunk.
    bool readWav(TesselMemoryFile& image, TesselWavLoopInfo* loopInfo,
                 TesselWavLength lengthRule = TesselWavLength::kWithTrailingFrame);
    bool readWavFile(const std::string& path, TesselWavLoopInfo* loopInfo);
    // `damaged`, when given, tells whether the slot holds only the frames
    // read before the stream broke off; `tooLong`, whether the stream was
    // refused for holding more frames than a slot can.
    bool loadFlac(const std::string& path, bool* damaged = nullptr, bool* tooLong = nullptr);
    bool loadOgg(const std::string& path, bool* damaged = nullptr, bool* tooLong = nullptr);
    // PCM at the slot's bit depth (float data as 32-bit PCM); false when the
    // file cannot be created or written.
    bool writeWav(const std::string& path) const;
    bool writeWav(FILE* file) const;

    // Sample files (sample_file*.cpp). Kind 0 goes by the file name; a load
    // gives an unset loop or sustain end the length.
    unsigned loadFile(const std::string& path, int kind = 0);
    unsigned loadWav(const std::string& path);
    // The n-th "sample" element of the zip's "Sample.xml"; a failure leaves the slot as it was.
    unsigned loadZip(const std::string& path, int n = 0);
    // A name ending "wav" (any case) becomes a WAV file, any other a zipped
    // sample. Written beside the target and renamed over it, so a failed
    // save leaves the old file as it was and says why.
    platform::FileSave saveFile(const std::string& path, int index = 0) const;
    // ".zip" is added unless the name ends in it (any case).
    platform::FileSave saveZip(const std::string& path, int index = 0) const;

    // Document markup (sample_markup.cpp). With the store flag the slot's
    // audio goes into the zip at `zipPath` as "Sample %.3d.wav".
    void writeXml(int slot, TesselMarkupWriter& writer, const std::string& zipPath, bool storeAudio) const;
    bool writeDataXml(TesselMarkupWriter& writer, const std::string& zipPath, int slot, bool storeAudio) const;
    // Reads "index" (outside 0..98 it becomes -1), resets, then the settings,
    // the audio entry of the open archive (none without one) and the
    // children; false when the input ends first.
    bool readXml(TesselMemoryFile& buffer, ZipArchive* archive, const TesselElement& element);
    // The "samplefile" element, self-contained or holding the file name as text.
    bool readDataXml(TesselMemoryFile& buffer, const TesselElement& element);

    // What the mixer reads of a sounding slot, first and together. Settings:
    // the loop; data part: bit depth, length, the audio (its buffers, frames
    // and channels on the first line); then the sustain loop.
    TesselLoop loop;
    int32_t bits = 0;          // 8, 16, 24, or 32 for float data
    int32_t length = 0;        // frames
    TesselSampleData audio;
    TesselLoop sustain;

    // Data part.
    std::string filename;      // last path component of the source file
    int32_t speed = 0;         // playback rate in Hz of the base note
    uint8_t pitch = 60;        // base note
    int32_t fileRate = 0;      // sample rate of the source file
    int32_t channels = 0;
    uint8_t header[kWavHeaderCopySize] = {};
    // The slot's entry of the module file as it was stored, when its audio
    // could not be read: saved again unchanged until the slot's audio is
    // replaced or the slot cleared, so that a damaged sample is not lost.
    // Shared, never changed: copies of the song cost nothing for it.
    std::shared_ptr<const ZipStoredEntry> unreadAudio;
    // That audio was not read for being longer than a slot holds (its
    // header said so), not for being damaged.
    bool unreadTooLong = false;

    // Settings.
    char name[kSampleNameLength + 1] = {};
    int32_t defaultVolume = 64;
    int32_t globalVolume = 64;
    int32_t defaultPan = -1;
    int32_t defaultDepth = -1;
    int32_t defaultRotation = -1;
    int32_t reserved = 0;
    int32_t index = 0;
    TesselVibrato vibrato;

    // Data part, last: the display's overview is large.
    TesselOverview overview;
};
