#pragma once
// What a refused second instance hands a host that cannot take none: a
// record with no inputs, no outputs, no programs and no editor, which does
// nothing and frees itself at effClose. One such host (its VST 2 vendor
// string "MusE") reads the output count of whatever a failed instantiation
// returned and ends on an empty one, losing the session's unsaved work.

#include "vst2/effect_record.h"

// The host's vendor string is that of a host that needs the inert record.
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
