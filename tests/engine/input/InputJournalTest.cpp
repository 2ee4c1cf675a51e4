/*
 * Records a scripted run to a temporary journal file, loads it back and replays it, then gives the
 * reader and writer damaged, missing and awkward input. Events go from a scripted pointer or a
 * direct push into InputSystem, which hands them to the recorder; on replay the loaded entries
 * take the place of live input. Trace turns what a behaviour sees into one string, so comparing
 * two strings compares two runs. The fixture makes a fresh folder for each test and deletes it
 * afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/input/InputJournal.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "support/Harness.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// Writes what the game would act on: presses and releases with their places, the back key, the
// pointer's movement and a random draw per press (so the seed matters too).
class Trace : public Behaviour<Trace> {
  public:
    std::string* out = nullptr;
    void Update() override {
        const Input& in = Input::Current();
        // The stream rounds to six significant digits, so this text cannot prove that positions
        // survive exactly; the round-trip test compares the loaded floats for that.
        auto at = [&] {
            std::ostringstream s;
            s << "(" << in.mousePosition().x << "," << in.mousePosition().y << ")";
            return s.str();
        };
        if (in.GetMouseButtonDown(0))
            *out += "down" + at() + "#" + std::to_string(runtime().random().Range(0, 1000)) + " ";
        if (in.GetAxis("Mouse X") != 0) *out += "dx" + std::to_string(in.GetAxis("Mouse X")) + " ";
        if (in.GetMouseButtonUp(0)) *out += "up" + at() + " ";
        if (in.GetKeyDown(Key::Back)) *out += "back ";
    }
};

class Journal : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tt-journal-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    static void TraceScene(test::Harness& h, std::string& out) {
        h.Scene("S", [&](Runtime& rt) { rt.CreateObject("Trace").AddComponent<Trace>().out = &out; });
    }
    fs::path dir;
};

TEST_F(Journal, RecordedRunReplaysToTheSameStateAtTheSameFrames) {
    const fs::path file = dir / "run.journal";
    std::string recorded;
    {
        test::Harness h(42);
        auto& system = h.runtime.AddSystem<InputSystem>();
        // The writer gets the seed the harness runs on. The replay builds its harness from the
        // journal's seed and would draw other numbers if the two differed.
        JournalWriter writer(file, 42, "2024-05-01 09:30");
        ASSERT_TRUE(writer.ok());
        system.SetRecorder(&writer);
        TraceScene(h, recorded);
        ScriptedPointer pointer(system);
        pointer.Wait(3);
        pointer.Drag({100.25f, 200.5f}, {333.3333f, 250.1f}, 4);
        pointer.Key(Key::Back);
        pointer.Tap({1.0f / 3.0f, 719.99f});
        h.Frames(pointer.queuedFrames() + 2);
        InputEvent pause;
        pause.type = InputEvent::Type::AppPause;
        system.Push(pause);
        h.Frames(1);
    }
    // Guards the final comparison: without it, two runs that saw nothing would match as empty
    // strings.
    ASSERT_NE(recorded.find("down(100.25,200.5)"), std::string::npos) << recorded;

    auto journal = JournalReader::Load(file);
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(journal->seed, 42u);
    EXPECT_EQ(journal->startDate, "2024-05-01 09:30");
    EXPECT_TRUE(journal->error.empty());
    // One press, four drag moves, one release, key down and up, tap down and up, and the pause
    // make 11 entries. So index 4 is the drag's fourth move and index 9 the tap's release.
    ASSERT_EQ(journal->entries.size(), 1u + 4 + 1 + 2 + 2 + 1);
    EXPECT_EQ(journal->entries.front().frame, 4);  // after three empty frames
    EXPECT_EQ(journal->EventsAt(4).size(), 1u);
    EXPECT_TRUE(journal->EventsAt(3).empty());
    const auto& last = journal->entries[4].event;  // the drag's last move, exactly as delivered
    EXPECT_EQ(last.type, InputEvent::Type::PointerMove);
    EXPECT_EQ(last.position, glm::vec2(333.3333f, 250.1f));
    EXPECT_EQ(journal->entries[9].event.position.x, 1.0f / 3.0f);
    EXPECT_EQ(journal->entries.back().event.type, InputEvent::Type::AppPause);

    std::string replayed;
    test::Harness h(journal->seed);
    auto& system = h.runtime.AddSystem<InputSystem>();
    HeadlessBackend backend;  // live input must not mix into a replay
    system.SetBackend(&backend);
    InputEvent stray;
    stray.type = InputEvent::Type::PointerDown;
    backend.Push(stray);
    TraceScene(h, replayed);
    // Read before the move below gives the entries away.
    long lastFrame = journal->entries.back().frame;
    system.StartReplay(std::move(*journal));
    // Stops one frame short of the pause, the last entry, to show that the replay finishes on that
    // frame and not earlier.
    h.Frames(int(lastFrame) - 1);
    EXPECT_FALSE(system.replayFinished());
    h.Frames(1);
    EXPECT_TRUE(system.replayFinished());
    EXPECT_TRUE(h.runtime.applicationPaused());
    EXPECT_EQ(replayed, recorded);
}

TEST_F(Journal, DamagedLineIsReportedAndTheReplayStopsThere) {
    const std::string good =
        "toothtown-input 1 seed=7 start=today\n"
        "2 down 0 10 20\n"
        "3 up 0 10 20\n";
    // A day at 60 frames a second is 86400 * 60 = 5184000 frames, so 5184001 is just past it.
    // 9223372036854775807 still fits a signed 64-bit number and fails on that limit, while
    // 99999999999999999999 does not fit and is refused as a number.
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"4 jump 0 1 2", "unknown event 'jump'"},
        {"x down 0 1 2", "'x' is not a frame number"},
        {"4 down 0 1", "'down' takes 3 values, not 2"},
        {"4 down 0 1 nan", "bad position"},
        {"4 keydown escape", "unknown key 'escape'"},
        {"4 quit now", "'quit' takes 0 values, not 1"},
        {"1 down 0 1 2", "frame 1 comes after frame 3"},
        {"4", "expected a frame number and an event"},
        // Frames no run reaches: a replay would wait for them forever.
        {"9223372036854775807 up 0 1 2", "frame 9223372036854775807 is past a day of frames"},
        {"5184001 quit", "frame 5184001 is past a day of frames"},
        {"99999999999999999999 quit", "'99999999999999999999' is not a frame number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const fs::path file = dir / "bad.journal";
        // The press at frame 5 is valid in itself; it would show up if the reader skipped the bad
        // line and went on.
        Write(file, good + c.line + "\n5 down 0 30 40\n");
        LogCapture log;
        auto journal = JournalReader::Load(file);
        ASSERT_TRUE(journal.has_value());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "line 4: " + std::string(c.reason))) << log.All();
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string())) << log.All();
        EXPECT_EQ(journal->entries.size(), 2u);  // what came before the damage still plays

        test::Harness h(journal->seed);
        auto& system = h.runtime.AddSystem<InputSystem>();
        system.StartReplay(std::move(*journal));
        // Frame 2 presses and frame 3 releases; the three frames after that go past frame 5, where
        // the dropped press would have come.
        h.Frames(2);
        EXPECT_TRUE(system.input().GetMouseButtonDown(0));
        h.Frames(1);
        EXPECT_TRUE(system.input().GetMouseButtonUp(0));
        EXPECT_TRUE(system.replayFinished());
        h.Frames(3);
        EXPECT_FALSE(system.input().GetMouseButton(0));  // the line after the damage never plays
    }
}

TEST_F(Journal, UnreadableFileOrHeaderGivesNoJournal) {
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        const char* logged;
    } cases[] = {
        {"missing", nullptr, "cannot be read"},
        {"empty", "", "is empty"},
        {"foreign", "hello world\n1 down 0 1 1\n", "line 1: not an input journal header"},
        {"bad seed", "toothtown-input 1 seed=abc start=x\n", "line 1: not an input journal header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / (std::string(c.name) + ".journal");
        if (c.text) Write(file, c.text);
        LogCapture log;
        EXPECT_FALSE(JournalReader::Load(file).has_value());
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << log.All();
    }
}

// The date is free text on the header line, so a line break in it would push the rest onto a line
// of its own. Each break character becomes one space, so a carriage return with a newline reads
// back as two. The key event shows that the line after the header still parses.
TEST_F(Journal, StartDateCannotTearTheHeader) {
    using namespace std::string_literals;
    struct Case {
        std::string written, read;
    } cases[] = {
        {"1.5.2024\n12:00", "1.5.2024 12:00"},
        {"1.5.2024\r\n12:00", "1.5.2024  12:00"},
        {"1.5.2024\0 12:00"s, "1.5.2024\0 12:00"s},  // kept whole, not cut at the NUL
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        const fs::path file = dir / "date.journal";
        {
            JournalWriter writer(file, 9, c.written);
            InputEvent e;
            e.type = InputEvent::Type::KeyDown;
            e.key = Key::Back;
            writer.Record(3, e);
        }
        auto journal = JournalReader::Load(file);
        ASSERT_TRUE(journal.has_value());
        EXPECT_EQ(journal->startDate, c.read);
        ASSERT_EQ(journal->entries.size(), 1u);
        EXPECT_EQ(journal->entries[0].frame, 3);
        EXPECT_EQ(journal->entries[0].event.key, Key::Back);
    }
}

// The parent folders do not exist, so opening fails. The writer reports that through ok() and the
// log instead of throwing, and a later Record must not crash.
TEST_F(Journal, WriterThatCannotOpenItsFileSaysSo) {
    LogCapture log;
    JournalWriter writer(dir / "no" / "such" / "folder" / "run.journal", 1, "now");
    EXPECT_FALSE(writer.ok());
    writer.Record(1, InputEvent{});  // harmless
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be written")) << log.All();
}

}  // namespace
}  // namespace tt
