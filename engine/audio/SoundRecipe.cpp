/*
 * Turns recipe text into a list of timed voices plus the clip's length, wrap and rate. The reader
 * cuts the text into lines and the lines into events; each event becomes one voice or a tune of
 * them, and all of them enter the list through AddRepeated, which applies start time and repeats
 * and enforces the limits. Faults are warned about where they are found and reading goes on, so
 * one bad word costs at most its own event. Parse then settles the length and moves the result
 * out.
 */
#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/NumberText.h"

namespace tt {

namespace {

using Wave = SoundRecipe::Wave;
using Options = SoundRecipe::Options;
using Voice = SoundRecipe::Voice;

std::optional<Wave> WaveNamed(std::string_view word) {
    if (word == "sine") return Wave::Sine;
    if (word == "square") return Wave::Square;
    if (word == "triangle") return Wave::Triangle;
    if (word == "saw") return Wave::Saw;
    if (word == "noise") return Wave::Noise;
    return std::nullopt;
}

std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t from = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > from) words.push_back(text.substr(from, i - from));
    }
    return words;
}

std::optional<double> ParseNumber(std::string_view word) {
    double value = 0;
    // Infinity and NaN are refused here, so the range checks and clamps further on deal with
    // finite values only.
    if (!ReadNumber(word, value) || !std::isfinite(value)) return std::nullopt;
    return value;
}

