#pragma once
// ALSA's own error output, which it writes to standard error unless told
// otherwise, goes to the Host's log (standard output, "HOST> " lines). While
// the sound devices are looked for, ALSA complains of every device its
// configuration names and the machine lacks (some sixty lines without a
// sound card): those are counted and told in one line; what it says later,
// when a stream opens or plays, is logged line by line.

namespace host {

// Installs the handler; messages are held and counted until the probe ends.
void beginAlsaProbe();
// Logs how many messages the probe gave (the first of them) and logs later
// ones as they come.
void endAlsaProbe();
// Gives ALSA its own output back.
void restoreAlsaMessages();

} // namespace host
