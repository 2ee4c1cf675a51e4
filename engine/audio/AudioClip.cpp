/*
 * Builds clips with samples or with only a length, numbering both from one atomic counter.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <utility>

namespace tt {

namespace {
std::atomic<std::uint64_t> nextClipId{1};
}

// The count comes from the member, as the parameter is already moved out.
AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int rate)
    : name(std::move(name)),
      samples(std::move(samples)),
      count(this->samples.size()),
      rate(rate),
      id(nextClipId++) {}

AudioClip::AudioClip(std::string name, std::size_t sampleCount, int rate)
    : name(std::move(name)), count(sampleCount), rate(rate), id(nextClipId++) {}

}  // namespace tt