// MIDI note number of a name such as "A4", "C#5", "eb3"; octaves 0 to 9.
std::optional<int> ParseNote(std::string_view word) {
    // Semitones above C within one octave, indexed from the letter A; that is why A and B, which
    // end the octave, come first.
    static constexpr std::array<int, 7> semitone{9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (word.size() < 2) return std::nullopt;
    char letter = char(std::tolower(static_cast<unsigned char>(word[0])));
    if (letter < 'a' || letter > 'g') return std::nullopt;
    int note = semitone[std::size_t(letter - 'a')];
    std::size_t i = 1;
    if (word[i] == '#') {
        note += 1;
        ++i;
    } else if (word[i] == 'b' && word.size() > 2) {
        note -= 1;
        ++i;
    }
    // Exactly one octave digit must remain. The size is tested first, so "C#" fails without
    // reading past its end.
    if (word.size() != i + 1 || word[i] < '0' || word[i] > '9') return std::nullopt;
    int octave = word[i] - '0';
    // Octave 4 starts at 60, so A4 is 5 * 12 + 9 = 69. A flat on C reaches into the octave below:
    // Cb4 is 59, the same as B3.
    return (octave + 1) * 12 + note;
}

std::string MaxSecondsText() {
    return std::to_string(int(SoundRecipe::MaxLength));
}

double NoteFrequency(int midi) {
    // Note 69 is 440 Hz and every 12 notes double it: C5 is 72, three semitones up, about 523.25
    // Hz.
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

// Reads a recipe into voices, warning about whatever it has to leave out.
class RecipeReader {
  public:
    explicit RecipeReader(std::string_view soundName) : soundName(soundName) {}

    void Read(std::string_view recipe) {
        std::size_t from = 0;
        // With <= an empty text or one that ends in a newline gives one last empty line, which
        // holds no events and does no harm.
        while (from <= recipe.size()) {
            std::size_t to = recipe.find('\n', from);
            if (to == std::string_view::npos) to = recipe.size();
            ++lineNumber;
            ReadLine(recipe.substr(from, to - from));
            from = to + 1;
        }
        // Later warnings are about the whole sound, not a line.
        lineNumber = 0;
    }

    // Parts are texts, joined as they are; the message names the sound, the line and the event.
    template <class... Parts>
    void Warn(const Parts&... parts) const {
        std::string text = "sound \"";
        text += soundName;
        text += '"';
        if (lineNumber > 0) text += " line " + std::to_string(lineNumber);
        text += ": ";
        (text.append(std::string_view(parts)), ...);
        // The event is empty outside ReadLine, so warnings given after Read name neither line nor
        // event.
        if (!event.empty()) {
            text += " in \"";
            text += event;
            text += '"';
        }
        Log::Warning(text);
    }

    std::vector<Voice> voices;
    // Changed only by AddRepeated, and only when an event is accepted, so it matches what is in
    // voices.
    double voiceSeconds = 0;  // how long the voices sound in all
    double fixedLength = 0;   // from "length" or "loop"; 0 when the voices decide
    bool wrap = false;
    int rate = AudioClip::SampleRate;

  private:
    void ReadLine(std::string_view line) {
        // The comment is cut off before the line is split, so a ';' inside a comment does not
        // start an event.
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line = line.substr(0, i);
                break;
            }
        }
        std::size_t from = 0;
        while (from <= line.size()) {
            std::size_t to = std::min(line.find(';', from), line.size());
            // Kept in a member because Warn quotes it and ReadNotes splits it again at its colon.
            event = line.substr(from, to - from);
            auto words = SplitWords(event);
            if (!words.empty()) ReadEvent(words);
            from = to + 1;
        }
        event = {};
    }

    void ReadEvent(std::span<const std::string_view> words) {
        std::string_view head = words[0];
        // Settings and tunes are picked out first; any other first word must be a wave name.
        if (head == "length" || head == "loop") return ReadLength(words);
        if (head == "rate") return ReadRate(words);
        if (head == "notes") return ReadNotes();
        auto wave = WaveNamed(head);
        if (!wave) return Warn("unknown event \"", head, "\"");

        Voice voice;
        voice.wave = *wave;
        // Index of the seconds word: 1 in "noise 0.5", 2 in "sine 440 0.5", as noise has no pitch.
        std::size_t next = 1;
        if (*wave != Wave::Noise) {
            if (words.size() < 2) return Warn("missing pitch");
            if (!ReadPitchSweep(words[1], voice)) return;
            next = 2;
        }
        if (words.size() <= next) return Warn("missing seconds");
        auto seconds = ParseNumber(words[next]);
        if (!seconds || *seconds <= 0)
            return Warn("seconds must be a number above 0, not \"", words[next], "\"");
        // Zero and below were refused above, so only the upper limit can act here. The seconds
        // word exists, so the subspan after it is valid and may be empty.
        voice.hold = Clamp(*seconds, 0, SoundRecipe::MaxLength, "seconds");
        ReadOptions(words.subspan(next + 1), voice.options);
        AddRepeated({voice});
    }

    void ReadLength(std::span<const std::string_view> words) {
        auto seconds = words.size() == 2 ? ParseNumber(words[1]) : std::nullopt;
        if (!seconds || *seconds <= 0) return Warn("expected one number of seconds above 0");
        // Length and wrap are set together, so the last "length" or "loop" in a recipe wins:
        // "length 4" after "loop 8" gives 4 s without folding.
        fixedLength = Clamp(*seconds, 0, SoundRecipe::MaxLength, std::string(words[0]));
        wrap = words[0] == "loop";
    }

    void ReadRate(std::span<const std::string_view> words) {
        auto hz = words.size() == 2 ? ParseNumber(words[1]) : std::nullopt;
        // An empty optional equals no number, so a missing or unreadable rate falls through to the
        // warning and the earlier rate stays.
        for (int allowed : {AudioClip::SampleRate, AudioClip::SampleRate / 2, AudioClip::SampleRate / 4})
            if (hz == allowed) {
                rate = allowed;
                return;
            }
        Warn("rate must be 44100, 22050 or 11025");
    }

    void ReadNotes() {
        std::size_t colon = event.find(':');
        if (colon == std::string_view::npos) return Warn("notes need a ':' before the first note");
        auto header = SplitWords(event.substr(0, colon));
        auto tune = SplitWords(event.substr(colon + 1));
        auto bpm = header.size() >= 2 ? ParseNumber(header[1]) : std::nullopt;
        if (!bpm || *bpm <= 0) return Warn("notes need a tempo in beats per minute");
        // Seconds per beat: 120 beats per minute gives 0.5. The clamp keeps it between 0.1 and 3
        // s.
        double beat = 60.0 / Clamp(*bpm, 20, 600, "tempo");

        Voice model;
        model.wave = Wave::Triangle;
        std::size_t next = 2;
        if (header.size() > 2) {
            // A third word that is not a wave is left in place and read as the first option, so
            // "notes 120 volume 0.3 : C4" keeps the triangle.
            if (auto wave = WaveNamed(header[2])) model.wave = *wave, next = 3;
        }
        ReadOptions(std::span(header).subspan(next), model.options);

        std::vector<Voice> tuneVoices;
        double time = 0;
        for (auto word : tune) {
            // Tested before each note, so a note that starts in time is kept even if it ends late.
            // The event's "at" is not counted yet; AddRepeated checks again with it added.
            if (time >= SoundRecipe::MaxLength) {
                Warn("the tune runs past ", MaxSecondsText(), " s and is cut");
                break;
            }
            // The length suffix covers the whole chord: in "C4+E4*2" the pitches are "C4+E4" and
            // both last two beats.
            std::size_t cut = std::min(word.find_first_of("*/"), word.size());
            double beats = 1;
            if (cut < word.size()) {
                auto factor = ParseNumber(word.substr(cut + 1));
                if (!factor || *factor <= 0 || *factor > 64) {
                    // Beats is still 1 here, so the note plays and the tune goes on.
                    Warn("bad length \"", word, "\", played as one beat");
                } else {
                    beats = word[cut] == '*' ? *factor : 1 / *factor;
                }
            }
            std::string_view pitches = word.substr(0, cut);
            if (pitches != "-") {
                std::vector<int> chord;
                bool good = !pitches.empty();
                // With <= a trailing '+' yields an empty last pitch, which fails. One bad pitch
                // drops the whole chord, since no voice is made until all are read.
                for (std::size_t from = 0; good && from <= pitches.size();) {
                    std::size_t to = std::min(pitches.find('+', from), pitches.size());
                    auto note = ParseNote(pitches.substr(from, to - from));
                    if (note) chord.push_back(*note);
                    good = note.has_value();
                    from = to + 1;
                }
                if (!good) {
                    Warn("unknown note \"", word, "\", played as a rest");
                } else {
                    // Each note of a chord becomes its own voice with the same start, hold and
                    // options.
                    for (int note : chord) {
                        Voice voice = model;
                        voice.start = time;
                        // The slowest tempo with the longest note, 3 s * 64 = 192 s, would exceed
                        // the limit and is held for 120 s instead.
                        voice.hold = std::min(beats * beat, SoundRecipe::MaxLength);
                        voice.pitchFrom = voice.pitchTo = NoteFrequency(note);
                        tuneVoices.push_back(voice);
                    }
                }
            }
            // Time moves on after rests and unreadable notes too, so the notes that follow keep
            // their place in the tune.
            time += beats * beat;
        }
        if (tune.empty()) return Warn("no notes after ':'");
        AddRepeated(tuneVoices);
    }

    // Fills the voice's pitches from "440", "A4" or "220->C5"; false (after a warning) when unreadable.
    bool ReadPitchSweep(std::string_view word, Voice& voice) {
        std::size_t arrow = word.find("->");
        // Without an arrow substr takes the whole word, and the end pitch copies the start, so the
        // tone stays level and a clamp warns once.
        auto from = ReadPitch(word.substr(0, arrow));
        auto to = arrow == std::string_view::npos ? from : ReadPitch(word.substr(arrow + 2));
        if (!from || !to) {
            Warn("bad pitch \"", word, "\"");
            return false;
        }
        voice.pitchFrom = *from;
        voice.pitchTo = *to;
        return true;
    }

    std::optional<double> ReadPitch(std::string_view word) {
        // Only pitches in Hz are clamped; a note keeps its exact frequency, such as about 16.35 Hz
        // for C0.
        if (auto note = ParseNote(word)) return NoteFrequency(*note);
        auto hz = ParseNumber(word);
        if (!hz) return std::nullopt;
        return Clamp(*hz, 20, 12000, "pitch");
    }

    void ReadOptions(std::span<const std::string_view> words, Options& options) {
        // Points at the next unread word; the lambda below shares it and moves it past the values
        // it consumes.
        std::size_t i = 0;
        // Reads the next n values as numbers into out; on failure warns and skips the option.
        auto values = [&](std::string_view option, std::span<double> out) {
            // Checks that enough words remain before any is read. A failure may leave some values
            // in out, so callers use them only when the result is true.
            bool good = i + out.size() <= words.size();
            for (std::size_t k = 0; good && k < out.size(); ++k) {
                auto value = ParseNumber(words[i + k]);
                if (value) out[k] = *value;
                good = value.has_value();
            }
            if (!good) {
                // Words up to the next known option are skipped after this, so leftover values are
                // not reported again as unknown options, and "attack volume 0.3" still sets the
                // volume.
                Warn("\"", option, "\" needs ", std::to_string(out.size()),
                     out.size() == 1 ? " number" : " numbers");
                while (i < words.size() && !IsOption(words[i])) ++i;
                return false;
            }
            i += out.size();
            return true;
        };
        // Options are applied in the order written, so a later one overrides an earlier one: "adsr
        // 0.1 0 1 0.2 attack 0.5" ends with an attack of 0.5.
        while (i < words.size()) {
            std::string_view option = words[i++];
            std::array<double, 4> v{};
            if (option == "at") {
                if (values(option, std::span(v).first(1)))
                    options.at = Clamp(v[0], 0, SoundRecipe::MaxLength, "at");
            } else if (option == "volume") {
                if (values(option, std::span(v).first(1))) options.volume = Clamp(v[0], 0, 1, "volume");
            } else if (option == "attack") {
                if (values(option, std::span(v).first(1))) options.attack = Clamp(v[0], 0, 10, "attack");
            } else if (option == "decay") {
                if (values(option, std::span(v).first(1))) options.decay = Clamp(v[0], 0, 10, "decay");
            } else if (option == "sustain") {
                if (values(option, std::span(v).first(1))) options.sustain = Clamp(v[0], 0, 1, "sustain");
            } else if (option == "release") {
                if (values(option, std::span(v).first(1))) options.release = Clamp(v[0], 0, 10, "release");
            } else if (option == "adsr") {
                if (values(option, std::span(v).first(4))) {
                    options.attack = Clamp(v[0], 0, 10, "attack");
                    options.decay = Clamp(v[1], 0, 10, "decay");
                    options.sustain = Clamp(v[2], 0, 1, "sustain");
                    options.release = Clamp(v[3], 0, 10, "release");
                }
            } else if (option == "vibrato") {
                if (values(option, std::span(v).first(2))) {
                    options.vibratoRate = Clamp(v[0], 0, 100, "vibrato rate");
                    options.vibratoDepth = Clamp(v[1], 0, 12, "vibrato depth");
                }
            } else if (option == "lowpass") {
                // The value may be a sweep such as "800->200", which is not a plain number, so it
                // is read apart from the others. An option name is not taken as the value.
                if (i < words.size() && !IsOption(words[i]))
                    ReadLowpass(words[i++], options);
                else
                    Warn("\"lowpass\" needs Hz or Hz->Hz");
            } else if (option == "repeat") {
                if (values(option, std::span(v).first(2))) {
                    // Refused before either field is set, so the event still plays once.
                    if (v[1] <= 0) {
                        Warn("repeat needs a time above 0 between starts");
                    } else {
                        // Rounded, then clamped, then converted, so the value always fits an int:
                        // 2.6 gives 3 starts, and 0.4 rounds to 0 and is raised to 1 with a
                        // warning.
                        options.repeatCount = int(Clamp(std::round(v[0]), 1, 1000, "repeat count"));
                        options.repeatEvery = Clamp(v[1], 0.001, SoundRecipe::MaxLength, "repeat time");
                    }
                }
            } else {
                Warn("unknown option \"", option, "\"");
                while (i < words.size() && !IsOption(words[i])) ++i;
            }
        }
    }

    void ReadLowpass(std::string_view word, Options& options) {
        std::size_t arrow = word.find("->");
        auto from = ParseNumber(word.substr(0, arrow));
        auto to = arrow == std::string_view::npos ? from : ParseNumber(word.substr(arrow + 2));
        // Both ends are read before either is stored, so a bad word leaves the filter settings as
        // they were.
        if (!from || !to) return Warn("\"lowpass\" needs Hz or Hz->Hz");
        // The lower limit of 20 means a recipe cannot write 0, the value that stands for no
        // filter; leaving the option out does that.
        options.lowpassFrom = Clamp(*from, 20, 20000, "lowpass");
        options.lowpassTo = Clamp(*to, 20, 20000, "lowpass");
    }

    static bool IsOption(std::string_view word) {
        // Must list every option ReadOptions handles. A name missing here would be skipped along
        // with the values of a faulty option before it.
        static constexpr std::array<std::string_view, 10> names{
            "at", "volume", "attack", "decay", "sustain", "release", "adsr", "vibrato", "lowpass", "repeat"};
        return std::find(names.begin(), names.end(), word) != names.end();
    }

    // Places the event's voices at its start time and at each of its repeats, unless that would take
    // the recipe past its voices or its synthesis budget; then the whole event is refused.
    void AddRepeated(const std::vector<Voice>& eventVoices) {
        if (eventVoices.empty()) return;
        // The voices of one event share their options, as a tune's notes are copies of one model,
        // so the first speaks for all.
        const Options& options = eventVoices.front().options;
        // Counted before any voice is added, stopping at the first repeat over a limit, so that a
        // refused event costs no more to read than the limits allow.
        bool cut = false;
        std::size_t count = voices.size();
        double cost = voiceSeconds;
        for (int k = 0; k < options.repeatCount; ++k) {
            // With "at 1 repeat 3 0.5" the event starts at 1, 1.5 and 2 s.
            double offset = options.at + k * options.repeatEvery;
            // Offsets only grow, so once one is past the limit the later repeats are too.
            if (offset >= SoundRecipe::MaxLength) {
                cut = true;
                break;
            }
            for (const Voice& voice : eventVoices) {
                if (voice.start + offset >= SoundRecipe::MaxLength) {
                    cut = true;
                    continue;
                }
                ++count;
                // A voice costs its hold and release: 0.5 s with the default release is 0.55 s,
                // and 100 repeats of it cost 55 s. A tail past the end of the clip counts in full.
                cost += voice.Sounding();
            }
            // Returning from either check leaves voices and voiceSeconds untouched, so later,
            // smaller events can still fit.
            if (count > SoundRecipe::MaxVoices)
                return Warn("event left out: over ", std::to_string(SoundRecipe::MaxVoices),
                            " voices in all");
            if (cost > SoundRecipe::MaxVoiceSeconds)
                return Warn("event left out: over ", std::to_string(int(SoundRecipe::MaxVoiceSeconds)),
                            " s of voices in all would be too costly to synthesise");
        }
        // Applies the same two time tests as the count above, so exactly the voices counted are
        // added. The two loops must be changed together.
        for (int k = 0; k < options.repeatCount; ++k) {
            double offset = options.at + k * options.repeatEvery;
            if (offset >= SoundRecipe::MaxLength) break;
            for (Voice voice : eventVoices) {
                voice.start += offset;
                if (voice.start >= SoundRecipe::MaxLength) continue;
                // Derived from the voice's place in the list, so repeats of a noise differ from
                // each other while the same recipe gives the same seeds on each reading. The odd
                // multiplier keeps the seeds of different places distinct.
                voice.seed = std::uint32_t(voices.size() * 2654435761u + 1);
                voices.push_back(voice);
            }
        }
        voiceSeconds = cost;
        if (cut) Warn("sound past ", MaxSecondsText(), " s is left out");
    }

    // Expects a finite value and low <= high. The warning shows both, such as "volume 1.5 is
    // outside 0..1, using 1".
    double Clamp(double value, double low, double high, const std::string& what) const {
        double clamped = std::clamp(value, low, high);
        if (clamped != value) {
            char text[160];
            std::snprintf(text, sizeof text, "%s %g is outside %g..%g, using %g", what.c_str(), value, low,
                          high, clamped);
            Warn(text);
        }
        return clamped;
    }

    std::string_view soundName;
    // Counts from 1 while reading; 0 means no line, and Warn then leaves it out.
    int lineNumber = 0;
    // A view into the recipe text, cleared after each line so it does not outlast that text.
    std::string_view event;
};

}  // namespace

SoundRecipe SoundRecipe::Parse(std::string_view soundName, std::string_view text) {
    RecipeReader reader(soundName);
    reader.Read(text);

    SoundRecipe recipe;
    recipe.length = reader.fixedLength;
    // Zero means no "length" or "loop" was accepted, so the latest voice end decides: a lone "sine
    // 440 0.5" gives 0.55 s with its release.
    if (recipe.length <= 0) {
        for (const Voice& voice : reader.voices) recipe.length = std::max(recipe.length, voice.End());
        // Voices start before the limit but may end after it, so the longest one can still push
        // the length over. A fixed length was clamped when it was read.
        if (recipe.length > MaxLength) {
            reader.Warn("sound is cut at ", MaxSecondsText(), " s");
            recipe.length = MaxLength;
        }
    }
    // Only a warning: the recipe is still returned without voices, its length 0 unless one was
    // given.
    if (reader.voices.empty()) reader.Warn("nothing to play");
    // Moved only after the length and the warning above have used the voices.
    recipe.voices = std::move(reader.voices);
    recipe.wrap = reader.wrap;
    recipe.rate = reader.rate;
    return recipe;
}

}  // namespace tt
