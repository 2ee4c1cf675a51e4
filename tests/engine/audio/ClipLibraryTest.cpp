/*
 * Checks the library that turns recipe texts in an assets folder into clips by name, keeps them in
 * memory and can store them in a cache folder. The fixture writes a fresh temporary folder for
 * each test; a test then puts a Resources on that folder and a ClipLibrary on the Resources. The
 * library is handed pointers to its Resources and cache, so they are declared before it and
 * outlive it. Later tests go through the audio system's own library, where the queue, the kind of
 * mixer and the first play decide when a clip is made and whether it has samples.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/NullMixer.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"
#include "support/Harness.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// True for a clip without samples as well, so callers that expect silence check the length
// separately, and a false result proves that there are samples.
bool AllSilent(const AudioClip& clip) {
    auto s = clip.Samples();
    return std::all_of(s.begin(), s.end(), [](std::int16_t v) { return v == 0; });
}

// A small assets folder with two recipes.
class ClipLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array and not a pointer to a literal, because mkdtemp replaces the X
        // characters in place with the name it created.
        char pattern[] = "/tmp/tt-clips-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        Write("sounds/ButtonClick.txt", "# a short blip\nsine C6 0.05 volume 0.6\nlength 0.2\n");
        Write("sounds/Music.txt", "notes 240 : C4 E4 G4 C5\nloop 1\n");
        Write("sounds/Slow.txt", "rate 22050\nloop 1\nsine 330 1\n");
        // Not a recipe, in another folder: a name must not reach it.
        Write("levels/Decoy.txt", "sine 220 3\n");
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& relative, const std::string& text) {
        // The folders must exist before the stream opens, since opening a file doesn't create
        // them. The stream is a temporary, so the text is flushed and closed at the end of its
        // statement and the next read sees it whole. An existing file is replaced.
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }

    fs::path root;
};

TEST_F(ClipLibraryTest, SynthesisesARecipeByNameOnceAndKeepsIt) {
    LogCapture log;
    Resources resources(root);
    ClipLibrary library(&resources);
    EXPECT_FALSE(library.IsLoaded("ButtonClick"));

    AudioClipPtr click = library.Get("ButtonClick");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->Name(), "ButtonClick");
    EXPECT_DOUBLE_EQ(click->Length(), 0.2);
    EXPECT_FALSE(AllSilent(*click));
    EXPECT_TRUE(library.IsLoaded("ButtonClick"));
    EXPECT_FALSE(library.IsLoaded("Music"));  // nothing else was synthesised on the way

    // Cached: the same clip, even after the file changed.
    Write("sounds/ButtonClick.txt", "sine 440 2\n");
    // Compares pointers, not samples: the library must hand out the same clip object, not an equal
    // one.
    EXPECT_EQ(library.Get("ButtonClick"), click);
    EXPECT_EQ(library.loadedCount(), 1);
    EXPECT_EQ(log.Lines().size(), 0u) << log.All();
}

// The inode of a file: a rewrite (made aside and renamed over it) gives it a new one.
std::uintmax_t Identity(const fs::path& file) {
    // Gives 0 when the file can't be read. The caller asserts that the file exists first, so two
    // failed lookups can't pass as the same file.
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? std::uintmax_t(st.st_ino) : 0;
}

// Takes a copy, so the samples can still be compared after the library and its clip are gone.
std::vector<std::int16_t> SamplesOf(const AudioClip& clip) {
    return {clip.Samples().begin(), clip.Samples().end()};
}

TEST_F(ClipLibraryTest, ACacheFolderKeepsSynthesisedClipsAndRemakesWhatItCannotTrust) {
    Resources resources(root);
    DataFiles cache(root / "data");
    const fs::path file = root / "data" / "sound-Music.clip";
    std::vector<std::int16_t> made;
    {
        // The block ends the library's life before the next one is made. The second library then
        // has nothing in memory and must go to the cache file.
        ClipLibrary first(&resources);
        first.SetCache(&cache);
        made = SamplesOf(*first.Get("Music"));
    }
    ASSERT_TRUE(fs::exists(file));
    std::uintmax_t written = Identity(file);
    {
        LogCapture log;
        ClipLibrary second(&resources);
        second.SetCache(&cache);
        EXPECT_EQ(SamplesOf(*second.Get("Music")), made);
        // Equal samples alone wouldn't show that the cache was used, since making the clip again
        // gives the same ones. An unchanged inode shows that the file wasn't rewritten.
        EXPECT_EQ(Identity(file), written) << "read back, not made again";
        EXPECT_EQ(log.Lines().size(), 0u) << log.All();
    }
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = good, other = good;
    // Flips one bit in the middle of the file. The size stays the same, so checking the length
    // isn't enough to notice it.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x10);
    other[9] = char(other[9] ^ 1);  // made from another recipe or synthesis
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() - 100)},
        {"a sample changed", flipped},
        {"from another source", other},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each damaged file is put in the cache's place before a new library asks for the clip.
        // The library must notice, make the clip from its recipe and write a file equal to the
        // good one byte for byte, which also requires the result to be repeatable.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        ClipLibrary library(&resources);
        library.SetCache(&cache);
        EXPECT_EQ(SamplesOf(*library.Get("Music")), made);
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), good) << "replaced by a sound one";
    }
    // A clip at a rate of its own comes back at that rate.
    std::vector<std::int16_t> slow;
    {
        ClipLibrary first(&resources);
        first.SetCache(&cache);
        slow = SamplesOf(*first.Get("Slow"));
    }
    {
        ClipLibrary second(&resources);
        second.SetCache(&cache);
        AudioClipPtr read = second.Get("Slow");
        // The recipe gives 22050 samples at 22050 per second, so one second. If the rate were lost
        // and 44100 assumed, the length would come back as 0.5.
        EXPECT_EQ(read->Rate(), 22050);
        EXPECT_DOUBLE_EQ(read->Length(), 1.0);
        EXPECT_EQ(SamplesOf(*read), slow);
    }
    // Another recipe under the same name is not answered by the old clip.
    Write("sounds/Music.txt", "sine 440 0.5\n");
    ClipLibrary changed(&resources);
    changed.SetCache(&cache);
    // A library without a cache gives the reference for the new recipe. Being different from the
    // old clip wouldn't be enough to show that the new one is right.
    ClipLibrary uncached(&resources);
    std::vector<std::int16_t> now = SamplesOf(*changed.Get("Music"));
    EXPECT_NE(now, made);
    EXPECT_EQ(now, SamplesOf(*uncached.Get("Music")));
}

TEST_F(ClipLibraryTest, AMissingRecipeGivesAShortSilentClipAndOneWarning) {
    Resources resources(root);
    ClipLibrary library(&resources);
    ClipLibrary noAssets(nullptr);
    struct Case {
        ClipLibrary* library;
        std::string name;
    };
    const std::vector<Case> cases = {
        {&library, "CameraSound"},  // no such file
        {&library, "buttonclick"},  // names match with case
        {&library, "Decoy"},        // a text of another folder is no recipe
        {&library, "../levels/Decoy"}, {&library, ""}, {&noAssets, "ButtonClick"},  // no assets folder at all
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one warning belongs to this name.
        LogCapture log;
        AudioClipPtr clip = c.library->Get(c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_DOUBLE_EQ(clip->Length(), ClipLibrary::SilentLength) << c.name;
        EXPECT_TRUE(AllSilent(*clip)) << c.name;
        // The second request returns the same silent clip and, as the next check shows, logs
        // nothing more: a failed lookup is remembered like a successful one.
        EXPECT_EQ(c.library->Get(c.name), clip) << c.name;
        ASSERT_EQ(log.Lines().size(), 1u) << c.name << ": " << log.All();
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.Contains("no recipe for sound \"" + c.name + "\"")) << log.All();
    }
}

TEST_F(ClipLibraryTest, PreloadAndQueueSynthesiseAheadOfFirstUse) {
    Resources resources(root);
    ClipLibrary library(&resources);
    library.Preload({"ButtonClick"});
    EXPECT_TRUE(library.IsLoaded("ButtonClick"));
    EXPECT_FALSE(library.IsLoaded("Music"));

    // Queued names already loaded are skipped; one synthesis per call.
    library.Queue({"ButtonClick", "Music", "Music"});
    // The first call passes over ButtonClick, which is loaded, and makes Music. The repeated Music
    // is then no work either, so the second call returns false and leaves the queue empty.
    EXPECT_TRUE(library.SynthesizeNext());
    EXPECT_TRUE(library.IsLoaded("Music"));
    EXPECT_FALSE(library.SynthesizeNext());
    EXPECT_EQ(library.queuedCount(), 0);
}

TEST_F(ClipLibraryTest, TheAudioSystemsLibraryReadsTheRuntimesAssetsAndWorksTheQueueOneClipAFrame) {
    test::Harness h;
    AudioSystem& audio = h.runtime.AddSystem<AudioSystem>(h.runtime);
    Resources resources(root);
    h.runtime.SetResources(&resources);  // after the system: read at first use

    audio.clips().Queue({"Music", "ButtonClick"});
    // One frame makes one clip, in the order queued: Music first, ButtonClick a frame later. This
    // spreads the cost of synthesis over frames.
    h.Frames(1);
    EXPECT_TRUE(audio.clips().IsLoaded("Music"));
    EXPECT_FALSE(audio.clips().IsLoaded("ButtonClick"));
    h.Frames(1);
    EXPECT_TRUE(audio.clips().IsLoaded("ButtonClick"));
    EXPECT_DOUBLE_EQ(audio.clips().Get("Music")->Length(), 1.0);
    EXPECT_FALSE(h.log.Contains(LogLevel::Warning, "")) << h.Log();
}

// A mixer that only keeps time needs the clips' lengths alone; one that plays them gets their samples back.
TEST_F(ClipLibraryTest, ForAMixerThatOnlyKeepsTimeClipsKeepTheirLengthsWithoutSamples) {
    test::Harness h;
    AudioSystem& audio = h.runtime.AddSystem<AudioSystem>(h.runtime);
    Resources resources(root);
    h.runtime.SetResources(&resources);
    // The reference length comes from a separate library with no mixer involved.
    const double length = ClipLibrary(&resources).Get("Music")->Length();

    NullMixer timeOnly;
    audio.SetMixer(&timeOnly);
    AudioClipPtr kept = audio.clips().Get("Music");
    EXPECT_DOUBLE_EQ(kept->Length(), length);
    EXPECT_TRUE(kept->Samples().empty());
    // Passing null brings back the system's own mixer. That mustn't turn samples on, or a system
    // between two devices would synthesise them for nobody.
    audio.SetMixer(nullptr);
    EXPECT_TRUE(audio.clips().Get("Music")->Samples().empty()) << "the own mixer does not change it";

    // Answering true here is what tells the audio system that samples are needed; the plain
    // NullMixer above leads to clips without them.
    struct Playing : NullMixer {
        bool PlaysSamples() const override { return true; }
    } playing;
    audio.SetMixer(&playing);
    // Asked for by name again, because the clip fetched earlier has no samples to offer.
    AudioClipPtr full = audio.clips().Get("Music");
    EXPECT_DOUBLE_EQ(full->Length(), length);
    EXPECT_EQ(full->Samples().size(), full->SampleCount());
}

TEST_F(ClipLibraryTest, APlayerNamingItsClipSynthesisesItAtItsFirstPlay) {
    test::Harness h;
    AudioSystem& audio = h.runtime.AddSystem<AudioSystem>(h.runtime);
    Resources resources(root);
    h.runtime.SetResources(&resources);
    h.Scene("S", [&](Runtime& rt) {
        auto& music = rt.CreateObject("Music").AddComponent<AudioSource>();
        // A name in place of a clip: the player looks it up in the audio system's library when it
        // first plays.
        music.clipName = "Music";
        music.loop = true;
        music.playOnAwake = false;
    });
    AudioSource& music = *h.runtime.Find("Music")->GetComponent<AudioSource>();
    EXPECT_FALSE(audio.clips().IsLoaded("Music"));  // building the scene paid nothing

    music.Play();
    EXPECT_TRUE(audio.clips().IsLoaded("Music"));
    EXPECT_EQ(audio.ownMixer().PlayingClip(music.channel()), "Music");
    // Three rounds of the one-second loop.
    h.Seconds(3);
    EXPECT_TRUE(music.isPlaying());
}

}  // namespace
}  // namespace tt
