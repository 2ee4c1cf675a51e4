#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace tt {

namespace {

constexpr int Rate = AudioClip::SampleRate;
constexpr double TwoPi = 2 * std::numbers::pi;
// Floors that keep every voice edge free of clicks.
constexpr double MinAttack = 0.002;
constexpr double MinRelease = 0.005;
// Pitch, filter and envelope are recomputed every this many samples (under a millisecond), often
// enough for any sweep or vibrato.
constexpr int ControlBlock = 32;
// The limiter keeps the mix at or below this level, ramping its gain down over LimiterAttack ahead
// of a peak and back up over LimiterRelease after it.
constexpr float LimiterCeiling = 0.9f;
constexpr double LimiterHold = 0.001;
constexpr double LimiterAttack = 0.005;
constexpr double LimiterRelease = 0.12;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Options {
    double at = 0;
    double volume = 0.5;
    double attack = 0.01, decay = 0, sustain = 1, release = 0.05;
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    double lowpassFrom = 0, lowpassTo = 0;     // Hz; 0 leaves the voice unfiltered
    int repeatCount = 1;
    double repeatEvery = 0;
};

struct Voice {
    Wave wave = Wave::Sine;
    double start = 0;  // seconds into the clip
    double hold = 0;   // seconds held before the release
    double pitchFrom = 0, pitchTo = 0;
    Options options;
    std::uint32_t seed = 1;

