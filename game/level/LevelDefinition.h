#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tt {

class Resources;

// Raised when the level file cannot give the selected patient's record: the resource is missing,
// it is not XML, or the record lacks an element or holds a list entry that is not an integer.
// Nothing catches it on the way: it ends the level controller's creation step.
class LevelDefinitionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One patient's record of the level file "Levels": how many phases the treatment has, the size of
// each phase, and the patient's items (indices into the level scene's list of all items) with their
// two per-item dependency numbers.
//
//   <xml>
//     <level id="1">                       patient 0; ids are compared as exact text
//       <numberOfPhases>2</numberOfPhases>
//       <itemsPerPhase>3,2</itemsPerPhase>  one entry per phase, kept as text
//       <itemsList>4,0,7,1,12</itemsList>
//       <itemDependsOnThisItemList>-1,-1,-1,-1,-1</itemDependsOnThisItemList>
//       <itemThatNeedsToBeDoneBeforeThisOne>-1,-1,-1,-1,-1</itemThatNeedsToBeDoneBeforeThisOne>
//     </level>
//   </xml>
struct LevelDefinition {
    static constexpr std::string_view ResourceName = "Levels";
    static constexpr const char* RecordPath = "/xml/level";

    // The id looked for, and whether a record has it; without one, zero phases and empty lists.
    std::string id;
    bool found = false;
    int numberOfPhases = 0;
    // The "itemsPerPhase" entries as written, extras included; the level setup compares them as
    // text and parses them as completions per phase.
    std::vector<std::string> phaseSizes;
    std::vector<int> thisCharacterItemsIndices;
    // Position for position with thisCharacterItemsIndices.
    std::vector<int> itemDependOnThisItemIndices;
    std::vector<int> itemNeedToBeDoneBeforeIndices;

    // The record whose id is the decimal text of selectedCharacterIndex + 1, from the text resource
    // "Levels"; the first such record in document order. No such record: zero phases, empty lists.
    static LevelDefinition Read(const Resources& resources, int selectedCharacterIndex);
    // The same from the file's text.
    static LevelDefinition Parse(std::string_view xml, int selectedCharacterIndex);

    // A signed decimal 32-bit integer; white space around it is accepted, anything else throws.
    static int ParseInteger(std::string_view text);
    // The same for one place of the record with id `id`, an error naming the file, the record and
    // the place ("entry 2 of \"itemsList\"").
    static int ParseInteger(std::string_view text, std::string_view id, std::string_view place);

    // How a fault of a record is told, so that each names the file, the record and the place in it:
    // Fault("1", "entry 2 of \"itemsList\"", ": \"x\" is not a 32-bit integer") is
    // Levels: entry 2 of "itemsList" of the record with id "1": "x" is not a 32-bit integer
    static std::string Fault(std::string_view id, std::string_view place, std::string_view what);
};

}  // namespace tt
