#pragma once
// What copies of the program that are no longer running left in the private
// temporary folder (a font, a help file, chunk folders, extracted entries, a
// usage log) and beside the files they were saving or loading (see
// model/song/temporaries_folder.h), and the copies of songs instances held
// for their hosts in the held songs folder, removed at each start; only
// what is proven abandoned goes (platform::ProcessFileOwners), whatever
// process-id namespace its process ran in. A crash's files and its usage
// log stay: they wait for the crash report (see pending_report.h).

#include <string>

namespace services {

// `folder` empty: the private temporary folder and the held songs folder.
// This process is marked alive in the folder first.
void removeLeftoverFiles(const std::string& folder = {});

} // namespace services
