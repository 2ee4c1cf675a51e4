#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace tt {

class DataFiles;
class Resources;

// Clips by name, synthesised from the recipe `sounds/<Name>.txt` of the assets folder the first time
// a name is asked for, then kept. A name without a recipe gets one warning and a short silent clip,
// so a player set up with it still plays (and reports playing) for that moment; Get never answers null.
//
// Synthesis is lazy because a long music loop takes tens of milliseconds: start-up pays only for what
// it preloads, and the rest is paid at first use or spread over frames through the queue. With a cache
// folder, each synthesised clip is also kept there, with the recipe and synthesis it came from, so later
// starts read it back instead; a cached clip that is damaged or from another recipe or synthesis is made
// afresh and replaced.
class ClipLibrary {
  public:
    static constexpr double SilentLength = 0.1;  // seconds of the stand-in for a missing recipe

    // Standalone, over a fixed assets folder (null: every name is missing).
    explicit ClipLibrary(const Resources* resources);
    // Asks for the assets folder each time a recipe is read, so the owner may set it up later.
    explicit ClipLibrary(std::function<const Resources*()> resources);

    // Raised whenever the synthesis changes what a recipe sounds like, or the cached form changes, so
    // older cached clips are not used.
    static constexpr std::uint32_t SynthesisVersion = 2;

    // Where synthesised clips are kept (null: nowhere); it must outlive the library.
    void SetCache(DataFiles* files) { cache = files; }
    // Off, clips loaded from then on keep only their length (a mixer that only keeps time plays them);
    // switched on again, clips kept so are forgotten, to be loaded again with their samples.
    void SetKeepSamples(bool keep);

    AudioClipPtr Get(std::string_view name);
    bool IsLoaded(std::string_view name) const { return clips.find(name) != clips.end(); }
    int loadedCount() const { return int(clips.size()); }

    // Synthesises every name now, for start-up.
    void Preload(const std::vector<std::string>& names);
    // Remembers names to synthesise later, one per SynthesizeNext call.
    void Queue(const std::vector<std::string>& names);
    // Synthesises the next queued name that is not loaded yet; false when there was none.
    bool SynthesizeNext();
    int queuedCount() const { return int(queue.size()); }

    // Forgets every clip (players keep the ones they hold).
    void Clear() { clips.clear(); }

  private:
    AudioClipPtr Load(const std::string& name) const;

    std::function<const Resources*()> resources;
    DataFiles* cache = nullptr;
    bool keepSamples = true;
    bool lengthsOnly = false;  // some clip kept keeps only its length
    std::map<std::string, AudioClipPtr, std::less<>> clips;
    std::deque<std::string> queue;
};

}  // namespace tt
