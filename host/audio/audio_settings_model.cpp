/*
 * Drives the audio settings dialog from the audio system and a copy of the current settings, with
 * no window of its own. Choosing a driver refills the device list and then reselects the copy's
 * device, and choosing a device refills the rate and route lists and the latency limits. Each
 * choice is written into the copy at once. initialise must run first. apply and accept pull the
 * shown rate and routes into the copy before handing it to AudioOutput, and probing or using an
 * ASIO device closes and reopens the output stream around it.
 */
#include "host/audio/audio_settings_model.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace host {

const char kHiddenHostApi[] = "Windows WDM-KS";
const char kAsioHostApi[] = "ASIO";
const char kNoChannel[] = "(none)";
const char kNoDeviceFound[] = "No audio device was found";

namespace {

// Sorted drop-down lists order their entries without regard to case.
void insertSorted(std::vector<std::string>& entries, const std::string& text)
{
    // Compares byte by byte after tolower, so "alsa" sorts before "Pulse".
    const auto blind = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    };
    // upper_bound with the same ordering keeps the list sorted, and an entry equal to another
    // except for case goes after the one already there.
    entries.insert(std::upper_bound(entries.begin(), entries.end(), text, blind), text);
}

// Stops at the first device of any driver that has an output channel; drivers whose info is
// missing are skipped.
bool anyOutputDevice(AudioSystem& audio)
{
    for (int api = 0; api < audio.hostApiCount(); ++api) {
        const auto apiInfo = audio.hostApiInfo(api);
        for (int i = 0; apiInfo && i < apiInfo->deviceCount; ++i) {
            const auto info = audio.deviceInfo(audio.hostApiDeviceIndexToDeviceIndex(api, i));
            if (info && info->maxOutputChannels > 0)
                return true;
        }
    }
    return false;
}

unsigned wholeMs(double ms)
{
    // The small nudge keeps a value stored as 19.99995 from truncating to 19 (it becomes 20);
    // zero, negative and NaN give 0.
    return ms > 0.0 ? static_cast<unsigned>(ms + 0.0001) : 0u;
}

} // namespace

const std::string* ChoiceList::selected() const
{
    // A selection of -1 or one past the end yields no entry.
    if (selection < 0 || selection >= static_cast<int>(entries.size()))
        return nullptr;
    return &entries[static_cast<size_t>(selection)];
}

bool ChoiceList::select(const std::string& text)
{
    // The match is exact and case-sensitive, and the first equal entry wins.
    const auto found = std::find(entries.begin(), entries.end(), text);
    if (found == entries.end())
        return false;
    selection = static_cast<int>(found - entries.begin());
    return true;
}

AudioSettingsModel::AudioSettingsModel(AudioSystem& audio, AudioOutput& output, HostState& state)
    : audio_(audio), output_(output), state_(state), copy_(state.settings)
{
}

void AudioSettingsModel::initialise()
{
    apis_.clear();
    const int count = audio_.hostApiCount();
    for (int api = 0; api < count; ++api)
        if (const auto info = audio_.hostApiInfo(api); info && info->name != kHiddenHostApi)
            insertSorted(apis_.entries, info->name);
    // Kept apart because selectApi may replace the copy's device name with the driver's default;
    // the second selectDevice then retries the name that was kept.
    const HostAudioSettings start = copy_;
    selectApi(start.apiName);
    selectDevice(start.deviceName);
    const unsigned ms = wholeMs(copy_.latency);
    // The text says what the slider says: the latency asked for. (What a
    // stream reports of itself is the back end's own rounding, often far
    // below, and beside the slider it read as a slider that lies: it has a
    // line of its own, deviceLatencyText.)
    showLatency(ms);
    // Written back so the copy holds the whole milliseconds the slider shows.
    copy_.latency = ms;
    if (asio())
        latencyText_ = "-";
    deviceFound_ = anyOutputDevice(audio_);
    // With no output device anywhere, the list holds only the notice, and it is selected.
    if (!deviceFound_) {
        devices_.entries = {kNoDeviceFound};
        devices_.selection = 0;
    }
}