    double End() const { return start + hold + std::max(options.release, MinRelease); }
};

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
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// MIDI note number of a name such as "A4", "C#5", "eb3"; octaves 0 to 9.
std::optional<int> ParseNote(std::string_view word) {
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
    if (word.size() != i + 1 || word[i] < '0' || word[i] > '9') return std::nullopt;
    int octave = word[i] - '0';
    return (octave + 1) * 12 + note;
}

std::string MaxSecondsText() {
    return std::to_string(int(SoundSynth::MaxLength));
}

double NoteFrequency(int midi) {
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

// Reads a recipe into voices, warning about whatever it has to leave out.
class RecipeReader {
  public:
    explicit RecipeReader(std::string_view soundName) : soundName(soundName) {}

    void Read(std::string_view recipe) {
        std::size_t from = 0;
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
        if (!event.empty()) {
            text += " in \"";
            text += event;
            text += '"';
        }
        Log::Warning(text);
    }

    std::vector<Voice> voices;
    double fixedLength = 0;  // from "length" or "loop"; 0 when the voices decide
    bool wrap = false;

  private:
    void ReadLine(std::string_view line) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line = line.substr(0, i);
                break;
            }
        }
        std::size_t from = 0;
        while (from <= line.size()) {
            std::size_t to = std::min(line.find(';', from), line.size());
            event = line.substr(from, to - from);
            auto words = SplitWords(event);
            if (!words.empty()) ReadEvent(words);
            from = to + 1;
        }
        event = {};
    }

    void ReadEvent(std::span<const std::string_view> words) {
        std::string_view head = words[0];
        if (head == "length" || head == "loop") return ReadLength(words);
        if (head == "notes") return ReadNotes();
        auto wave = WaveNamed(head);
        if (!wave) return Warn("unknown event \"", head, "\"");

        Voice voice;
        voice.wave = *wave;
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
        voice.hold = Clamp(*seconds, 0, SoundSynth::MaxLength, "seconds");
        ReadOptions(words.subspan(next + 1), voice.options);
        AddRepeated({voice});
    }

    void ReadLength(std::span<const std::string_view> words) {
        auto seconds = words.size() == 2 ? ParseNumber(words[1]) : std::nullopt;
        if (!seconds || *seconds <= 0) return Warn("expected one number of seconds above 0");
        fixedLength = Clamp(*seconds, 0, SoundSynth::MaxLength, std::string(words[0]));
        wrap = words[0] == "loop";
    }

    void ReadNotes() {
        std::size_t colon = event.find(':');
        if (colon == std::string_view::npos) return Warn("notes need a ':' before the first note");
        auto header = SplitWords(event.substr(0, colon));
        auto tune = SplitWords(event.substr(colon + 1));
        auto bpm = header.size() >= 2 ? ParseNumber(header[1]) : std::nullopt;
        if (!bpm || *bpm <= 0) return Warn("notes need a tempo in beats per minute");
        double beat = 60.0 / Clamp(*bpm, 20, 600, "tempo");

        Voice model;
        model.wave = Wave::Triangle;
        std::size_t next = 2;
        if (header.size() > 2) {
            if (auto wave = WaveNamed(header[2])) model.wave = *wave, next = 3;
        }
        ReadOptions(std::span(header).subspan(next), model.options);

        std::vector<Voice> tuneVoices;
        double time = 0;
        for (auto word : tune) {
            if (time >= SoundSynth::MaxLength) {
                Warn("the tune runs past ", MaxSecondsText(), " s and is cut");
                break;
            }
            std::size_t cut = std::min(word.find_first_of("*/"), word.size());
            double beats = 1;
            if (cut < word.size()) {
                auto factor = ParseNumber(word.substr(cut + 1));
                if (!factor || *factor <= 0 || *factor > 64) {
                    Warn("bad length \"", word, "\", played as one beat");
                } else {
                    beats = word[cut] == '*' ? *factor : 1 / *factor;
                }
            }
            std::string_view pitches = word.substr(0, cut);
            if (pitches != "-") {
                std::vector<int> chord;
                bool good = !pitches.empty();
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
                    for (int note : chord) {
                        Voice voice = model;
                        voice.start = time;
                        voice.hold = std::min(beats * beat, SoundSynth::MaxLength);
                        voice.pitchFrom = voice.pitchTo = NoteFrequency(note);
                        tuneVoices.push_back(voice);
                    }
                }
            }
            time += beats * beat;
        }
        if (tune.empty()) return Warn("no notes after ':'");
        AddRepeated(tuneVoices);
    }

    // Fills the voice's pitches from "440", "A4" or "220->C5"; false (after a warning) when unreadable.
    bool ReadPitchSweep(std::string_view word, Voice& voice) {
        std::size_t arrow = word.find("->");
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
        if (auto note = ParseNote(word)) return NoteFrequency(*note);
        auto hz = ParseNumber(word);
        if (!hz) return std::nullopt;
        return Clamp(*hz, 20, 12000, "pitch");
    }

    void ReadOptions(std::span<const std::string_view> words, Options& options) {
        std::size_t i = 0;
        // Reads the next n values as numbers into out; on failure warns and skips the option.
        auto values = [&](std::string_view option, std::span<double> out) {
            bool good = i + out.size() <= words.size();
            for (std::size_t k = 0; good && k < out.size(); ++k) {
                auto value = ParseNumber(words[i + k]);
                if (value) out[k] = *value;
                good = value.has_value();
            }
            if (!good) {
                Warn("\"", option, "\" needs ", std::to_string(out.size()),
                     out.size() == 1 ? " number" : " numbers");
                while (i < words.size() && !IsOption(words[i])) ++i;
                return false;
            }
            i += out.size();
            return true;
        };
        while (i < words.size()) {
            std::string_view option = words[i++];
            std::array<double, 4> v{};
            if (option == "at") {
                if (values(option, std::span(v).first(1)))
                    options.at = Clamp(v[0], 0, SoundSynth::MaxLength, "at");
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
                if (i < words.size() && !IsOption(words[i]))
                    ReadLowpass(words[i++], options);
                else
                    Warn("\"lowpass\" needs Hz or Hz->Hz");
            } else if (option == "repeat") {
                if (values(option, std::span(v).first(2))) {
                    if (v[1] <= 0) {
                        Warn("repeat needs a time above 0 between starts");
                    } else {
                        options.repeatCount = int(Clamp(std::round(v[0]), 1, 1000, "repeat count"));
                        options.repeatEvery = Clamp(v[1], 0.001, SoundSynth::MaxLength, "repeat time");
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
        if (!from || !to) return Warn("\"lowpass\" needs Hz or Hz->Hz");
        options.lowpassFrom = Clamp(*from, 20, 20000, "lowpass");
        options.lowpassTo = Clamp(*to, 20, 20000, "lowpass");
    }

    static bool IsOption(std::string_view word) {
        static constexpr std::array<std::string_view, 10> names{
            "at", "volume", "attack", "decay", "sustain", "release", "adsr", "vibrato", "lowpass", "repeat"};
        return std::find(names.begin(), names.end(), word) != names.end();
    }

    // Places the event's voices at its start time and at each of its repeats.
    void AddRepeated(const std::vector<Voice>& eventVoices) {
        if (eventVoices.empty()) return;
        const Options& options = eventVoices.front().options;
        bool cut = false;
        for (int k = 0; k < options.repeatCount; ++k) {
            double offset = options.at + k * options.repeatEvery;
            for (Voice voice : eventVoices) {
                voice.start += offset;
                if (voice.start >= SoundSynth::MaxLength) {
                    cut = true;
                    continue;
                }
                voice.seed = std::uint32_t(voices.size() * 2654435761u + 1);
                voices.push_back(voice);
            }
        }
        if (cut) Warn("sound past ", MaxSecondsText(), " s is left out");
    }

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
    int lineNumber = 0;
    std::string_view event;
};

// Oscillator phase is a 32-bit fraction of a cycle that wraps by itself, so no sample pays for a
// wrap test; its resolution (about 1e-5 Hz) is far below hearing.
using Phase = std::uint32_t;
constexpr double PhaseScale = 4294967296.0;  // one cycle
constexpr float PhaseToUnit = float(1 / PhaseScale);

// One period of a sine, with a guard entry for interpolation.
constexpr int SineBits = 12;
const std::array<float, (1 << SineBits) + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, (1 << SineBits) + 1> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = float(std::sin(TwoPi * double(i) / (1 << SineBits)));
        return t;
    }();
    return table;
}

float SineAt(Phase phase) {
    const auto& table = SineTable();
    Phase i = phase >> (32 - SineBits);
    float frac = float(phase & ((1u << (32 - SineBits)) - 1)) * float(1.0 / (1u << (32 - SineBits)));
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// Smooths the step of a square or saw over one sample, so high notes do not fold back into shrill
// tones below them. p and dt are fractions of a cycle.
float Blep(float p, float dt) {
    if (p < dt) {
        float t = p / dt;
        return t + t - t * t - 1;
    }
    if (p > 1 - dt) {
        float t = (p - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

float EnvelopeHeld(const Options& o, double attack, double t) {
    if (t < attack) return float(t / attack);
    t -= attack;
    if (t < o.decay) return float(1 - (1 - o.sustain) * t / o.decay);
    return float(o.sustain);
}

// A voice's oscillator. Fills a block at a time, with the wave chosen once per block rather than
// once per sample.
struct Oscillator {
    Wave wave;
    Phase phase = 0;
    std::uint32_t noise;

    // step is the pitch in cycles per sample.
    void Fill(std::span<float> out, double step) {
        const auto increment = Phase(std::min(step, 0.5) * PhaseScale);
        const auto dt = float(increment) * PhaseToUnit;
        switch (wave) {
            case Wave::Sine:
                return Run(out, increment, [](Phase p) { return SineAt(p); });
            case Wave::Triangle:
                return Run(out, increment, [](Phase p) {
                    float u =
                        float(p + (1u << 30)) * PhaseToUnit;  // a quarter ahead: starts at 0 like the sine
                    return 1 - 4 * std::abs(u - 0.5f);
                });
            case Wave::Saw:
                return Run(out, increment, [dt](Phase p) {
                    float u = float(p) * PhaseToUnit;
                    return 2 * u - 1 - Blep(u, dt);
                });
            case Wave::Square:
                return Run(out, increment, [dt](Phase p) {
                    float u = float(p) * PhaseToUnit;
                    float half = float(p + (1u << 31)) * PhaseToUnit;
                    return (p < (1u << 31) ? 1.0f : -1.0f) + Blep(u, dt) - Blep(half, dt);
                });
            case Wave::Noise:
                for (float& x : out) {
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                    x = float(noise) / 2147483648.0f - 1;
                }
                return;
        }
    }

    template <class Shape>
    void Run(std::span<float> out, Phase increment, Shape shape) {
        for (float& x : out) {
            x = shape(phase);
            phase += increment;
        }
    }
};

void Render(const Voice& voice, std::span<float> mix, bool wrap) {
    const Options& o = voice.options;
    const double attack = std::max(o.attack, MinAttack);
    const double release = std::max(o.release, MinRelease);
    const auto size = std::int64_t(mix.size());
    const auto startSample = std::int64_t(std::llround(voice.start * Rate));
    auto count = std::int64_t(std::ceil((voice.hold + release) * Rate));
    if (!wrap) count = std::min(count, size - startSample);
    if (count <= 0 || size == 0) return;

    const float heldLevel = EnvelopeHeld(o, attack, voice.hold);
    const auto level = [&](std::int64_t sample) {
        double t = double(sample) / Rate;
        float envelope = t < voice.hold ? EnvelopeHeld(o, attack, t)
                                        : heldLevel * float(std::max(0.0, 1 - (t - voice.hold) / release));
        return envelope * float(o.volume);
    };
    const double pitchOctaves = voice.pitchFrom > 0 ? std::log2(voice.pitchTo / voice.pitchFrom) : 0;
    const bool filtered = o.lowpassFrom > 0;
    const double cutoffOctaves = filtered ? std::log2(o.lowpassTo / o.lowpassFrom) : 0;

    const bool pitchMoves = pitchOctaves != 0 || o.vibratoDepth > 0;
    const bool cutoffMoves = cutoffOctaves != 0;
    const auto lowpassCoefficient = [](double cutoff) {
        return float(1 - std::exp(-TwoPi * std::min(cutoff, Rate * 0.45) / Rate));
    };

    Oscillator oscillator{voice.wave, 0, voice.seed | 1};
    double step = voice.pitchFrom / Rate;
    float coefficient = filtered ? lowpassCoefficient(o.lowpassFrom) : 1;
    float low1 = 0, low2 = 0;
    float gain = level(0);
    std::int64_t at = startSample % size;
    std::array<float, ControlBlock> buffer;

    // Pitch, filter and envelope move at control rate; the envelope is interpolated in between.
    for (std::int64_t block = 0; block < count && at >= 0; block += ControlBlock) {
        const auto n = std::size_t(std::min<std::int64_t>(ControlBlock, count - block));
        const double t = double(block) / Rate;
        const double held = voice.hold > 0 ? std::min(t / voice.hold, 1.0) : 1.0;
        if (pitchMoves) {
            double octaves = pitchOctaves * held;
            if (o.vibratoDepth > 0) octaves += o.vibratoDepth / 12 * std::sin(TwoPi * o.vibratoRate * t);
            step = voice.pitchFrom * std::exp2(octaves) / Rate;
        }
        if (cutoffMoves) coefficient = lowpassCoefficient(o.lowpassFrom * std::exp2(cutoffOctaves * held));
        auto samples = std::span(buffer).first(n);
        oscillator.Fill(samples, step);

        const float gainEnd = level(block + std::int64_t(n));
        const float gainStep = (gainEnd - gain) / float(n);
        for (float x : samples) {
            if (filtered) {
                low1 += coefficient * (x - low1);
                low2 += coefficient * (low1 - low2);
                x = low2;
            }
            mix[std::size_t(at)] += x * gain;
            gain += gainStep;
            if (++at == size) {
                at = wrap ? 0 : -1;
                if (at < 0) break;
            }
        }
        gain = gainEnd;
    }
}

// Keeps the mix under the ceiling without a hard edge. The gain each sample needs is held at its
// lowest over a short window, so a peak is scaled as a whole rather than flattened, then eased so it
// falls gradually before the peak and recovers gradually after it. Quiet mixes pass untouched.
// A loop is treated as a circle, so its seam gets the same smooth gain as everywhere else.
void Limit(std::span<float> mix, bool wrap) {
    float peak = 0;
    for (float x : mix) peak = std::max(peak, std::abs(x));
    if (peak <= LimiterCeiling) return;

    // The gain each sample needs, padded by the hold on both sides (around the circle for a loop).
    const std::size_t n = mix.size();
    const auto hold = std::size_t(LimiterHold * Rate);
    const std::size_t width = 2 * hold + 1;
    std::vector<float> needed(n + 2 * hold, 1.0f);
    for (std::size_t k = 0; k < needed.size(); ++k) {
        std::size_t j = k - hold;  // the sample at k; wraps below zero on purpose
        if (k < hold || j >= n) {
            if (!wrap) continue;
            j = (k + n * (hold / n + 1) - hold) % n;
        }
        float level = std::abs(mix[j]);
        if (level > LimiterCeiling) needed[k] = LimiterCeiling / level;
    }
    // Lowest over each window of width samples, in linear time: minima running backwards and
    // forwards inside fixed blocks of that width; one of each covers any window. The forward minima
    // overwrite the needed gains, the result overwrites the backward ones.
    std::vector<float> gain(needed.size());
    for (std::size_t from = 0; from < needed.size(); from += width) {
        std::size_t to = std::min(from + width, needed.size());
        gain[to - 1] = needed[to - 1];
        for (std::size_t k = to - 1; k-- > from;) gain[k] = std::min(gain[k + 1], needed[k]);
        for (std::size_t k = from + 1; k < to; ++k) needed[k] = std::min(needed[k - 1], needed[k]);
    }
    for (std::size_t i = 0; i < n; ++i) gain[i] = std::min(gain[i], needed[i + width - 1]);
    gain.resize(n);

    // Ramps: the gain may fall by `fall` and rise by `rise` per sample at most. Around a loop a ramp
    // may cross the seam; it is carried on from the other end until it meets what is already lower.
    const auto fall = float(1 / (LimiterAttack * Rate));
    const auto rise = float(1 / (LimiterRelease * Rate));
    for (std::size_t i = n - 1; i-- > 0;) gain[i] = std::min(gain[i], gain[i + 1] + fall);
    for (std::size_t i = n; wrap && i-- > 0;) {
        float limit = gain[(i + 1) % n] + fall;
        if (gain[i] <= limit) break;
        gain[i] = limit;
    }
    for (std::size_t i = 1; i < n; ++i) gain[i] = std::min(gain[i], gain[i - 1] + rise);
    for (std::size_t i = 0; wrap && i < n; ++i) {
        float limit = gain[(i + n - 1) % n] + rise;
        if (gain[i] <= limit) break;
        gain[i] = limit;
    }
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] *= gain[i];
}

}  // namespace

AudioClipPtr SoundSynth::Synthesize(std::string_view name, std::string_view recipe) {
    RecipeReader reader(name);
    reader.Read(recipe);

    double length = reader.fixedLength;
    if (length <= 0) {
        for (const Voice& voice : reader.voices) length = std::max(length, voice.End());
        if (length > MaxLength) {
            reader.Warn("sound is cut at ", MaxSecondsText(), " s");
            length = MaxLength;
        }
    }
    if (reader.voices.empty()) reader.Warn("nothing to play");

    std::vector<float> mix(std::size_t(std::llround(length * Rate)));
    for (const Voice& voice : reader.voices) Render(voice, mix, reader.wrap);
    Limit(mix, reader.wrap);

    std::vector<std::int16_t> samples(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        samples[i] = std::int16_t(std::lrint(std::clamp(mix[i], -1.0f, 1.0f) * 32767));
    return std::make_shared<const AudioClip>(std::string(name), std::move(samples));
}

}  // namespace tt
