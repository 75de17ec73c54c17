#pragma once
// How large a song may grow and still go back to a host whole: VST 2 hands a
// plug-in's chunk over with its size in a signed 32-bit count, so a chunk
// over 2 GiB cannot be handed over at all. The samples' audio is what makes a
// song large; the chunk stores it once, beside a document that is small.

#include <cstdint>
#include <string>

class TesselModule;

constexpr uint64_t kLargestHostChunk = 0x7FFFFFFFu;

// The bytes of audio the song's chunk stores: every slot's frames at its bit
// depth, and the entries kept unread as they were stored. Reads the song as
// its editor does (the caller is its only writer, or holds the song lock).
uint64_t songAudioBytes(const TesselModule& song);
// Whether a song of that much audio cannot go back to a host.
bool tooLargeForHost(uint64_t audioBytes);
// The box that says so, for a song of that much audio.
std::string tooLargeForHostMessage(uint64_t audioBytes);
