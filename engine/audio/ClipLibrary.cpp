/*
 * Turns sound names into clips and keeps each result, so a name is loaded once while it stays in
 * the map. Get asks Load on a miss; Load reads the recipe text, tries the disk cache if there is
 * one, and otherwise synthesises the sound and writes it back. Queue and SynthesizeNext spread the
 * same work over several calls. A missing or unreadable recipe gives a silent clip instead of
 * null, so callers need no check for it.
 */
#include "engine/audio/ClipLibrary.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/audio/SoundSynth.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"

namespace tt {

namespace {
// Sound names are plain file names in one folder; a separator would reach another folder.
bool PlainName(std::string_view name) {
    // The length 3 is given because the set itself holds a zero character, where a plain literal
    // would end.
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// A cached clip: a tag, the fingerprint of what it was made from, the sample rate, the sample count,
// the samples (16-bit, little-endian) and a fingerprint of them.
constexpr char CacheTag[8] = {'T', 'T', 'C', 'L', 'I', 'P', '\n', '\0'};
constexpr std::size_t CacheHeader = sizeof CacheTag + 8 + 4 + 4;

// Passing an earlier result as h continues that hash, so several pieces can be chained into one
// fingerprint.
std::uint64_t Fingerprint(const std::uint8_t* bytes, std::size_t size,
                          std::uint64_t h = 1469598103934665603u) {
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211u;
    return h;
}

// The synthesis version and output rate are hashed ahead of the recipe, so changing any of the
// three makes older cache entries mismatch.
std::uint64_t SourceFingerprint(std::string_view recipe) {
    std::uint32_t version[2] = {ClipLibrary::SynthesisVersion, std::uint32_t(AudioClip::SampleRate)};
    std::uint64_t h = Fingerprint(reinterpret_cast<const std::uint8_t*>(version), sizeof version);
    return Fingerprint(reinterpret_cast<const std::uint8_t*>(recipe.data()), recipe.size(), h);
}

// Lowest byte first on any machine: 0x0102 in two bytes is written as 02 01. Take reads the same
// order.
void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

std::uint64_t Take(const std::uint8_t* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t(in[i]) << (8 * i);
    return value;
}

std::vector<std::uint8_t> Encode(const AudioClip& clip, std::uint64_t source) {
    std::vector<std::uint8_t> out(CacheTag, CacheTag + sizeof CacheTag);
    Put(out, source, 8);
    Put(out, std::uint32_t(clip.Rate()), 4);
    Put(out, clip.SampleCount(), 4);
    for (std::int16_t sample : clip.Samples()) Put(out, std::uint16_t(sample), 2);
    // Covers the samples only, and is computed before its own eight bytes are appended.
    Put(out, Fingerprint(out.data() + CacheHeader, out.size() - CacheHeader), 8);
    return out;
}

// Null unless the bytes are a whole clip made from `source`.
AudioClipPtr Decode(const std::string& name, const std::vector<std::uint8_t>& in, std::uint64_t source) {
    // The size test comes first because the reads after it need the full header: 24 bytes plus the
    // 8 of the closing fingerprint.
    if (in.size() < CacheHeader + 8 || !std::equal(CacheTag, CacheTag + sizeof CacheTag, in.begin()) ||
        Take(in.data() + sizeof CacheTag, 8) != source)
        return nullptr;
    const auto rate = int(Take(in.data() + sizeof CacheTag + 8, 4));
    std::uint64_t count = Take(in.data() + sizeof CacheTag + 12, 4);
    // The exact size is checked before hashing, so a wrong count cannot lead past the end. Three
    // samples need 24 + 6 + 8 = 38 bytes.
    if (rate <= 0 || rate > AudioClip::SampleRate || in.size() != CacheHeader + count * 2 + 8 ||
        Take(in.data() + in.size() - 8, 8) != Fingerprint(in.data() + CacheHeader, std::size_t(count) * 2))
        return nullptr;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(std::uint16_t(Take(in.data() + CacheHeader + i * 2, 2)));
    return std::make_shared<const AudioClip>(name, std::move(samples), rate);
}

AudioClipPtr Silent(const std::string& name) {
    return std::make_shared<const AudioClip>(
        name, std::vector<std::int16_t>(std::size_t(ClipLibrary::SilentLength * AudioClip::SampleRate), 0));
}
}  // namespace

ClipLibrary::ClipLibrary(const Resources* fixed) : resources([fixed] { return fixed; }) {}

ClipLibrary::ClipLibrary(std::function<const Resources*()> source) : resources(std::move(source)) {}

AudioClipPtr ClipLibrary::Load(const std::string& name) const {
    const Resources* res = resources ? resources() : nullptr;
    const std::string file = "sounds/" + name + ".txt";
    if (!PlainName(name) || !res || !res->Exists(file)) {
        Log::Warning("ClipLibrary: no recipe for sound \"" + name + "\" (" + file + "); it plays silence");
        return Silent(name);
    }
    // Resources names what went wrong when the file cannot be read.
    auto text = res->LoadText("sounds/" + name);
    if (!text) return Silent(name);
    if (!cache) return SoundSynth::Synthesize(name, *text);
    const std::string cached = "sound-" + name + ".clip";
    std::uint64_t source = SourceFingerprint(*text);
    // An entry that fails to decode falls through to synthesis and is then overwritten.
    if (auto bytes = cache->ReadBytes(cached))
        if (AudioClipPtr clip = Decode(name, *bytes, source)) return clip;
    AudioClipPtr clip = SoundSynth::Synthesize(name, *text);
    cache->WriteBytes(cached, Encode(*clip, source));  // a failure is logged and costs only the next start
    return clip;
}

void ClipLibrary::SetKeepSamples(bool keep) {
    keepSamples = keep;
    // Clips already reduced to a length cannot get their samples back, so the library is emptied
    // and they load again on request. Clips that players still hold stay as they are.
    if (keep && lengthsOnly) {
        Clear();
        lengthsOnly = false;
    }
}

AudioClipPtr ClipLibrary::Get(std::string_view name) {
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    std::string key(name);
    AudioClipPtr clip = Load(key);
    // The clip is made in full first, as its length is known only then. An empty clip has nothing
    // to drop and leaves the flag alone.
    if (!keepSamples && clip->SampleCount() > 0) {
        clip = std::make_shared<const AudioClip>(clip->Name(), clip->SampleCount(), clip->Rate());
        lengthsOnly = true;
    }
    clips.emplace(std::move(key), clip);
    return clip;
}

void ClipLibrary::Preload(const std::vector<std::string>& names) {
    for (const std::string& name : names) Get(name);
}

void ClipLibrary::Queue(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (!IsLoaded(name)) queue.push_back(name);
}

bool ClipLibrary::SynthesizeNext() {
    while (!queue.empty()) {
        std::string name = std::move(queue.front());
        queue.pop_front();
        // A name queued twice, or loaded by Get in the meantime, is skipped without using up this
        // call's one clip.
        if (IsLoaded(name)) continue;
        Get(name);
        return true;
    }
    return false;
}

}  // namespace tt
