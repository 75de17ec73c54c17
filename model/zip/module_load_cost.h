#pragma once
// What reading a module archive's song will hold in memory at its peaks,
// weighed from the archive's directory before anything is inflated (but the
// first bytes of each sample entry, which say how its audio is stored), so
// that a song the machine cannot hold, or could not hand back, is refused
// before it is read.

#include "model/song/song_cost.h"

class ZipArchive;

// Held: the song's cells, about its document's text, and for each sample
// slot the largest of what an entry of its name gives (its audio as floats,
// or its stored bytes when it is not inflated): every record counts, those
// that share one stream each. Read beside it: the document as text, and the
// largest sample entry before it is taken apart. Handed back beside it: the
// module file a save writes of it, each slot's entry deflated again (no
// more than it inflates to) or stored as it came, and the document. What
// the archive's reads may inflate is then held within what is held and read.
TesselSongCost moduleLoadCost(ZipArchive& archive);
