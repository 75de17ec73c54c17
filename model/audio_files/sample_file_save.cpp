// Saving a sample slot as a WAV file or a zipped sample.

#include "model/audio_files/sample_file_support.h"
#include "model/sample/sample.h"
#include "model/song/temporaries_folder.h"

#include <cerrno>

namespace {

constexpr char kWavTemporary[] = "~qrblsav.tmp";

} // namespace

platform::FileSave TesselSample::saveFile(const std::string& path, int index) const
{
    if (!endsWithNoCase(path, "wav"))
        return saveZip(path, index);
    errno = 0;
    const TemporariesFolder temporaries(path);
    const std::string temporary = temporaries.file(kWavTemporary);
    if (temporary.empty() || !writeWav(temporary) || !replaceWith(temporary, temporaries.target()))
        return platform::fileNotSaved(path, errno);
    return platform::fileSaved();
}

platform::FileSave TesselSample::saveZip(const std::string& path, int index) const
{
    // The element's index names the audio entry; one outside the table would
    // be read back without its audio.
    const int slot = (index >= 0 && index < kSamples) ? index : 0;
    return saveZippedDocument(zipTarget(path), "Sample.xml", [&](TesselMarkupWriter& writer, const std::string& archive) {
        writeXml(slot, writer, archive, true);
    });
}
