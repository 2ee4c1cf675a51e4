#pragma once

#include <string>
#include <string_view>

namespace tt {

// Numbers in the files the game writes and reads back (preferences, input journals, sound recipes):
// C-locale notation whatever the user's locale, and the same text on every platform, so a journal
// or a store written on one machine replays and hashes the same on another.

// The shortest text that reads back as the same float, as std::to_chars writes it without a format.
std::string ShortestText(float value);

// The whole of `text` as a number in std::from_chars' general notation (no leading '+' or blank):
// false, with `out` unchanged, for anything else or a value out of the type's range.
bool ReadNumber(std::string_view text, double& out);
bool ReadNumber(std::string_view text, float& out);

// The same, without the standard library's conversions, for a standard library that lacks them; on
// a platform that has them it is what the tests hold against them.
std::string PortableShortestText(float value);
bool PortableReadNumber(std::string_view text, double& out);
bool PortableReadNumber(std::string_view text, float& out);

}  // namespace tt
