#pragma once
// The one output stream of the host: opened from the current settings, it
// calls the plug-in, routes its six buses to device channels and applies the
// master volume.

#include "host/audio/audio_system.h"
#include "host/host_state.h"

#include <array>
#include <functional>
#include <string>

namespace host {

// Shown at start when there is no device to play through.
extern const char kNoAudioDevice[];
// Shown when the open stream stopped on its own: its device or sound server
// went away.
extern const char kAudioDeviceGone[];

class AudioOutput {
public:
    // The error report of a failed open; prints to stderr unless replaced
    // (the windowed host shows a message box).
    using ErrorReport = std::function<void(const std::string& text)>;

    AudioOutput(AudioSystem& audio, HostState& state);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void setErrorReport(ErrorReport report) { report_ = std::move(report); }
    // What the user is told when the stream opened, but not as asked (the
    // device does not take the rate kept); the log has it in any case.
    void setNotice(ErrorReport notice) { notice_ = std::move(notice); }

    // GUI thread. False (nothing opened) when the host state is not published,
    // a stream is already open or no device opens. Opens the kept device,
    // else the default one or any other that opens; at the kept rate, else
    // at the nearest the device takes; and keeps the device and rate that opened.
    bool openAudioStream();
    // GUI thread. Keeps the handle when stopping or closing fails; waits a
    // few seconds at most, then leaves a stream still stopping behind (which
    // reaches nothing of this object again).
    void closeAudioStream();
    // GUI thread, called now and then: true the once the open stream is found
    // stopped on its own (its device went away; said in the log). The song is
    // kept and plays silent until another device is chosen.
    bool noticeDeviceGone();
    // The open stream was found stopped on its own (until another opens).
    bool deviceGone() const { return stream_ && deviceGone_; }
    // A close was left waiting in the audio library: the library cannot be
    // shut down either (that waits on the same stream).
    bool streamLeftBehind() const { return leftBehind_; }
    // GUI thread: takes the settings and reopens an open stream with them.
    void applySettings(const HostAudioSettings& settings);

    bool isOpen() const { return stream_ != nullptr; }
    // The last open found no device to play through (nothing was reported).
    bool foundNoDevice() const { return noDevice_; }
    // What the open stream reports of itself; nothing without a stream.
    std::optional<AudioStreamInfo> streamInfo() const;
    // The channel count and routes the running stream was opened with.
    int streamChannels() const { return channels_; }
    const std::array<int, kBuses>& streamRoutes() const { return routes_; }

    // Audio thread; also what tests drive directly.
    void render(float* const* outputs, unsigned long frames);

private:
    static int streamCallback(float* const* outputs, unsigned long frames, void* user);
    void renderChunk(float* const* outputs, size_t offset, int frames);
    // Opens and starts the stream on one device; 0, or the error (printed).
    int openOn(int device, const AudioDeviceInfo& info, const std::string& apiName);
    void printStreamError(int code);

    AudioSystem& audio_;
    HostState& state_;
    AudioStream stream_ = nullptr;
    ErrorReport report_;
    ErrorReport notice_;
    // Taken at open: the callback never looks the device up by name.
    int channels_ = 0;
    std::array<int, kBuses> routes_{};
    bool noDevice_ = false;
    bool deviceGone_ = false;   // told for the open stream
    bool leftBehind_ = false;
};

} // namespace host