void AudioSettingsModel::clearRoutes(bool withNone)
{
    for (ChoiceList& list : routes_) {
        list.clear();
        // kNoChannel is entry 0, so entry c+1 is device channel c when every channel name was
        // found.
        if (withNone)
            list.entries.push_back(kNoChannel);
    }
}

void AudioSettingsModel::selectApi(const std::string& name)
{
    devices_.clear();
    clearRoutes(false);
    copy_.apiName = name;
    const int api = findHostApi(audio_, name);
    // An unknown driver leaves the device and route lists empty, but the copy still takes the
    // name.
    if (api < 0) {
        // Nothing of another driver's may stay on offer, or OK would apply it.
        rates_.clear();
        return;
    }
    apis_.select(name);
    const auto info = audio_.hostApiInfo(api);
    for (int i = 0; info && i < info->deviceCount; ++i) {
        const auto device = audio_.deviceInfo(audio_.hostApiDeviceIndexToDeviceIndex(api, i));
        if (device && device->maxOutputChannels > 0)
            insertSorted(devices_.entries, device->name);
    }
    controlPanelEnabled_ = name == kAsioHostApi;
    // Reselects the copy's device under the new driver, falling back to that driver's default.
    selectDevice(copy_.deviceName);
}

void AudioSettingsModel::selectDevice(const std::string& name)
{
    rates_.clear();
    clearRoutes(true);
    copy_.deviceName = name;
    int device = findOutputDevice(audio_, copy_.apiName, name);
    if (device < 0) {
        const int api = findHostApi(audio_, copy_.apiName);
        const auto apiInfo = api >= 0 ? audio_.hostApiInfo(api) : std::nullopt;
        // Falls back to the driver's default output device, whose name then replaces the copy's.
        device = apiInfo ? apiInfo->defaultOutputDevice : kNoDevice;
        const auto fallback = device != kNoDevice ? audio_.deviceInfo(device) : std::nullopt;
        if (!fallback)
            return;
        copy_.deviceName = fallback->name;
    }
    const auto info = audio_.deviceInfo(device);
    if (!info)
        return;
    const int channels = info->maxOutputChannels;

    // An ASIO driver serves one client at a time: the stream lets go of it
    // while the rates are probed.
    const bool probeAlone = asio();
    if (probeAlone)
        output_.closeAudioStream();
    // Each offered rate is probed at the device's full channel count. For example, with a kept
    // rate of 96000 and a device taking only 44100 and 48000, the list is "44100" and "48000" and
    // falls back to selecting entry 0.
    for (const double rate : kOfferedRates)
        if (audio_.isFormatSupported(device, channels, rate)) {
            char text[32];
            std::snprintf(text, sizeof text, "%.0f", rate);
            rates_.entries.push_back(text);
            if (rate == copy_.sampleRate)
                rates_.selection = static_cast<int>(rates_.entries.size()) - 1;
        }
    if (rates_.selection < 0 && !rates_.entries.empty())
        rates_.selection = 0;
    if (probeAlone)
        output_.openAudioStream();

    if (asio()) {
        latency_.enabled = false;
        latencyText_ = "-";
    } else {
        // Seconds to whole milliseconds, truncated: 0.0087 s gives 8.
        const int low = static_cast<int>(info->defaultLowOutputLatency * 1000.0);
        latency_.minimum = std::clamp(low, 0, kLatencyMaxMs);
        latency_.maximum = kLatencyMaxMs;
        latency_.enabled = true;
        // The kept latency is raised to the device's minimum or cut to the maximum, and the slider
        // follows.
        if (copy_.latency < latency_.minimum) {
            copy_.latency = latency_.minimum;
            showLatency(static_cast<unsigned>(latency_.minimum));
        } else if (copy_.latency > kLatencyMaxMs) {
            copy_.latency = kLatencyMaxMs;
            showLatency(kLatencyMaxMs);
        } else {
            latency_.position = static_cast<int>(wholeMs(copy_.latency));
        }
    }

    std::string channelName;
    // Channels for which outputChannelName does not return 0 get no entry.
    for (int c = 0; c < channels; ++c)
        if (outputChannelName(audio_, c, device, channelName) == 0)
            for (ChoiceList& list : routes_)
                list.entries.push_back(channelName);
    devices_.select(info->name);
    for (int bus = 0; bus < kBuses; ++bus) {
        const int route = copy_.routes[static_cast<size_t>(bus)];
        // A kept route is used when it is no greater than the channel count. Otherwise bus n takes
        // channel n+1 where the device has more than n channels, else none: on a stereo device a
        // kept 5 on bus 1 becomes 2.
        routes_[static_cast<size_t>(bus)].selection = route <= channels ? route : channels > bus ? bus + 1 : 0;
    }
}

