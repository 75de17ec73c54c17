#pragma once
// A sample slot's audio as the "Sample %.3d.wav" entry of a module zip:
// written into the entry as it is made, read from the module's open archive.

#include <string>

class TesselSample;
class ZipArchive;
class ZipWriter;

std::string sampleEntryName(int slot);
// The slot's audio, else the entry it keeps unread; false when it has
// neither or the entry could not be added.
bool storeSampleAudio(const TesselSample& sample, ZipWriter& archive, int slot);
// The same into the zip at `zipPath`, appended to or created.
bool storeSampleAudio(const TesselSample& sample, const std::string& zipPath, int slot);
// False, and the sample left without audio, when no entry of the slot's name
// reads; the first is then kept in the slot as it was stored, whatever its
// method. Of several entries of the name, the first that reads wins.
bool loadSampleAudio(TesselSample& sample, ZipArchive& archive, int slot);
