#pragma once
// Zip archives held in memory for the chunk tests, through minizip and
// files in a scratch folder.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The named entry of a zip given as bytes; empty when missing.
std::string zipEntryOf(const std::string& zipBytes, const char* entryName);
// Every entry of a zip given as bytes, inflated, in the zip's order; empty
// when the zip cannot be read whole.
std::vector<std::pair<std::string, std::string>> zipEntriesOf(const std::string& zipBytes);
// A zip of the entries (name, content) in order, as bytes.
std::string zipOfEntries(const std::vector<std::pair<std::string, std::string>>& entries);
// The entries, then one more of `zeros` zero bytes whose deflated stream is
// built from one repeated piece, so that a small zip can hold a huge entry.
std::string zipWithZeroEntry(const std::vector<std::pair<std::string, std::string>>& entries, const char* name,
                             uint64_t zeros);
// The entries, then one more made of `copies` times the mebibyte `mebibyte`,
// deflated once: the zip holds that entry at the ratio of one copy.
std::string zipWithRepeatedEntry(const std::vector<std::pair<std::string, std::string>>& entries, const char* name,
                                 const std::string& mebibyte, uint64_t copies);
// The entries, each carrying an extra field of `fieldBytes` (at most 65535)
// made of empty four-byte headers, in the directory and in its local header.
std::string zipWithExtraFields(const std::vector<std::pair<std::string, std::string>>& entries, size_t fieldBytes);
// The zip with the compressed bytes of the named entry overwritten in their
// middle, so that the entry no longer inflates.
std::string zipWithDamagedEntry(const std::string& zipBytes, const char* entryName);
// The named entry as the zip stores it: method, checksum, inflated size and
// compressed bytes in one string; empty when missing.
std::string zipStoredEntryOf(const std::string& zipBytes, const char* entryName);
// The zip with the method of the first entry of that name changed in both
// its headers, its bytes left as they are: an entry as a writer using that
// method would store it, for a reader that does not inflate it.
std::string zipWithMethod(const std::string& zipBytes, const char* entryName, uint16_t method);
// What a raw copy of the first entry of that name must keep, read from the
// zip's bytes without minizip (which opens no method but its own): version
// needed, flags, method, checksum and sizes of its local header and its
// directory record, then its stored bytes; empty when missing.
std::string zipRawEntryOf(const std::string& zipBytes, const char* entryName);
// A module zip whose sample records 0 .. records - 1 all name one local
// header: one deflate stream of `wav`, read once for every record.
std::string zipWithSharedSampleStream(int records, const std::string& wav);
// The zip with the named entry's sizes, in its directory record and its local
// header, declared as 0xFFFFFFFF without a zip64 field: the inflated size
// always, the stored size too when `storedToo`.
std::string zipWithSizesUnknown(const std::string& zipBytes, const char* entryName, bool storedToo);
// The zip with the checksum of the first entry of that name changed in both
// its headers, its bytes left as they are: an entry that inflates whole and
// fails only its checksum.
std::string zipWithWrongChecksum(const std::string& zipBytes, const char* entryName);
// A zip of one entry, as bytes.
std::string zipOfOneEntry(const char* entryName, const std::string& content);
// A module zip of one sample of `wav` and its document, and `records` more
// directory records without names, all naming the sample's stream: the
// directory of a large chunk, everything else of a small song.
std::string zipWithNamelessRecords(uint64_t records, const std::string& wav);
// A module zip whose `records` records all name "Sample 000.wav" and one
// deflate stream of a 16-bit WAV of `mebibytes` MiB (silence after its
// header), under a wrong checksum when `damaged`; its document names the
// sample `namings` times. A reader that tries every record, or resolves
// every naming, inflates the whole stream each time.
std::string zipWithSharedWavStream(int records, uint64_t mebibytes, bool damaged, int namings = 1);
// A module zip of `count` samples of `wav` whose sample entries keep their
// sizes (and their local header's offset) in zip64 fields.
std::string zipWithZip64Samples(int count, const std::string& wav);
// The entries written as files and zipped by the zip program with `options`
// (e.g. "-fz", zip64 records forced); empty when it failed.
std::string zipMadeByZipTool(const std::vector<std::pair<std::string, std::string>>& entries,
                             const std::string& options);
