#pragma once
// What a refused second instance hands a host that cannot take none: a
// record with no inputs, no outputs, no programs and no editor, which
// plays nothing and frees itself at effClose. One such host (its VST 2
// vendor string "MusE") reads the output count of whatever a failed
// instantiation returned and ends on an empty one, losing the session's
// unsaved work; another (Qtractor) drops the track's song from its next
// save when it gets no effect. The record asks for chunks and keeps the
// one it is handed (on disk, as a refused chunk is kept: plugin/held_chunk.h),
// handing back exactly those bytes, for a song or a preset, for as long as
// it lives: the track's song stays in the session.

#include "vst2/effect_record.h"

// The host's vendor or product string is that of a host that needs the inert record.
bool hostNeedsRefusedEffect(audioMasterCallback audioMaster);
// The host's vendor string is that of a host that keeps the instances of a
// deleted track alive for its undo (MusE): the one running there may be
// the user's deleted track's.
bool hostKeepsDeletedInstances(audioMasterCallback audioMaster);
// Whether the host gives a vendor or a product string. A plug-in scanner
// names itself by neither (Qtractor's, a process apart, answers both
// empty); every host a user plays in names itself.
bool hostNamesItself(audioMasterCallback audioMaster);
// A new inert record (null when out of memory); effClose frees it.
AEffect* makeRefusedEffect(VstInt32 uniqueId);
