#pragma once
// What reading a module archive's song will hold in memory at its peak,
// weighed from the archive's directory before anything is inflated (but the
// first bytes of each sample entry, which say how its audio is stored), so
// that a song the machine cannot hold is refused before it is read.

#include <cstdint>

class ZipArchive;

// The document as text and as the song it builds; for each sample slot, the
// largest of what an entry of its name gives (its audio as floats, or its
// stored bytes when it is not inflated): every record counts, those that
// share one stream each; and the largest sample entry as read before it is
// taken apart. What the archive's reads may inflate is then held within it.
uint64_t moduleLoadCost(ZipArchive& archive);
