/*
 * Exercises PreferenceStore on real files in a temporary folder made for each test. A store loads
 * in its constructor, so the tests prepare bytes or save with one store, then open another on the
 * same path and check values, log lines and folder entries. Where load messages matter, the
 * LogCapture has to exist before the store. Two parameterised suites separate files that yield
 * nothing from files damaged in one part, whose valid values are kept. The last tests make saving
 * fail and check that the previous file and the values in memory survive.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so comparing with known bytes also shows
// that the file is there.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a store opens the file; earlier content is replaced.
    std::ofstream(file, std::ios::binary) << bytes;
}

// n arrays inside each other.
std::string Nested(int n) {
    return std::string(std::size_t(n), '[') + std::string(std::size_t(n), ']');
}

// Names in the folder, to see that no temporary file or surprise copy is left behind.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test a temporary folder of its own and a path in it where no file exists yet. The
// parameterised suites derive from it and use the same folder and helpers.
class PreferenceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An array because mkdtemp replaces the X letters in place.
        char pattern[] = "/tmp/tt-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir / "prefs.json";
    }
    void TearDown() override {
        std::error_code ec;
        // A test may have taken write permission from the folder, and without it the entries could
        // not be removed. Errors go to ec so that cleanup does not throw.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // A file written by the store itself, for the cases that damage or guard an existing file.
    std::string SaveSample() {
        PreferenceStore store(file);
        store.SetInt("Coins", 25);
        store.SetFloat("Volume", 0.5f);
        store.SetString("Name", "Mia");
        EXPECT_TRUE(store.Save());
        return ReadAll(file);
    }

    fs::path dir;
    fs::path file;
};

TEST_F(PreferenceStoreTest, RoundTripsAllThreeTypes) {
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"neg", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
    const std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f}, {"neg", -2.5f}, {"tiny", 1e-30f}, {"big", 3.4e38f}, {"third", 1.0f / 3.0f}};
    // The entries with a NUL inside need their lengths, 10 and 3; from a bare literal they would
    // end at the NUL.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"plain", "Mia"},
        {"punctuation", "a, b; \"quoted\" and 'single' {braces} [brackets] \\ backslash"},
        {"lines", "one\ntwo\r\nthree\ttab"},
        {"utf8", "Zahnfee \xc3\xa4\xc3\xb6\xc3\xbc \xf0\x9f\xa6\xb7 \xe6\xad\xaf"},
        {"empty", ""},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"key, with \"odd\"\ncharacters \xc3\xa9", "value"},
    };
    {
        PreferenceStore store(file);
        // The prefixes keep "neg" the integer and "neg" the float apart, because a key holds one
        // type and the later set would replace the earlier.
        for (auto& [k, v] : ints) store.SetInt("i." + k, v);
        for (auto& [k, v] : floats) store.SetFloat("f." + k, v);
        for (auto& [k, v] : texts) store.SetString("t." + k, v);
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.Dirty());
    }
    LogCapture capture;
    PreferenceStore loaded(file);
    EXPECT_EQ(capture.All(), "");
    // The defaults 7 and "x" differ from the saved values, so a lost key cannot pass as a correct
    // one.
    for (auto& [k, v] : ints) EXPECT_EQ(loaded.GetInt("i." + k, 7), v) << k;
    for (auto& [k, v] : floats) EXPECT_EQ(loaded.GetFloat("f." + k, 7), v) << k;
    for (auto& [k, v] : texts) EXPECT_EQ(loaded.GetString("t." + k, "x"), v) << k;
    EXPECT_FALSE(loaded.Dirty());
}

TEST_F(PreferenceStoreTest, FileIsReadableJsonWithFormatVersion) {
    std::string text = SaveSample();
    // Compares the whole file, so layout, section order and the final line break are part of the
    // format; a change to any of them fails here.
    EXPECT_EQ(text,
              "{\n"
              "  \"format\": 1,\n"
              "  \"ints\": {\n    \"Coins\": 25\n  },\n"
              "  \"floats\": {\n    \"Volume\": 0.5\n  },\n"
              "  \"texts\": {\n    \"Name\": \"Mia\"\n  }\n"
              "}\n");
}

TEST_F(PreferenceStoreTest, KeyHasOneTypeAndWrongTypeReadsGiveTheDefault) {
    PreferenceStore store(file);
    store.SetInt("Level", 3);
    // No conversion takes place: the stored 3 does not come back as 3.0 or "3", the caller's
    // default does.
    EXPECT_EQ(store.GetFloat("Level", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("Level", "none"), "none");
    // Setting another type replaces the integer; it may not stay behind in memory or in the saved
    // file.
    store.SetString("Level", "three");
    EXPECT_EQ(store.GetInt("Level", -1), -1);
    EXPECT_EQ(store.GetString("Level"), "three");
    EXPECT_EQ(store.GetInt("Missing"), 0);
    EXPECT_EQ(store.GetFloat("Missing"), 0.0f);
    EXPECT_EQ(store.GetString("Missing"), "");
    ASSERT_TRUE(store.Save());

    PreferenceStore loaded(file);
    EXPECT_TRUE(loaded.HasKey("Level"));
    EXPECT_EQ(loaded.GetString("Level"), "three");
    EXPECT_EQ(loaded.GetInt("Level", -1), -1);
    EXPECT_EQ(ReadAll(file).find("\"Level\": 3"), std::string::npos);
}

TEST_F(PreferenceStoreTest, DirtyFollowsRealChangesAndDeletesPersist) {
    PreferenceStore store(file);
    EXPECT_FALSE(store.Dirty());
    store.SetInt("A", 1);
    store.SetInt("B", 2);
    EXPECT_TRUE(store.Dirty());
    ASSERT_TRUE(store.Save());
    // Setting the value already held and deleting an absent key are no changes, so no save is due.
    store.SetInt("A", 1);
    store.DeleteKey("Nothing");
    EXPECT_FALSE(store.Dirty());
    store.DeleteKey("A");
    EXPECT_TRUE(store.Dirty());
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(PreferenceStore(file).HasKey("A"));
    EXPECT_TRUE(PreferenceStore(file).HasKey("B"));

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("B"));
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(PreferenceStore(file).HasKey("B"));
}

TEST_F(PreferenceStoreTest, MissingFileIsAFirstStartAndSaveCreatesTheFolders) {
    fs::path nested = dir / "a" / "b" / "prefs.json";
    LogCapture capture;
    // Neither a nor b exists yet, which counts as a first start and not as damage.
    PreferenceStore store(nested);
    EXPECT_FALSE(capture.Contains(LogLevel::Warning, "")) << capture.All();
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "")) << capture.All();
    EXPECT_EQ(store.File(), nested);
    store.SetString("Name", "Tom");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(nested).GetString("Name"), "Tom");
    EXPECT_EQ(Entries(nested.parent_path()), std::vector<std::string>{"prefs.json"});
}

// One file that yields no values at all. The name becomes part of the test name, so it must be
// unique and made of letters, digits or underscores.
struct DamagedCase {
    const char* name;
    std::string bytes;
    bool truncated = false;  // instead of the bytes: a file the store wrote, cut in half
};

class PreferenceStoreDamaged : public PreferenceStoreTest,
                               public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PreferenceStoreDamaged, IsMovedAsideAndTheStoreStartsEmpty) {
    std::string bytes = GetParam().bytes;
    std::string sample = SaveSample();
    // Half of the sample's 124 bytes still holds the complete Coins entry, yet a text that breaks
    // off must yield no values.
    if (GetParam().truncated) bytes = sample.substr(0, sample.size() / 2);
    WriteAll(file, bytes);

    LogCapture capture;
    PreferenceStore store(file);
    fs::path aside = dir / "prefs.json.damaged";
    EXPECT_FALSE(store.HasKey("Coins"));
    EXPECT_FALSE(store.HasKey("Name"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, file.string())) << capture.All();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, aside.string())) << capture.All();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadAll(aside), bytes);

    store.SetInt("Coins", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file).GetInt("Coins"), 1);
    EXPECT_EQ(ReadAll(aside), bytes);
}

// NoFormat and NewerFormat hold a valid Coins of 3 that must not be read, because the sections
// count only under format 1. SectionNotObject has no valid value to keep, so it belongs here and
// not among the partly damaged files. With a bound of 32, NestedJustOverTheBound has the object
// and 32 arrays, 33 levels.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferenceStoreDamaged,
    ::testing::Values(DamagedCase{"Truncated", "", true}, DamagedCase{"EmptyFile", ""},
                      DamagedCase{"NulByte", std::string("\0", 1)},
                      DamagedCase{"Garbage", std::string("\x89PNG\r\n\x1a\n\0\xff\xfe garbage", 20)},
                      DamagedCase{"InvalidUtf8", "{\"format\": 1, \"texts\": {\"a\": \"\xff\"}}"},
                      DamagedCase{"Array", "[1, 2, 3]"}, DamagedCase{"Number", "42"},
                      DamagedCase{"NoFormat", "{\"ints\": {\"Coins\": 3}}"},
                      DamagedCase{"FormatAsText", "{\"format\": \"1\", \"ints\": {}}"},
                      DamagedCase{"FormatZero", "{\"format\": 0}"},
                      DamagedCase{"NewerFormat", "{\"format\": 2, \"ints\": {\"Coins\": 3}}"},
                      DamagedCase{"SectionNotObject", "{\"format\": 1, \"ints\": [1, 2]}"},
                      DamagedCase{"TrailingGarbage", "{\"format\": 1} {"},
                      // The file's object and the array: one level over the bound.
                      DamagedCase{"NestedJustOverTheBound",
                                  "{\"format\": " + Nested(PreferenceStore::MaxNesting) + "}"},
                      DamagedCase{"NestedHundredThousandDeep", "{\"format\":" + Nested(100000) + "}"},
                      DamagedCase{"TopLevelNestedTooDeep", Nested(PreferenceStore::MaxNesting + 1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, MovingAsideNeverOverwritesAnEarlierCopy) {
    WriteAll(dir / "prefs.json.damaged", "first");
    WriteAll(dir / "prefs.json.damaged.1", "second");
    // The first two names are taken, so the third file gets the next free number, 2.
    WriteAll(file, "third");
    LogCapture capture;
    PreferenceStore store(file);
    EXPECT_EQ(ReadAll(dir / "prefs.json.damaged"), "first");
    EXPECT_EQ(ReadAll(dir / "prefs.json.damaged.1"), "second");
    EXPECT_EQ(ReadAll(dir / "prefs.json.damaged.2"), "third");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "prefs.json.damaged.2"));
}

TEST_F(PreferenceStoreTest, WrongTypedValuesAreSkippedAndTheRestKept) {
    // The file is sound JSON and only single values are wrong. Half is no whole number, Huge
    // exceeds an int, TooBig exceeds a float, and the unknown section is passed over.
    WriteAll(file, R"({
        "format": 1,
        "ints": {"Coins": 25, "Word": "x", "Half": 2.5, "Huge": 99999999999, "Null": null, "Shared": 1},
        "floats": {"Volume": 0.25, "Whole": 3, "Text": "loud", "List": [1], "TooBig": 1e300},
        "texts": {"Name": "Mia", "Number": 5, "Shared": "again"},
        "future": {"ignored": true}
    })");
    LogCapture capture;
    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("Coins"), 25);
    EXPECT_EQ(store.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(store.GetFloat("Whole"), 3.0f);
    EXPECT_EQ(store.GetString("Name"), "Mia");
    // Shared stands in ints and in texts. The integer is kept, and the later text is skipped with
    // a warning.
    EXPECT_EQ(store.GetInt("Shared"), 1);
    for (const char* key : {"Word", "Half", "Huge", "Null", "Text", "List", "TooBig", "Number"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, std::string("\"") + key + "\"")) << key;
    }
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"Shared\""));
    // Wrong values are warnings, not damage, so the file stays where it is.
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "")) << capture.All();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.damaged"));
}

// A file damaged in one part: moved aside whole as evidence, its valid values kept and saved anew.
struct PartlyDamagedCase {
    const char* name;
    std::string bytes;
    const char* problem;  // in the log line
};

class PreferenceStorePartlyDamaged : public PreferenceStoreTest,
                                     public ::testing::WithParamInterface<PartlyDamagedCase> {};

// Loading does three things here: it moves the original aside, keeps the two texts and writes them
// to the old path at once. The second store proves the last step, since the test does not call
// Save.
TEST_P(PreferenceStorePartlyDamaged, KeepsTheValidValuesAndSavesThemAnew) {
    const std::string bytes = GetParam().bytes;
    WriteAll(file, bytes);
    {
        LogCapture capture;
        PreferenceStore store(file);
        EXPECT_EQ(store.GetString("Karakteri"), "ja,sugi,nein");
        EXPECT_EQ(store.GetString("Unlockables"), "0,0,0");
        EXPECT_TRUE(capture.Contains(LogLevel::Error, GetParam().problem)) << capture.All();
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "moved it to " + (dir / "prefs.json.damaged").string()))
            << capture.All();
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "kept 2 valid values")) << capture.All();
        EXPECT_FALSE(store.Dirty());
    }
    EXPECT_EQ(ReadAll(dir / "prefs.json.damaged"), bytes);
    LogCapture capture;
    PreferenceStore again(file);
    // Silence means the rewritten file is sound and is not moved aside again.
    EXPECT_EQ(capture.All(), "");
    EXPECT_EQ(again.GetString("Karakteri"), "ja,sugi,nein");
    EXPECT_EQ(again.GetString("Unlockables"), "0,0,0");
}

// The two values each case must rescue; "kept 2 valid values" counts them. It is a bare section
// without outer braces, so that it can stand before or after the damage.
const std::string ValidTexts = R"("texts": {"Karakteri": "ja,sugi,nein", "Unlockables": "0,0,0"})";

// The texts follow the damage in the first four cases and precede it in the last, so keeping them
// may not depend on their place. In ValueNestedTooDeep the file's object, ints and 31 arrays make
// 33 levels; UnknownSectionNestedTooDeep reaches 33 with the object and 32 arrays.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferenceStorePartlyDamaged,
    ::testing::Values(
        PartlyDamagedCase{"IntsAText", "{\"format\": 1, \"ints\": \"oops\", " + ValidTexts + "}",
                          "\"ints\" is not an object"},
        PartlyDamagedCase{"FloatsAList", "{\"format\": 1, \"floats\": [0.5], " + ValidTexts + "}",
                          "\"floats\" is not an object"},
        PartlyDamagedCase{"BothWrong", "{\"format\": 1, \"ints\": 3, \"floats\": null, " + ValidTexts + "}",
                          "\"ints\" is not an object; \"floats\" is not an object"},
        // The file's object, "ints" and the arrays: one level over the bound.
        PartlyDamagedCase{"ValueNestedTooDeep",
                          "{\"format\": 1, \"ints\": {\"Deep\": " + Nested(PreferenceStore::MaxNesting - 1) +
                              "}, " + ValidTexts + "}",
                          "nested deeper than 32 levels"},
        PartlyDamagedCase{
            "UnknownSectionNestedTooDeep",
            "{\"format\": 1, " + ValidTexts + ", \"future\": " + Nested(PreferenceStore::MaxNesting) + "}",
            "nested deeper than 32 levels"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the cases above: one object and 31 arrays make 32 levels, which pass without
// a log line even in an unknown section.
TEST_F(PreferenceStoreTest, NestingUpToTheBoundIsRead) {
    // The file's object and the arrays: exactly at the bound.
    WriteAll(file, "{\"format\": 1, \"ints\": {\"Coins\": 3}, \"future\": " +
                       Nested(PreferenceStore::MaxNesting - 1) + "}");
    LogCapture capture;
    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("Coins"), 3);
    EXPECT_EQ(capture.All(), "");
    EXPECT_FALSE(fs::exists(dir / "prefs.json.damaged"));
}

TEST_F(PreferenceStoreTest, LogLinesShowOnlyAShortPartOfUntrustedText) {
    const std::string huge(100000, 'x');
    std::string many;
    // A thousand wrong values must not become a thousand warnings: 25 lines is the limit for the
    // whole load.
    for (int i = 0; i < 1000; ++i) many += ", \"bad" + std::to_string(i) + "\": \"x\"";
    for (const std::string& bytes : {"{\"format\": \"" + huge + "\"}", "{\"format\": [\"" + huge + "\"]}",
                                     "{\"format\": 1, \"ints\": {\"" + huge + "\": \"" + huge + "\"}}",
                                     "{\"format\": 1, \"ints\": {\"Coins\": 3" + many + "}}"}) {
        WriteAll(file, bytes);
        LogCapture capture;
        PreferenceStore store(file);
        EXPECT_LE(capture.Lines().size(), 25u);
        for (auto& line : capture.Lines()) EXPECT_LT(line.text.size(), 400u) << line.text.substr(0, 400);
        std::error_code ec;
        fs::remove(dir / "prefs.json.damaged", ec);
    }
}

TEST_F(PreferenceStoreTest, ManyKeysAreSavedInByteOrderAndReadBack) {
    // At this size a save that searched the keys already written for every key took seconds.
    constexpr int N = 50000;
    auto key = [](int i) { return "k" + std::to_string(i); };
    {
        PreferenceStore store(file);
        // Inserted from the highest number down, so sorted output cannot be a leftover of the
        // insertion order.
        for (int i = N - 1; i >= 0; --i) {
            store.SetInt("i." + key(i), i);
            // Quarters are exact in a float at this size, so the comparison after loading can be
            // exact: 49999 / 4 is 12499.75.
            store.SetFloat("f." + key(i), float(i) / 4);
            store.SetString("t." + key(i), key(i));
        }
        ASSERT_TRUE(store.Save());
    }
    const std::string text = ReadAll(file);
    std::vector<std::string> written;
    for (std::size_t at = text.find("\"i."); at != std::string::npos; at = text.find("\"i.", at + 1))
        written.push_back(text.substr(at, text.find('"', at + 1) - at));
    ASSERT_EQ(written.size(), std::size_t(N));
    // Byte order, not number order: k10 comes before k2.
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
    EXPECT_LT(text.find("\"format\""), text.find("\"ints\""));
    EXPECT_LT(text.find("\"floats\""), text.find("\"texts\""));

    LogCapture capture;
    PreferenceStore loaded(file);
    EXPECT_EQ(capture.All(), "");
    for (int i = 0; i < N; i += 997) {
        EXPECT_EQ(loaded.GetInt("i." + key(i), -1), i);
        EXPECT_EQ(loaded.GetFloat("f." + key(i), -1), float(i) / 4);
        EXPECT_EQ(loaded.GetString("t." + key(i)), key(i));
    }
}

TEST_F(PreferenceStoreTest, FileOverTheSizeBoundIsMovedAside) {
    const std::string sound = "{\"format\": 1, \"ints\": {\"Coins\": 3}}";
    // The exact bound has to come first: it must leave no damaged copy, and the larger file then
    // creates one in the same folder.
    for (std::size_t size : {PreferenceStore::MaxFileBytes, PreferenceStore::MaxFileBytes + 1}) {
        // Spaces after the object are valid JSON, so the size alone decides.
        std::string bytes = sound + std::string(size - sound.size(), ' ');
        WriteAll(file, bytes);
        LogCapture capture;
        PreferenceStore store(file);
        const bool over = size > PreferenceStore::MaxFileBytes;
        EXPECT_EQ(store.GetInt("Coins"), over ? 0 : 3) << size;
        EXPECT_EQ(fs::exists(dir / "prefs.json.damaged"), over) << size;
        EXPECT_EQ(capture.Contains(LogLevel::Error, std::to_string(size) + " bytes"), over) << capture.All();
    }
}

TEST_F(PreferenceStoreTest, SaveOverTheSizeBoundIsRefusedAndKeepsThePreviousFile) {
    std::string before = SaveSample();
    PreferenceStore store(file);
    // The value alone has as many bytes as a whole file may have, so the keys and punctuation push
    // it over.
    store.SetString("Big", std::string(PreferenceStore::MaxFileBytes, 'a'));
    LogCapture capture;
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "could not save " + file.string())) << capture.All();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "more than the 4194304")) << capture.All();
    EXPECT_TRUE(store.Dirty());
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"prefs.json"});
}

TEST_F(PreferenceStoreTest, TemporariesLeftByAnInterruptedSaveAreRemovedAtStart) {
    SaveSample();
    // A leftover is recognised by the file's name, ".tmp-" and six letters or digits.
    for (const char* name : {"prefs.json.tmp-abc123", "prefs.json.tmp-Z9y8X7"})
        WriteAll(dir / name, "{\"form");
    // Not ours: other names, other lengths, a folder and a link.
    const std::vector<std::string> others = {"other.json.tmp-abc123", "prefs.json.tmp-abc12",
                                             "prefs.json.tmp-abc1234", "prefs.json.tmp-ab.123",
                                             "prefs.json.damaged"};
    for (auto& name : others) WriteAll(dir / name, "keep");
    // The folder and the link have fitting names, so only their type keeps them from being
    // removed.
    fs::create_directory(dir / "prefs.json.tmp-dir123");
    fs::create_symlink(dir / "other.json.tmp-abc123", dir / "prefs.json.tmp-lnk123");

    LogCapture capture;
    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("Coins"), 25);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "removed 2 temporary files")) << capture.All();
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {"prefs.json", "prefs.json.tmp-dir123", "prefs.json.tmp-lnk123"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir), expected);
    for (auto& name : others) EXPECT_EQ(ReadAll(dir / name), "keep") << name;
}

TEST_F(PreferenceStoreTest, UnreadableFileIsMovedAside) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    SaveSample();
    // Taking the permissions prevents reading but not renaming, which depends on the folder, so
    // the file can still be moved.
    fs::permissions(file, fs::perms::none);
    LogCapture capture;
    PreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("Coins"));
    EXPECT_TRUE(fs::exists(dir / "prefs.json.damaged"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "unreadable"));
}

// After a failed save: false, an error naming the file, values kept and still dirty, no temporary file.
void ExpectFailedSave(PreferenceStore& store, LogCapture& capture, const fs::path& folderToCheck,
                      const std::vector<std::string>& entriesBefore) {
    // Drops messages from opening the store, so the error found below belongs to the save.
    capture.Clear();
    store.SetString("Name", "Changed");
    store.SetInt("Coins", 99);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "could not save " + store.File().string()))
        << capture.All();
    EXPECT_TRUE(store.Dirty());
    EXPECT_EQ(store.GetString("Name"), "Changed");
    EXPECT_EQ(store.GetInt("Coins"), 99);
    if (!folderToCheck.empty()) {
        EXPECT_EQ(Entries(folderToCheck), entriesBefore);
    }
}

TEST_F(PreferenceStoreTest, FailedSaveWhenTheFolderIsAFile) {
    WriteAll(dir / "blocker", "not a folder");
    LogCapture capture;
    PreferenceStore store(dir / "blocker" / "prefs.json");
    ExpectFailedSave(store, capture, dir, {"blocker"});
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Not a directory")) << capture.All();
    EXPECT_EQ(ReadAll(dir / "blocker"), "not a folder");
}

TEST_F(PreferenceStoreTest, FailedSaveWhenTheStorePathIsAFolder) {
    WriteAll(file / "keep.txt", "precious");
    LogCapture capture;
    PreferenceStore store(file);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "not a regular file"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.damaged"));
    ExpectFailedSave(store, capture, dir, {"prefs.json"});
    // The temporary file can be written here; the save fails at the last step, because a file
    // cannot be renamed over a folder, and the temporary is removed again.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "renaming")) << capture.All();
    EXPECT_EQ(ReadAll(file / "keep.txt"), "precious");
}

TEST_F(PreferenceStoreTest, FailedWriteLeavesThePreviousFileAndNoTemporary) {
    // A file size limit makes the write of the temporary file fail (EFBIG), as a full disk would, even as
    // root.
    std::string before = SaveSample();
    PreferenceStore store(file);
    LogCapture capture;
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets
    // the write fail with an error.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    // Sixteen bytes are fewer than the store's text needs. Only the soft limit changes, so it can
    // be raised again without privileges.
    tight.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    ExpectFailedSave(store, capture, dir, {"prefs.json"});
    // The limit holds for the whole process, so it goes back before the second save, and the
    // signal handler follows once the tight limit is gone.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "writing temporary file")) << capture.All();
    EXPECT_EQ(ReadAll(file), before);

    // The values survived in memory, so the next save goes through.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file).GetString("Name"), "Changed");
}

TEST_F(PreferenceStoreTest, FailedSaveInAReadOnlyFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    std::string before = SaveSample();
    PreferenceStore store(file);
    // Without write permission no temporary file can be created, while the folder can still be
    // listed and entered.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture capture;
    ExpectFailedSave(store, capture, {}, {});
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(ReadAll(file), before);
}

}  // namespace
}  // namespace tt
