#pragma once
// The samples of a loaded song whose audio entry could not be read (see
// TesselSample::unreadAudio), as the user is told of them.

#include <string>

class TesselModule;

// The slots as the sample list numbers them ("02, 17"): every sample whose
// audio was not read, and of those the ones whose entry could not even be
// kept as stored (its bytes lie nowhere in the file), which no save carries.
struct TesselUnreadSamples {
    std::string numbers;
    std::string lost;
    std::string tooLong;   // those longer than a slot holds, which were not damaged
};

// Empty numbers when every sample was read. Caller holds the song lock.
TesselUnreadSamples unreadSamples(const TesselModule& song);
// " Samples not read: 02, 17." for the end of a status line that begins with
// `before`; when the list would not fit the line, how many (" 12 samples not
// read."), which the box then names. Empty for none.
std::string unreadSamplesStatus(const std::string& numbers, const std::string& before);
// The message box's text: which samples, which of them are longer than a
// slot holds, that those kept go back as they came, and which are lost.
std::string unreadSamplesMessage(const TesselUnreadSamples& unread);
