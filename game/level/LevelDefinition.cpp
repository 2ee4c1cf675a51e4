/*
 * Turns the level file into one patient's record. Read loads the text resource and hands it to
 * Parse, which goes through the records, stops at the first with the wanted id and splits its
 * lists at commas. The phase count and the item numbers pass through ParseInteger, whose longer
 * form adds the record and the place to the error. Text that cannot be read throws
 * LevelDefinitionError, but an id that no record has is no error: the result then has found false.
 */
#include "game/level/LevelDefinition.h"

#include <charconv>
#include <limits>
#include <pugixml.hpp>

#include "engine/platform/Resources.h"
#include "game/state/TextList.h"

namespace tt {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The element's whole text as XML readers give it: text and CDATA of every descendant, without
// comments, so a value may carry a comment beside it. The walk does not recurse: a file may nest
// elements as deeply as it likes.
std::string InnerText(const pugi::xml_node& element) {
    // An element holding "4", a comment and ",0" has two separate text nodes; joined here they
    // give "4,0".
    struct Texts : pugi::xml_tree_walker {
        std::string text;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
            return true;
        }
    } texts;
    // traverse is not a const member, so it runs on a copy of the handle, which names the same
    // node.
    pugi::xml_node walked = element;
    walked.traverse(texts);
    return std::move(texts.text);
}

// An absent element throws, while an empty one gives empty text and is judged by whatever parses
// it.
std::string ChildText(const pugi::xml_node& record, const char* name, const std::string& id) {
    pugi::xml_node child = record.child(name);
    if (!child)
        throw LevelDefinitionError("Levels: the record with id \"" + id + "\" has no element \"" + name +
                                   "\"");
    return InnerText(child);
}

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

int Entry(const std::vector<std::string>& list, std::size_t i, const char* name, const std::string& id) {
    if (i >= list.size())
        throw LevelDefinitionError(LevelDefinition::Fault(
            id, Quoted(name), " has " + std::to_string(list.size()) + " entries, fewer than \"itemsList\""));
    return LevelDefinition::ParseInteger(list[i], id, "entry " + std::to_string(i) + " of " + Quoted(name));
}

}  // namespace

int LevelDefinition::ParseInteger(std::string_view text) {
    std::string_view digits = text;
    while (!digits.empty() && IsSpace(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && IsSpace(digits.back())) digits.remove_suffix(1);
    bool negative = false;
    // One sign at most is taken off, so "+-5", "- 5" and a lone "-" fail the digit test below.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Tested separately because from_chars stops at the first character it cannot use and would
    // take "12x" as 12.
    const bool allDigits =
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    long long magnitude = 0;
    // Only digits are left, so the parse fails on nothing but a number too long for 64 bits.
    const bool parsed =
        allDigits &&
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude).ec == std::errc();
    // The sign is applied in 64 bits, so "-2147483648" passes the range test while "2147483648" is
    // refused.
    const long long value = negative ? -magnitude : magnitude;
    if (!parsed || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw LevelDefinitionError("\"" + std::string(text) + "\" is not a 32-bit integer");
    return int(value);
}

int LevelDefinition::ParseInteger(std::string_view text, std::string_view id, std::string_view place) {
    try {
        return ParseInteger(text);
    } catch (const LevelDefinitionError& e) {
        // The inner message already quotes the text, so only the record and the place are put
        // before it.
        throw LevelDefinitionError(Fault(id, place, std::string(": ") + e.what()));
    }
}

std::string LevelDefinition::Fault(std::string_view id, std::string_view place, std::string_view what) {
    return "Levels: " + std::string(place) + " of the record with id " + Quoted(id) + std::string(what);
}

LevelDefinition LevelDefinition::Read(const Resources& resources, int selectedCharacterIndex) {
    auto text = resources.LoadText(ResourceName);
    if (!text) throw LevelDefinitionError("Levels: the text resource \"Levels\" is missing");
    return Parse(*text, selectedCharacterIndex);
}

LevelDefinition LevelDefinition::Parse(std::string_view xml, int selectedCharacterIndex) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed)
        throw LevelDefinitionError("Levels: not an XML document (" + std::string(parsed.description()) +
                                   " at offset " + std::to_string(parsed.offset) + ")");

    LevelDefinition level;
    // Widened before the addition, so that the largest int does not overflow. Patient 0 looks for
    // "1".
    level.id = std::to_string(static_cast<long long>(selectedCharacterIndex) + 1);
    const std::string& wanted = level.id;
    for (const pugi::xpath_node& selected : document.select_nodes(RecordPath)) {
        pugi::xml_node record = selected.node();
        if (wanted != record.attribute("id").value()) continue;

        level.found = true;
        level.numberOfPhases =
            ParseInteger(ChildText(record, "numberOfPhases", wanted), wanted, "\"numberOfPhases\"");
        level.phaseSizes = SplitAtCommas(ChildText(record, "itemsPerPhase", wanted));
        auto items = SplitAtCommas(ChildText(record, "itemsList", wanted));
        auto dependsOn = SplitAtCommas(ChildText(record, "itemDependsOnThisItemList", wanted));
        auto needsBefore = SplitAtCommas(ChildText(record, "itemThatNeedsToBeDoneBeforeThisOne", wanted));
        // The item list sets the length: a shorter dependency list throws at its first missing
        // entry, and extra entries there are not read.
        for (std::size_t i = 0; i < items.size(); ++i) {
            level.thisCharacterItemsIndices.push_back(Entry(items, i, "itemsList", wanted));
            level.itemDependOnThisItemIndices.push_back(
                Entry(dependsOn, i, "itemDependsOnThisItemList", wanted));
            level.itemNeedToBeDoneBeforeIndices.push_back(
                Entry(needsBefore, i, "itemThatNeedsToBeDoneBeforeThisOne", wanted));
        }
        return level;
    }
    // The id stays filled in, so that the caller can name the record that was not found.
    return level;
}

}  // namespace tt
