/*
 * Works on strings alone to check the promotion descriptor parser and the file names of each
 * promotion panel. Two helpers splice raw JSON text, which the tests give to
 * promodescriptor::Parse along with the running app's identifier and a string that receives the
 * reason for a refusal. One test covers an accepted descriptor, one a table of refused ones, and
 * the last compares names from PromoFiles with literals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/promo/PromoDescriptor.h"
#include "game/promo/PromoFiles.h"

namespace tt {
namespace {

// The arguments go in unescaped: a quote or backslash would change the JSON itself, and raw bytes
// pass through untouched, which the bad UTF-8 case needs.
std::string App(const std::string& title, const std::string& url, const std::string& id) {
    return R"({"AppTitle":")" + title + R"(","IconUrl":")" + url + R"(","Id":")" + id + R"("})";
}

// Both parameters are JSON source, not values, so a version of 3.5, or of 3 with its quotes, lands
// in the text as written and gives the field a wrong type.
std::string Descriptor(const std::string& version, const std::vector<std::string>& apps) {
    std::string list;
    for (const auto& a : apps) list += (list.empty() ? "" : ",") + a;
    return R"({"Version":)" + version + R"(,"AppsList-Android":[)" + list + "]}";
}

TEST(PromoDescriptor, ReadsTheListInOrderCountingItBeforeTheRunningAppIsLeftOut) {
    // The iOS entry has a number as its title and no other field, yet parsing must succeed: only
    // the Android list is held to the rules for apps.
    const std::string text =
        R"({"Version":4,"Note":"ignored","AppsList-iOS":[{"AppTitle":1}],"AppsList-Android":[)" +
        App("Puppy Vet", "https://example.org/a.png", "com.toothtown.puppyvet") + "," +
        App("Tooth Town", "http://example.org/b.png", "com.toothtown.dentist") + "," +
        App("Little Bakery", "HTTPS://example.org/c.jpg", "com.toothtown.bakery") + "]}";
    std::string why;
    auto kept = promodescriptor::Parse(text, "com.toothtown.dentist", &why);
    ASSERT_TRUE(kept) << why;
    EXPECT_EQ(kept->Version, 4);
    // Three Android apps are listed and the second is the running one, so the count stays 3 while
    // Items holds 2 and the bakery moves from index 2 to 1.
    EXPECT_EQ(kept->AppsCount, 3);
    ASSERT_EQ(kept->Items.size(), 2u);
    EXPECT_EQ(kept->Items[0].AppTitle, "Puppy Vet");
    EXPECT_EQ(kept->Items[1].Id, "com.toothtown.bakery");
    EXPECT_EQ(kept->Items[1].IconUrl, "HTTPS://example.org/c.jpg");

    auto all = promodescriptor::Parse(text, "", &why);
    ASSERT_TRUE(all) << why;
    EXPECT_EQ(all->Items.size(), 3u);
    EXPECT_EQ(all->Items[1].Id, "com.toothtown.dentist");
}

// Everything a server can get wrong, by mistake or on purpose, refuses the whole descriptor.
TEST(PromoDescriptor, RefusesWrongTypesHostileAddressesAndIdentifiersAndUnboundedText) {
    const std::string ok = App("A", "https://example.org/a.png", "com.a");
    // Ends as 0 inside 40 nested arrays; it goes under an extra key beside a valid version and
    // list, so that depth is the only reason to refuse.
    std::string deep = "0";
    for (int i = 0; i < 40; ++i) deep = "[" + deep + "]";
    std::vector<std::string> tooMany(promodescriptor::MaxApps + 1, ok);
    // The version 1099511627776 is 2 to the 40th, so cutting it to 32 bits would give an ordinary
    // 0. The huge text is valid JSON followed by MaxTextBytes spaces, which leaves its size as the
    // only fault.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"Version\":1,"},
        {"an array", "[1,2]"},
        {"no version", R"({"AppsList-Android":[]})"},
        {"version as text", Descriptor("\"3\"", {ok})},
        {"version with a fraction", Descriptor("3.5", {ok})},
        {"version beyond 32 bits", Descriptor("1099511627776", {ok})},
        {"no list", R"({"Version":1,"AppsList":[]})"},
        {"list as object", R"({"Version":1,"AppsList-Android":{}})"},
        {"app as text", Descriptor("1", {"\"app\""})},
        {"title as number", Descriptor("1", {R"({"AppTitle":5,"IconUrl":"https://e.org/a.png","Id":"a"})"})},
        {"no icon address", Descriptor("1", {R"({"AppTitle":"A","Id":"a"})"})},
        {"identifier null",
         Descriptor("1", {R"({"AppTitle":"A","IconUrl":"https://e.org/a.png","Id":null})"})},
        {"file address", Descriptor("1", {App("A", "file:///etc/passwd", "a")})},
        {"script address", Descriptor("1", {App("A", "javascript:alert(1)", "a")})},
        {"ftp address", Descriptor("1", {App("A", "ftp://e.org/a.png", "a")})},
        {"scheme only", Descriptor("1", {App("A", "http://", "a")})},
        {"space in address", Descriptor("1", {App("A", "https://e.org/a b.png", "a")})},
        {"path in identifier", Descriptor("1", {App("A", "https://e.org/a.png", "../../prefs")})},
        {"query in identifier", Descriptor("1", {App("A", "https://e.org/a.png", "com.a&ref=child")})},
        {"space in identifier", Descriptor("1", {App("A", "https://e.org/a.png", "com.a b")})},
        {"empty identifier", Descriptor("1", {App("A", "https://e.org/a.png", "")})},
        {"long identifier", Descriptor("1", {App("A", "https://e.org/a.png", std::string(200, 'a'))})},
        {"long title", Descriptor("1", {App(std::string(500, 'T'), "https://e.org/a.png", "a")})},
        {"deep nesting", R"({"Version":1,"AppsList-Android":[],"x":)" + deep + "}"},
        {"too many apps", Descriptor("1", tooMany)},
        {"huge text", Descriptor("1", {ok}) + std::string(promodescriptor::MaxTextBytes, ' ')},
        {"bad UTF-8", Descriptor("1", {App("\xff\xfe", "https://e.org/a.png", "a")})},
    };
    // The reason string is new for each case, so one left by an earlier refusal can't satisfy the
    // second check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(promodescriptor::Parse(c.text, "", &why));
        EXPECT_FALSE(why.empty());
    }
}

// The names are spelled out because they follow no common pattern: the third panel's icons start
// with MoreAppIcon, its descriptor with Lumicor_MoreApps.
TEST(PromoDescriptor, EachPanelHasItsOwnFilesWithIndicesWithoutLeadingZeros) {
    const struct {
        PromoCacheNames names;
        const char* descriptor;
        const char* icon0;
        const char* icon12;
    } cases[] = {
        {NativeAdsUtils::Names, "Lumicor_NativeAds.json", "NativeAds_0.png", "NativeAds_12.png"},
        {SelfCrossPromoUtils::Names, "Lumicor_SelfCrossPromo.json", "SelfCrossPromo_0.png",
         "SelfCrossPromo_12.png"},
        {MoreAppsUtils::Names, "Lumicor_MoreApps.json", "MoreAppIcon_0.png", "MoreAppIcon_12.png"},
    };
    for (const auto& c : cases) {
        PromoFiles files(c.names, nullptr, nullptr);
        EXPECT_EQ(files.GetSettingsFilePath(), c.descriptor);
        EXPECT_EQ(files.ImageFileName(0), c.icon0);
        EXPECT_EQ(files.ImageFileName(12), c.icon12);
    }
}

}  // namespace
}  // namespace tt
