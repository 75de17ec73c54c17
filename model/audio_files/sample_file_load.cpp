// Loading a sample slot from a WAV, zipped sample, FLAC or Ogg Vorbis file.

#include "model/zip/zip_archive.h"
#include "model/file_kind.h"
#include "model/markup/markup.h"
#include "model/sample/sample.h"
#include "model/audio_files/sample_file_support.h"
#include "model/audio_files/wav_loop_info.h"
#include "model/audio_files/wav_reader.h"

#include <memory>

unsigned TesselSample::loadFile(const std::string& path, int kind)
{
    // `kSampleNone` asks for the kind to be found from the path.
    if (kind == kSampleNone)
        kind = sampleFileKind(path);
    unsigned result = kFileWrongKind;
    switch (kind) {
    case kSampleWav:
        result = loadWav(path);
        break;
    case kSampleZip:
        result = loadZip(path, 0);
        break;
    case kSampleFlac:
    case kSampleOgg: {
        bool damaged = false;
        bool tooLong = false;
        // When decoding fails, `tooLong` tells a file that is too long from one that cannot be
        // read.
        if (!(kind == kSampleFlac ? loadFlac(path, &damaged, &tooLong) : loadOgg(path, &damaged, &tooLong)))
            return tooLong ? kFileTooLong : kFileUnreadable;
        setName(namePart(path).c_str());
        result = damaged ? kFileDamaged : kFileLoaded;
        break;
    }
    default:
        break;
    }
    // Wrong kind, nothing found, too long and unreadable return here, before the loop bounds are
    // touched.
    if (result != kFileLoaded && result != kFileDamaged)
        return result;
    // An end of 0 counts as unset and is given the sample's length; a damaged load gets the same.
    if (loop.end == 0)
        loop.setEnd(length);
    if (sustain.end == 0)
        sustain.setEnd(length);
    return result;
}

unsigned TesselSample::loadWav(const std::string& path)
{
    // Float WAV files (tag 3, plain or extensible) are refused here although
    // the reader takes them inside module files.
    if (wavFormatTag(path) > 2)
        return kFileWrongKind;
    // Known from the header, before the file is read whole.
    if (wavFileFrames(path) > kMaxFileFrames)
        return kFileTooLong;
    TesselWavLoopInfo info;
    if (!readWavFile(path, &info))
        return kFileUnreadable;
    setName(namePart(path).c_str());
    info.applyTo(*this);
    return kFileLoaded;
}

unsigned TesselSample::loadZip(const std::string& path, int n)
{
    ZipArchive archive;
    TesselMemoryFile buffer;
    if (!loadZippedDocument(archive, path, "Sample.xml", buffer))
        return kFileNothingFound;
    int seen = 0;
    TesselElement element;
    while (readElement(buffer, element)) {
        // `seen` counts only sample elements, because `||` skips the increment for others; with n
        // = 1 the first sample is passed over (seen 0 to 1) and the second is loaded.
        if (!element.is("sample", "sa", kElementOpen | kElementSelf) || seen++ != n)
            continue;
        // Read into a separate sample so that a failed or too-long read returns before `assign`
        // and leaves this slot unchanged.
        auto loaded = std::make_unique<TesselSample>();
        if (!loaded->readXml(buffer, &archive, element))
            return kFileNothingFound;
        if (loaded->unreadTooLong)
            return kFileTooLong;
        assign(*loaded);
        return kFileLoaded;
    }
    return kFileNothingFound;
}
