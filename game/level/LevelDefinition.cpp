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
// comments, so a value may carry a comment beside it.
void AppendInnerText(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            AppendInnerText(child, out);
    }
}

std::string ChildText(const pugi::xml_node& record, const char* name, const std::string& id) {
    pugi::xml_node child = record.child(name);
    if (!child)
        throw LevelDefinitionError("Levels: the record with id \"" + id + "\" has no element \"" + name +
                                   "\"");
    std::string text;
    AppendInnerText(child, text);
    return text;
}

int Integer(const std::string& text, const std::string& where, const std::string& id) {
    try {
        return LevelDefinition::ParseInteger(text);
    } catch (const LevelDefinitionError& e) {
        throw LevelDefinitionError("Levels: " + where + " of the record with id \"" + id + "\": " + e.what());
    }
}

int Entry(const std::vector<std::string>& list, std::size_t i, const char* name, const std::string& id) {
    if (i >= list.size())
        throw LevelDefinitionError("Levels: \"" + std::string(name) + "\" of the record with id \"" + id +
                                   "\" has " + std::to_string(list.size()) +
                                   " entries, fewer than \"itemsList\"");
    return Integer(list[i], "entry " + std::to_string(i) + " of \"" + name + "\"", id);
}

}  // namespace

int LevelDefinition::ParseInteger(std::string_view text) {
    std::string_view digits = text;
    while (!digits.empty() && IsSpace(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && IsSpace(digits.back())) digits.remove_suffix(1);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    const bool allDigits =
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    long long magnitude = 0;
    // Only digits are left, so the parse fails on nothing but a number too long for 64 bits.
    const bool parsed =
        allDigits &&
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude).ec == std::errc();
    const long long value = negative ? -magnitude : magnitude;
    if (!parsed || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw LevelDefinitionError("\"" + std::string(text) + "\" is not a 32-bit integer");
    return int(value);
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
    const std::string wanted = std::to_string(static_cast<long long>(selectedCharacterIndex) + 1);
    for (const pugi::xpath_node& selected : document.select_nodes("/xml/level")) {
        pugi::xml_node record = selected.node();
        if (wanted != record.attribute("id").value()) continue;

        level.numberOfPhases =
            Integer(ChildText(record, "numberOfPhases", wanted), "\"numberOfPhases\"", wanted);
        level.phaseSizes = SplitAtCommas(ChildText(record, "itemsPerPhase", wanted));
        auto items = SplitAtCommas(ChildText(record, "itemsList", wanted));
        auto dependsOn = SplitAtCommas(ChildText(record, "itemDependsOnThisItemList", wanted));
        auto needsBefore = SplitAtCommas(ChildText(record, "itemThatNeedsToBeDoneBeforeThisOne", wanted));
        for (std::size_t i = 0; i < items.size(); ++i) {
            level.thisCharacterItemsIndices.push_back(Entry(items, i, "itemsList", wanted));
            level.itemDependOnThisItemIndices.push_back(
                Entry(dependsOn, i, "itemDependsOnThisItemList", wanted));
            level.itemNeedToBeDoneBeforeIndices.push_back(
                Entry(needsBefore, i, "itemThatNeedsToBeDoneBeforeThisOne", wanted));
        }
        return level;
    }
    return level;
}

}  // namespace tt
