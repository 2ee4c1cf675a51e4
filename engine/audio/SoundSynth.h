#pragma once
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace tt {

// Builds clips from short text recipes, so the game ships no recorded sound files.
//
// A recipe is one event per line; ';' also separates events. A word that starts with '#' begins a
// comment that runs to the end of the line (so "C#5" is a note, "# bell" a comment).
// Every event is a voice, or a run of voices; all of them are mixed, each from its own start time.
//
//   <wave> <pitch> <seconds> [options]       a tone; wave is sine, square, triangle or saw;
//                                            pitch is Hz (440) or a note (A4, C#5, Eb3);
//                                            "<pitch>-><pitch>" sweeps while the tone is held
//   noise <seconds> [options]                white noise, shaped with lowpass
//   notes <bpm> [wave] [options] : <notes>   a tune, triangle unless a wave is named; each note is
//                                            one beat: C5 one beat, C5*2 two, C5/2 half, - a rest,
//                                            C4+E4+G4 a chord (suffixes go last: C4+E4+G4*2)
//   length <seconds>                         the clip is exactly this long (cut or padded)
//   loop <seconds>                           exactly this long, and sound running past the end
//                                            is folded onto the start so the clip loops seamlessly
//
// Options, in any order, apply to every voice of their event:
//   at <s>                  start time (0)
//   volume <0..1>           (0.5); layered voices add up and the limiter keeps the sum soft
//   attack <s> decay <s> sustain <0..1> release <s>    envelope (0.01 0 1 0.05)
//   adsr <a> <d> <s> <r>    the four at once
//   vibrato <Hz> <semitones>
//   lowpass <Hz>            or <Hz>-><Hz> to sweep it while held; softens square, saw and noise
//   repeat <count> <s>      plays the event count times in all, one start every s seconds
//
// Seconds of a tone or note are the time it is held; its release follows, so it sounds for held
// time + release. Attack and release never go below a few milliseconds, which keeps every edge free
// of clicks. Clips are at most MaxLength seconds long.
//
// A faulty event or option is logged as a warning naming the sound and the line and is left out;
// out-of-range values are clamped with a warning. Everything valid still plays. Equal recipes give
// equal clips (noise is seeded from the recipe's layout, not the clock).
class SoundSynth {
  public:
    static constexpr double MaxLength = 60.0;

    static AudioClipPtr Synthesize(std::string_view name, std::string_view recipe);
};

}  // namespace tt
