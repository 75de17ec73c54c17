#include "host/audio/audio_output.h"

#include "host/audio/audio_settings_model.h"
#include "host/audio/bounded_close.h"
#include "host/host_vector.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace host {

const char kNoAudioDevice[] = "No audio device was found: Quorbel plays silent.\n"
                              "Choose a device in the Audio Settings (Shift+F12).";
const char kAudioDeviceGone[] = "The audio device went away: Quorbel plays silent.";

namespace {

// A stop on a working device returns within a block or two, even on a
// loaded machine; one that takes longer waits on a device that is gone. A
// device known gone has its stop tried briefly (an ALSA device unplugged
// answers at once; a stopped JACK server never does).
constexpr std::chrono::milliseconds kCloseLimit{4000};
constexpr std::chrono::milliseconds kGoneCloseLimit{250};

// The channels the stream carries. A device's channel count is what it can
// take at most, and ALSA's converting and sound-server devices report up to
// 128: a stream that wide costs the audio thread and the device's converter a
// hundred and more silent channels on every block, stopped or playing. So the
// stream reaches as far as the highest route and no further, but never below
// stereo (a mono stream would be spread over both speakers by such a device).
// ASIO and exclusive WASAPI take the device whole and keep every channel.
int streamChannelCount(const std::string& apiName, int deviceChannels, const std::array<int, kBuses>& routes)
{
    if (apiName == "ASIO" || apiName == "Windows WASAPI")
        return deviceChannels;
    const int highestRoute = *std::max_element(routes.begin(), routes.end());
    return std::min(deviceChannels, std::max(2, highestRoute));
}

// The rate to open the device at: the one asked for when the device takes
// it, else the device's own, else the offered rate nearest the one asked
// for that the device takes. A device that takes none of them is asked
// for the rate wanted, so that its own refusal is what the user reads.
double playableRate(AudioSystem& audio, int device, int channels, double wanted, double deviceDefault)
{
    if (audio.isFormatSupported(device, channels, wanted))
        return wanted;
    if (deviceDefault > 0.0 && audio.isFormatSupported(device, channels, deviceDefault))
        return deviceDefault;
    double best = 0.0;
    for (const double rate : kOfferedRates)
        if ((best == 0.0 || std::fabs(rate - wanted) < std::fabs(best - wanted)) &&
            audio.isFormatSupported(device, channels, rate))
            best = rate;
    return best > 0.0 ? best : wanted;
}

// The devices a start without a device of its own tries: the default
// output device first, then every other one with outputs, API by API.
std::vector<int> fallbackDevices(AudioSystem& audio)
{
    std::vector<int> devices;
    if (const int preferred = audio.defaultOutputDevice(); preferred != kNoDevice)
        devices.push_back(preferred);
    for (int api = 0; api < audio.hostApiCount(); ++api) {
        const auto apiInfo = audio.hostApiInfo(api);
        for (int i = 0; apiInfo && i < apiInfo->deviceCount; ++i) {
            const int device = audio.hostApiDeviceIndexToDeviceIndex(api, i);
            if (device >= 0 && std::find(devices.begin(), devices.end(), device) == devices.end())
                devices.push_back(device);
        }
    }
    return devices;
}

std::string rateText(double rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f Hz", rate);
    return text;
}

} // namespace

AudioOutput::AudioOutput(AudioSystem& audio, HostState& state)
    : audio_(audio), state_(state),
      report_([](const std::string& text) { std::fprintf(stderr, "Error: %s\n", text.c_str()); }),
      notice_([](const std::string&) {})
{
}

AudioOutput::~AudioOutput() { closeAudioStream(); }

void AudioOutput::printStreamError(int code)
{
    std::printf("An error occured while using the portaudio stream\n");
    std::printf("Error number: %d\n", code);
    std::printf("Error message: %s\n", audio_.errorText(code).c_str());
    std::fflush(stdout);
}

bool AudioOutput::openAudioStream()
{
    if (hostState() != &state_ || stream_)
        return false;
    noDevice_ = true;
    // The device kept, else (a first run, or the device is gone) the
    // default one, and when that will not open, any other that will.
    const int named = findOutputDevice(audio_, state_.settings.apiName, state_.settings.deviceName);
    const std::vector<int> devices = named >= 0 ? std::vector<int>{named} : fallbackDevices(audio_);
    int error = 0;
    for (const int device : devices) {
        const auto info = audio_.deviceInfo(device);
        const auto api = info ? audio_.hostApiInfo(info->hostApi) : std::nullopt;
        if (!api || info->maxOutputChannels <= 0)
            continue;
        noDevice_ = false;
        error = openOn(device, *info, api->name);
        if (error == 0)
            return true;
    }
    if (error != 0)
        report_(audio_.errorText(error));
    return false;
}

