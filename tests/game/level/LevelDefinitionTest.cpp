#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"
#include "game/level/LevelDefinition.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

const fs::path FixtureFolder = fs::path(TT_SOURCE_ASSETS).parent_path() / "tests/game/fixtures/levels";

// An assets folder holding one fixture as the game's "Levels" resource.
class LevelFile {
  public:
    explicit LevelFile(const char* fixture) {
        static int serial = 0;
        root = fs::temp_directory_path() /
               ("tt-levels-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(root / "levels");
        if (fixture) fs::copy_file(FixtureFolder / fixture, root / "levels/Levels.xml");
        resources = std::make_unique<Resources>(root);
    }
    ~LevelFile() { fs::remove_all(root); }

    LevelDefinition Read(int selectedCharacterIndex) const {
        return LevelDefinition::Read(*resources, selectedCharacterIndex);
    }

  private:
    fs::path root;
    std::unique_ptr<Resources> resources;
};

// What the reader left for the level controller, in one comparable value.
struct Record {
    int numberOfPhases;
    std::vector<std::string> phaseSizes;
    std::vector<int> items, dependsOn, needsBefore;
    bool operator==(const Record&) const = default;
};

Record Of(const LevelDefinition& d) {
    return {d.numberOfPhases, d.phaseSizes, d.thisCharacterItemsIndices, d.itemDependOnThisItemIndices,
            d.itemNeedToBeDoneBeforeIndices};
}

void PrintTo(const Record& r, std::ostream* os) {
    auto list = [&](const auto& v) {
        *os << "[";
        for (const auto& x : v) *os << "'" << x << "' ";
        *os << "]";
    };
    *os << r.numberOfPhases << " phases, sizes ";
    list(r.phaseSizes);
    *os << " items ";
    list(r.items);
    *os << " depends ";
    list(r.dependsOn);
    *os << " before ";
    list(r.needsBefore);
}

const Record NoRecord{0, {}, {}, {}, {}};

TEST(LevelDefinition, ReadsTheSelectedPatientsRecord) {
    struct Case {
        const char* fixture;
        int selected;
        Record expected;
    } cases[] = {
        {"Basic.xml",
         0,
         {2, {"3", "2"}, {4, 0, 7, 1, 12, 30}, {7, -1, -1, -1, -1, -1}, {-1, -1, 4, -1, -1, -1}}},
        // White space around numbers, a comment inside a list; phase sizes are kept whole, extras
        // included, and dependency entries past the items are dropped.
        {"Basic.xml", 1, {1, {"2", "5", "1"}, {9, 30}, {-1, -1}, {2, -1}}},
        {"Basic.xml", 2, NoRecord},
        {"Basic.xml", -1, NoRecord},
        {"DuplicateIds.xml", 0, {1, {"1"}, {5}, {-1}, {-1}}},
        // "01", " 1", "1 " and a record without an id are not patient 0; "2" is patient 1.
        {"WrittenIds.xml", 0, NoRecord},
        {"WrittenIds.xml", 1, {1, {"1"}, {5}, {-1}, {-1}}},
        // The spaced size stays as written: it counts as 2 completions but lays out nothing.
        {"SpacedPhaseSize.xml", 0, {2, {"1", " 2"}, {3, 4, 5}, {-1, -1, -1}, {-1, -1, -1}}},
        // Only the matching record is read, so another record's faults do not matter.
        {"MissingChild.xml", 1, {1, {"1"}, {8}, {-1}, {-1}}},
        {"BadEntries.xml", 4, NoRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + ", patient " + std::to_string(c.selected));
        LevelFile file(c.fixture);
        const LevelDefinition read = file.Read(c.selected);
        EXPECT_EQ(Of(read), c.expected);
        EXPECT_EQ(read.found, !(c.expected == NoRecord));
        EXPECT_EQ(read.id, std::to_string(c.selected + 1));
    }
    EXPECT_EQ(LevelDefinition::ParseInteger(" 2"), 2);
}

TEST(LevelDefinition, FaultsOfTheSelectedRecordRaiseAnErrorNamingThem) {
    struct Case {
        const char* fixture;
        int selected;
        const char* message;
    } cases[] = {
        {nullptr, 0, "the text resource \"Levels\" is missing"},
        {"NotXml.xml", 0, "not an XML document"},
        {"MissingChild.xml", 0, "the record with id \"1\" has no element \"itemsList\""},
        {"ShortDependencies.xml", 0,
         "\"itemThatNeedsToBeDoneBeforeThisOne\" of the record with id \"1\" has 2 entries"},
        {"ShortDependencies.xml", 1,
         "\"itemDependsOnThisItemList\" of the record with id \"2\" has 2 entries"},
        {"BadEntries.xml", 0,
         "\"numberOfPhases\" of the record with id \"1\": \"two\" is not a 32-bit integer"},
        {"BadEntries.xml", 1, "entry 1 of \"itemsList\" of the record with id \"2\": \"\" is not"},
        {"BadEntries.xml", 2,
         "entry 0 of \"itemDependsOnThisItemList\" of the record with id \"3\": \"1.5\""},
        {"BadEntries.xml", 3, "\"2147483648\" is not a 32-bit integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture ? c.fixture : "no file") + ", patient " +
                     std::to_string(c.selected));
        LogCapture quiet;
        LevelFile file(c.fixture);
        try {
            file.Read(c.selected);
            ADD_FAILURE() << "no error";
        } catch (const LevelDefinitionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Elements nested far deeper than any stack would hold a walk per level: the text inside is still
// read, and a fault in it still names the file, the record and the element.
TEST(LevelDefinition, DeeplyNestedElementsAreReadWithoutExhaustingTheStack) {
    constexpr int Depth = 100000;
    std::string open, close;
    for (int i = 0; i < Depth; ++i) {
        open += "<a>";
        close += "</a>";
    }
    auto file = [&](const std::string& phases) {
        return "<xml><level id=\"1\"><numberOfPhases>" + open + phases + close +
               "</numberOfPhases><itemsPerPhase>1</itemsPerPhase><itemsList>" + open + "4" + close +
               "</itemsList><itemDependsOnThisItemList>-1</itemDependsOnThisItemList>"
               "<itemThatNeedsToBeDoneBeforeThisOne>-1</itemThatNeedsToBeDoneBeforeThisOne></level></xml>";
    };
    EXPECT_EQ(Of(LevelDefinition::Parse(file("2"), 0)), (Record{2, {"1"}, {4}, {-1}, {-1}}));
    try {
        LevelDefinition::Parse(file("two"), 0);
        ADD_FAILURE() << "no error";
    } catch (const LevelDefinitionError& e) {
        EXPECT_STREQ(
            e.what(),
            "Levels: \"numberOfPhases\" of the record with id \"1\": \"two\" is not a 32-bit integer");
    }
}

TEST(LevelDefinition, IntegersAcceptSurroundingWhiteSpaceAndNothingElse) {
    struct Case {
        const char* text;
        bool valid;
        int value;
    } cases[] = {
        {"7", true, 7},
        {" 7", true, 7},
        {"7 \n", true, 7},
        {"\t-3\r\n", true, -3},
        {"+12", true, 12},
        {"007", true, 7},
        {"-0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"", false, 0},
        {"  ", false, 0},
        {"1 2", false, 0},
        {"1.0", false, 0},
        {"0x10", false, 0},
        {"--1", false, 0},
        {"+-1", false, 0},
        {"-", false, 0},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"1,", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        if (c.valid) {
            EXPECT_EQ(LevelDefinition::ParseInteger(c.text), c.value);
        } else {
            EXPECT_THROW(LevelDefinition::ParseInteger(c.text), LevelDefinitionError);
        }
    }
}

// The shipped file: one well-formed record per patient, laid out so the level setup can use it.
TEST(LevelDefinition, ShippedFileHasARecordForEachPatient) {
    Resources resources{fs::path(TT_SOURCE_ASSETS)};
    std::vector<std::string> sizesUsed;
    for (int patient = 0; patient < 8; ++patient) {
        SCOPED_TRACE("patient " + std::to_string(patient));
        LogCapture capture;
        LevelDefinition level = LevelDefinition::Read(resources, patient);
        EXPECT_TRUE(capture.Lines().empty()) << capture.All();
        ASSERT_GE(level.numberOfPhases, 1);
        ASSERT_LE(level.numberOfPhases, 3);
        ASSERT_EQ(int(level.phaseSizes.size()), level.numberOfPhases);
        // Walked as the level setup walks it: every slot takes the next item unless it is the
        // camera button (30), which a phase of size 1 or 2 takes after its slots and a phase of
        // size 3 between its two. Everything is placed but the mirror (20) at the end, and the
        // camera button ends the last phase.
        const auto& items = level.thisCharacterItemsIndices;
        std::size_t k = 0;
        int cameraPhase = -1;
        for (std::size_t p = 0; p < level.phaseSizes.size(); ++p) {
            const std::string& size = level.phaseSizes[p];
            ASSERT_TRUE(size.size() == 1 && size[0] >= '1' && size[0] <= '5') << size;
            sizesUsed.push_back(size);
            const int slots = size == "3" ? 2 : size[0] - '0';
            const int cameraAfter = size == "1" ? 1 : size == "2" ? 2 : size == "3" ? 1 : 0;
            for (int slot = 1; slot <= slots; ++slot) {
                ASSERT_LT(k, items.size());
                if (items[k] != 30) ++k;
                if (slot == cameraAfter && k < items.size() && items[k] == 30) {
                    cameraPhase = int(p);
                    ++k;
                }
            }
        }
        EXPECT_EQ(cameraPhase, level.numberOfPhases - 1);
        ASSERT_EQ(k + 1, items.size());
        EXPECT_EQ(items.back(), 20);
        EXPECT_EQ(std::count(items.begin(), items.end(), 30), 1);
        // The rotten teeth are wired into item 3 when the mouth opens, on the first page.
        const int firstSlots = level.phaseSizes[0] == "3" ? 2 : level.phaseSizes[0][0] - '0';
        EXPECT_NE(std::find(items.begin(), items.begin() + firstSlots, 3), items.begin() + firstSlots);
        EXPECT_EQ(level.itemDependOnThisItemIndices.size(), items.size());
        EXPECT_EQ(level.itemNeedToBeDoneBeforeIndices.size(), items.size());
    }
    // The rows the treatments use; the two-item row, which no patient needs now that the first pages
    // carry the mini-games' tools, is laid out by the setup's own tests.
    for (const char* size : {"1", "3", "4", "5"})
        EXPECT_NE(std::find(sizesUsed.begin(), sizesUsed.end(), size), sizesUsed.end()) << size;
    EXPECT_EQ(LevelDefinition::Read(resources, 8).numberOfPhases, 0);
}

}  // namespace
}  // namespace tt