void AudioSettingsModel::showLatency(unsigned ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u ms", ms);
    latencyText_ = text;
    latency_.position = static_cast<int>(ms);
}

std::string AudioSettingsModel::deviceLatencyText() const
{
    const std::optional<AudioStreamInfo> info = output_.streamInfo();
    // Zero, negative or NaN latency shows "-"; 0.0116 s shows "12 ms".
    if (!info || !(info->outputLatency > 0.0))
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f ms", info->outputLatency * 1000.0);
    return text;
}

void AudioSettingsModel::chooseRate(int index)
{
    // The selection is taken even when out of range; the copy's rate then stays unchanged.
    rates_.selection = index;
    int rate = 0;
    if (const std::string* text = rates_.selected(); text && std::sscanf(text->c_str(), "%d", &rate) == 1)
        copy_.sampleRate = rate;
}

void AudioSettingsModel::chooseRoute(int bus, int index)
{
    if (!routeEnabled(bus))
        return;
    // Only the first kAssignableBuses buses can change.
    ChoiceList& list = routes_[static_cast<size_t>(bus)];
    if (index < 0 || index >= static_cast<int>(list.entries.size()))
        return;
    list.selection = index;
    // Every bus is rewritten from its list, and a list with nothing selected counts as 0 (none).
    for (size_t j = 0; j < routes_.size(); ++j)
        copy_.routes[j] = std::max(routes_[j].selection, 0);
}

void AudioSettingsModel::moveLatency(int ms)
{
    // Disabled for ASIO, so slider moves are ignored there.
    if (!latency_.enabled)
        return;
    const int clamped = std::clamp(ms, latency_.minimum, latency_.maximum);
    showLatency(static_cast<unsigned>(clamped));
    copy_.latency = clamped;
}

void AudioSettingsModel::takeShownChoices()
{
    // What the lists show is what gets applied: a rate the device does not
    // offer, or a channel it lacks, never reaches the stream.
    if (const std::string* rate = rates_.selected()) {
        int value = 0;
        if (std::sscanf(rate->c_str(), "%d", &value) == 1)
            copy_.sampleRate = value;
    }
    // Routes are taken only when the lists were filled, that is, when a device was found.
    if (!routes_[0].entries.empty())
        for (size_t j = 0; j < routes_.size(); ++j)
            copy_.routes[j] = std::max(routes_[j].selection, 0);
}

void AudioSettingsModel::apply()
{
    takeShownChoices();
    output_.applySettings(copy_);
}

void AudioSettingsModel::accept()
{
    takeShownChoices();
    output_.applySettings(copy_);
    // openAudioStream does nothing while a stream is open, so this only opens one when none runs.
    output_.openAudioStream();
}

void AudioSettingsModel::openControlPanel()
{
    const int device = findOutputDevice(audio_, copy_.apiName, copy_.deviceName);
    if (device < 0)
        return;
    // The driver serves one client, so the stream lets go of it while its panel is open.
    output_.closeAudioStream();
    audio_.showControlPanel(device);
    output_.openAudioStream();
}

bool AudioSettingsModel::latencyTextEnabled() const
{
    // Differs as soon as any choice, or the latency rounding at initialise, changed the copy.
    return settingsEqual(copy_, state_.settings);
}

} // namespace host