int AudioOutput::openOn(int device, const AudioDeviceInfo& info, const std::string& apiName)
{
    HostAudioSettings& settings = state_.settings;
    const int channels = info.maxOutputChannels;
    std::array<int, kBuses> routes = settings.routes;
    if (state_.firstRun) {
        routes[0] = 1;
        routes[1] = std::min(2, channels);
    }
    for (int& route : routes)
        if (route > channels || route < 0)
            route = 0;

    AudioStreamRequest request;
    request.device = device;
    request.channels = streamChannelCount(apiName, channels, routes);
    request.suggestedLatency = settings.latency / 1000.0;
    request.sampleRate = playableRate(audio_, device, request.channels, settings.sampleRate, info.defaultSampleRate);
    request.framesPerBuffer = apiName == "Windows DirectSound" ? 512 : 0;
    if (apiName == "ASIO") {
        request.extras = HostApiExtras::AsioChannelSelectors;
        for (int c = 0; c < channels; ++c)
            request.channelSelectors.push_back(c);
    } else if (apiName == "Windows WASAPI") {
        request.extras = HostApiExtras::WasapiExclusive;
    }
    request.callback = &AudioOutput::streamCallback;
    request.user = this;

    // The callback reads only this snapshot; set before the stream can run.
    channels_ = request.channels;
    routes_ = routes;

    AudioStream stream = nullptr;
    int error = audio_.openStream(request, &stream);
    if (error == 0) {
        error = audio_.startStream(stream);
        if (error != 0)
            audio_.closeStream(stream);
    }
    if (error != 0) {
        printStreamError(error);
        return error;
    }
    stream_ = stream;
    deviceGone_ = false;
    settings.apiName = apiName;
    settings.deviceName = info.name;
    settings.routes = routes;
    // Nothing was asked for on a first run: a rate of the device's own
    // choosing is no news then.
    const bool rateAskedFor = !state_.firstRun;
    state_.firstRun = false;
    // The rate that played is the one kept: the next start opens at it.
    if (request.sampleRate != settings.sampleRate) {
        const std::string text = "Quorbel plays at " + rateText(request.sampleRate) +
                                 ": the device does not take " + rateText(settings.sampleRate) + ".";
        std::printf("HOST> %s\n", text.c_str());
        settings.sampleRate = request.sampleRate;
        if (rateAskedFor)
            notice_(text);
    }

    if (const auto streamInfo = audio_.streamInfo(stream_)) {
        // The plug-in is never handed more than its bus buffers hold.
        const int frames = static_cast<int>(streamInfo->outputLatency * streamInfo->sampleRate + 0.0001);
        state_.blockSize = std::clamp(frames, 1, kBusFrames);
        state_.timeInfo.sampleRate = streamInfo->sampleRate;
        if (AEffect* effect = state_.effect) {
            effect->dispatcher(effect, effSetBlockSize, 0, state_.blockSize, nullptr, 0.0f);
            effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(streamInfo->sampleRate));
        }
    }
    std::printf("Driver: [%s] %s @ %.0f Hz / %.0f ms\n", settings.apiName.c_str(), settings.deviceName.c_str(),
                settings.sampleRate, settings.apiName == "ASIO" ? 0.0 : settings.latency);
    std::fflush(stdout);
    return 0;
}

void AudioOutput::closeAudioStream()
{
    if (!stream_)
        return;
    // A device gone since the last look is known before its stop is tried.
    noticeDeviceGone();
    const BoundedClose closed = stopAndCloseWithin(audio_, stream_, deviceGone_ ? kGoneCloseLimit : kCloseLimit);
    if (!closed.finished) {
        std::printf("HOST> The audio device did not stop in time; it is left as it is.\n");
        std::fflush(stdout);
        // Should it ever play again, it plays silence and reaches nothing
        // of this object or the plug-in, which may both be gone by then.
        audio_.releaseStream(stream_);
        stream_ = nullptr;
        leftBehind_ = true;
        return;
    }
    if (closed.error != 0) {
        printStreamError(closed.error);
        return;
    }
    stream_ = nullptr;
}

bool AudioOutput::noticeDeviceGone()
{
    if (!stream_ || deviceGone_ || audio_.isStreamActive(stream_))
        return false;
    deviceGone_ = true;
    std::printf("HOST> %s\n", kAudioDeviceGone);
    std::fflush(stdout);
    return true;
}

std::optional<AudioStreamInfo> AudioOutput::streamInfo() const
{
    return stream_ ? audio_.streamInfo(stream_) : std::nullopt;
}

void AudioOutput::applySettings(const HostAudioSettings& settings)
{
    state_.settings = settings;
    if (stream_) {
        closeAudioStream();
        openAudioStream();
    }
}

int AudioOutput::streamCallback(float* const* outputs, unsigned long frames, void* user)
{
    static_cast<AudioOutput*>(user)->render(outputs, frames);
    return 0;
}

void AudioOutput::render(float* const* outputs, unsigned long frames)
{
    size_t offset = 0;
    while (frames > 0) {
        const int chunk = static_cast<int>(std::min<unsigned long>(frames, kBusFrames));
        renderChunk(outputs, offset, chunk);
        offset += static_cast<size_t>(chunk);
        frames -= static_cast<unsigned long>(chunk);
    }
}

void AudioOutput::renderChunk(float* const* outputs, size_t offset, int frames)
{
    for (int c = 0; c < channels_; ++c)
        vecZero(outputs[c] + offset, frames);

    // An export holds the mutex and renders on its own: the device stays
    // silent meanwhile rather than repeating the last block.
    std::unique_lock<std::timed_mutex> lock(state_.audioMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    AEffect* effect = state_.effect;
    if (!effect || !effect->process)
        return;
    float* buses[kBuses];
    for (int j = 0; j < kBuses; ++j) {
        buses[j] = state_.buses[j];
        vecZero(buses[j], frames);
    }
    effect->process(effect, nullptr, buses, frames);
    lock.unlock();

    for (int j = 0; j < kBuses; ++j) {
        const int route = routes_[j];
        if (route > 0 && route <= channels_)
            vecAdd(buses[j], outputs[route - 1] + offset, outputs[route - 1] + offset, frames);
    }
    const float volume = state_.masterVolume.load(std::memory_order_relaxed);
    for (int c = 0; c < channels_; ++c)
        vecMulC(outputs[c] + offset, volume, outputs[c] + offset, frames);
}

} // namespace host
