#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tt {

// A finished sound: mono signed 16-bit samples, at the output's 44100 Hz unless the clip has a lower
// rate of its own (long music is kept at half the rate: half the memory and synthesis). 16-bit is
// what the output device takes, so a backend converts nothing but the channel count and rate; it
// also halves the memory of float.
class AudioClip {
  public:
    static constexpr int SampleRate = 44100;

    AudioClip(std::string name, std::vector<std::int16_t> samples, int rate = SampleRate);
    // A clip that keeps only its length, for a mixer that only keeps time.
    AudioClip(std::string name, std::size_t sampleCount, int rate = SampleRate);

    const std::string& Name() const { return name; }
    std::span<const std::int16_t> Samples() const { return samples; }
    std::size_t SampleCount() const { return count; }
    // Samples per second of this clip.
    int Rate() const { return rate; }
    double Length() const { return double(count) / rate; }
    // Unique per clip for the life of the process; backends key their converted copies on it.
    std::uint64_t Id() const { return id; }

  private:
    std::string name;
    std::vector<std::int16_t> samples;
    std::size_t count;
    int rate;
    std::uint64_t id;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace tt
