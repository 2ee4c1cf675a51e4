#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace tt {

// A sound as its text recipe describes it: voices placed in time and the clip's length. SoundSynth
// turns it into samples.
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
//   rate <Hz>                                samples per second: 44100 (the output's), 22050 or
//                                            11025; a lower rate costs less to synthesise and keep,
//                                            for long music with nothing above a quarter of it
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
// Synthesis costs a sample for every voice and every second it sounds, so a recipe holds at most
// MaxVoices voices sounding MaxVoiceSeconds in all. An event that would go past either is refused
// as a whole, with a warning naming its line; the events before and after it still play.
//
// A faulty event or option is logged as a warning naming the sound and the line and is left out;
// out-of-range values are clamped with a warning. Everything valid still plays. Equal recipes give
// equal voices (noise is seeded from the recipe's layout, not the clock).
struct SoundRecipe {
    static constexpr double MaxLength = 120.0;
    // The most synthesis one recipe may cost: the game's longest music sounds about 700 s in all.
    static constexpr double MaxVoiceSeconds = 1200.0;
    static constexpr std::size_t MaxVoices = 2000;
    // Floors that keep every voice edge free of clicks.
    static constexpr double MinAttack = 0.002;
    static constexpr double MinRelease = 0.005;

    enum class Wave { Sine, Square, Triangle, Saw, Noise };

    struct Options {
        double at = 0;
        double volume = 0.5;
        double attack = 0.01, decay = 0, sustain = 1, release = 0.05;
        double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
        double lowpassFrom = 0, lowpassTo = 0;     // Hz; 0 leaves the voice unfiltered
        int repeatCount = 1;
        double repeatEvery = 0;

        bool operator==(const Options&) const = default;
    };

    struct Voice {
        Wave wave = Wave::Sine;
        double start = 0;                   // seconds into the clip, below MaxLength
        double hold = 0;                    // seconds held before the release
        double pitchFrom = 0, pitchTo = 0;  // Hz; 0 for noise
        Options options;
        std::uint32_t seed = 1;

        // Seconds it sounds: held, then released.
        double Sounding() const { return hold + std::max(options.release, MinRelease); }
        double End() const { return start + Sounding(); }
        bool operator==(const Voice&) const = default;
    };

    std::vector<Voice> voices;
    // Seconds, at most MaxLength: from "length" or "loop", else up to the end of the last voice.
    double length = 0;
    // Set by "loop": sound past the end is folded onto the start.
    bool wrap = false;
    // Samples per second, from "rate".
    int rate = AudioClip::SampleRate;

    bool operator==(const SoundRecipe&) const = default;

    // Reads a recipe, warning under the sound's name about whatever it leaves out or cuts.
    static SoundRecipe Parse(std::string_view soundName, std::string_view text);
};

}  // namespace tt
