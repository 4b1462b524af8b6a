// The module's instruments, synthesised from scratch as 8-bit signed PCM.
//
// Pitched samples are tuned so that one cycle spans a whole number of samples: played at a
// period the waveform then repeats exactly, and a loop over whole cycles has no seam. The pitch
// each sample gives at its base note is in its comment.
#pragma once

#include "mod.h"

namespace modgen {

// Drums, each played at its own fixed note.
Sample make_kick();            // at C-3
Sample make_snare();           // at C-3
Sample make_clap();            // at C-3
Sample make_tom();             // at C-3 (high), lower notes for the lower toms
Sample make_hihat(bool open);  // at B-3
Sample make_crash();           // at B-3

// Pitched instruments: the note names the real pitch an octave or two higher, as written.
Sample make_bass();           // C-2 sounds C2 (65 Hz): one 128-sample cycle
Sample make_lead();           // C-2 sounds C4: 32-sample cycle, pulse width swept across the loop
Sample make_chip();           // C-2 sounds C4: a plucked pulse for 0xy chords
Sample make_pad(bool minor);  // C-2 sounds a C4 triad of detuned saws
Sample make_bell();           // C-2 sounds C4, one-shot

}  // namespace modgen
