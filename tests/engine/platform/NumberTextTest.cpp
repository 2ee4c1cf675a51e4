/*
 * Holds the portable float conversions against std::to_chars and std::from_chars, which serve as
 * the reference. Samples supplies one fixed set of floats: edge values, powers of ten and two,
 * pointer positions and random bit patterns. One test compares the text written for them, another
 * reads ShortestText back and compares bits. Reading is tested apart with hand-picked strings,
 * where refusals must match too.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/platform/NumberText.h"

namespace tt {
namespace {

// The portable conversions are what a browser build writes and reads; they must agree with the
// standard library's to the character, or journals and hashes differ between the builds.
std::string StandardText(float value) {
    // to_chars without a format writes the shortest text that reads back as the same float and
    // adds no NUL, so the length comes from the returned pointer.
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

std::vector<float> Samples() {
    using L = std::numeric_limits<float>;
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 0.1f,
                                 0.5f,
                                 1.0f,
                                 -1.5f,
                                 100.0f,
                                 1e6f,
                                 1e-4f,
                                 1e-5f,
                                 123456.0f,
                                 1234567.0f,
                                 16777216.0f,
                                 123456789.0f,
                                 3.0e9f,
                                 L::max(),
                                 L::lowest(),
                                 L::min(),
                                 L::denorm_min(),
                                 L::epsilon(),
                                 L::infinity(),
                                 -L::infinity(),
                                 L::quiet_NaN(),
                                 640.25f,
                                 1279.9999f};
    for (int e = -45; e <= 38; ++e) values.push_back(std::pow(10.0f, float(e)));
    // From the smallest denormal, 2^-149, to the largest power of two, 2^127. Just below a normal
    // power of two floats lie closer together than above it, which makes finding the shortest text
    // a special case there.
    for (int e = -149; e <= 127; ++e) {
        float p = std::ldexp(1.0f, e);
        values.insert(values.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, L::infinity())});
    }
    // Pointer positions as the journal writes them: pixels with a fraction.
    for (int i = 0; i < 20000; ++i) values.push_back(float(i) / 16.0f + float(i % 7) * 0.1f);
    // The fixed seed gives the same patterns in each run, so a failure can be repeated; they may
    // include NaNs and denormals.
    std::mt19937 bits(7);
    for (int i = 0; i < 50000; ++i) values.push_back(std::bit_cast<float>(std::uint32_t(bits())));
    return values;
}

TEST(NumberTextTest, PortableShortestTextIsTheStandardText) {
    int shown = 0;
    for (float value : Samples()) {
        const std::string expected = StandardText(value);
        const std::string written = PortableShortestText(value);
        // Reports at most ten mismatches in detail; one already fails the test, and more would
        // flood the output.
        if (written != expected && shown++ < 10)
            ADD_FAILURE() << "bits " << std::bit_cast<std::uint32_t>(value) << ": " << written
                          << " instead of " << expected;
        EXPECT_EQ(ShortestText(value), expected);
    }
}

TEST(NumberTextTest, ShortestTextReadsBackAsTheSameFloat) {
    for (float value : Samples()) {
        // A NaN's payload bits need not survive the text, so bits cannot be compared.
        if (std::isnan(value)) continue;
        float back = 0;
        ASSERT_TRUE(ReadNumber(ShortestText(value), back)) << ShortestText(value);
        // Compares bits because == would take -0 for 0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value))
            << ShortestText(value);
    }
}

template <class T>
void ExpectSameReading(const std::string& text) {
    // 42 marks an untouched result: a refused reading must leave the variable as it was.
    T standard = T(42), portable = T(42), ours = T(42);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), standard);
    const bool standardRead = error == std::errc() && end == text.data() + text.size();
    // from_chars stores 12 for "12abc" and stops early; that counts as refused, so the reference
    // goes back to 42.
    if (!standardRead) standard = T(42);
    EXPECT_EQ(PortableReadNumber(text, portable), standardRead) << '"' << text << '"';
    EXPECT_EQ(ReadNumber(text, ours), standardRead) << '"' << text << '"';
    // NaN differs from itself, so equality cannot test it.
    if (std::isnan(standard)) {
        EXPECT_TRUE(std::isnan(portable)) << text;
    } else {
        EXPECT_EQ(portable, standard) << '"' << text << '"';
        EXPECT_EQ(std::signbit(portable), std::signbit(standard)) << '"' << text << '"';
    }
}

TEST(NumberTextTest, PortableReadingAcceptsAndRefusesWhatTheStandardDoes) {
    const std::vector<std::string> texts = {
        "0",        "-0",       "1",      "0.1",     ".5",           "5.",        "1e5",        "1E+5",
        "2.5e-3",   "007",      "-12.75", "1e0010",  "440",          "0.333333",  "+1",         " 1",
        "1 ",       "0x10",     "1e",     "1e+",     "e5",           ".",         "-",          "",
        "1..2",     "1,5",      "1.2.3",  "--1",     "inf",          "-Infinity", "INF",        "infin",
        "nan",      "NaN(a_1)", "nan(",   "nan(*)",  "1e400",        "-1e400",    "1e-400",     "1e-310",
        "4.9e-324", "1e39",     "1e-46",  "1.5e-45", "3.4028235e38", "0e999",     "0.000e-999", "12abc"};
    for (const auto& text : texts) {
        // The two types part at their limits: 1e39 fits a double but exceeds the largest float,
        // about 3.4e38.
        ExpectSameReading<double>(text);
        ExpectSameReading<float>(text);
    }
}

}  // namespace
}  // namespace tt
