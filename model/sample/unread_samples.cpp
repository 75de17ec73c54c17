/*
 * Gathers the sample slots whose audio entry was left unread and turns them into the status-line
 * tail and the message-box text. unreadSamples walks the slots once, adding each flagged slot's
 * number to up to three comma-separated lists. The two text builders then read only those strings,
 * comparing whole lists to choose their wording.
 */
#include "model/sample/unread_samples.h"

#include "model/song/module.h"
#include "model/zip/zip_archive.h"
#include "model/audio_files/wav_reader.h"
#include "platform/status_text.h"

#include <cstdio>

namespace {

void addNumber(std::string& numbers, size_t slot)
{
    char number[8];
    // Slot 0 prints as "01" and slot 16 as "17": numbers count from 1 with at least two digits, as
    // the sample list shows them.
    std::snprintf(number, sizeof number, "%.2d", static_cast<int>(slot + 1));
    // The separator goes only before the second and later numbers, giving "02, 17".
    numbers += (numbers.empty() ? "" : ", ") + std::string(number);
}

} // namespace

TesselUnreadSamples unreadSamples(const TesselModule& song)
{
    TesselUnreadSamples unread;
    for (size_t slot = 0; slot < song.samples.size(); ++slot) {
        const auto& entry = song.samples[slot].unreadAudio;
        if (!entry)
            continue;
        // tooLong and lost only ever receive slots also added to numbers, so either string equals
        // numbers exactly when every unread slot is in it.
        addNumber(unread.numbers, slot);
        if (song.samples[slot].unreadTooLong)
            addNumber(unread.tooLong, slot);
        if (!entry->kept)
            addNumber(unread.lost, slot);
    }
    return unread;
}

std::string unreadSamplesStatus(const std::string& numbers, const std::string& before)
{
    if (numbers.empty())
        return {};
    const std::string listed = " Samples not read: " + numbers + ".";
    // The full list is used only when it still fits the status line after `before`; otherwise only
    // a count is given.
    if (before.size() + listed.size() < platform::kStatusTextSize)
        return listed;
    // Each comma separates two numbers, so "02, 17, 31" has two commas and counts three.
    size_t count = 1;
    for (size_t comma = numbers.find(','); comma != std::string::npos; comma = numbers.find(',', comma + 1))
        ++count;
    return " " + std::to_string(count) + " samples not read.";
}

std::string unreadSamplesMessage(const TesselUnreadSamples& unread)
{
    std::string text = "The audio of these samples could not be read: " + unread.numbers + ".\n";
    if (!unread.tooLong.empty())
        text += (unread.tooLong == unread.numbers ? std::string("They are") : "Of them, " + unread.tooLong + " are") +
                " longer than a sample can be (the limit is " + sampleFrameLimitText() + " frames).\n";
    if (unread.lost.empty())
        return text + "The song keeps them as they were in the file until you replace or delete them.";
    if (unread.lost == unread.numbers)
        return text + "Their audio could not be found in the file: saving the song leaves it out.";
    return text + "The song keeps them as they were in the file until you replace or delete them, but for " +
           unread.lost + ": their audio could not be found in the file, and saving the song leaves it out.";
}
