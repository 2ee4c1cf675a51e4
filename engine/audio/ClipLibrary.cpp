#include "engine/audio/ClipLibrary.h"

#include <memory>
#include <utility>

#include "engine/audio/SoundSynth.h"
#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"

namespace tt {

namespace {
// Sound names are plain file names in one folder; a separator would reach another folder.
bool PlainName(std::string_view name) {
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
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
    return SoundSynth::Synthesize(name, *text);
}

AudioClipPtr ClipLibrary::Get(std::string_view name) {
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    std::string key(name);
    AudioClipPtr clip = Load(key);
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
        if (IsLoaded(name)) continue;
        Get(name);
        return true;
    }
    return false;
}

}  // namespace tt
