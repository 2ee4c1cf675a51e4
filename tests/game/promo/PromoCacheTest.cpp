/*
 * Exercises the promotion panels and the more-apps list against a test server, checking what they
 * download, what they keep on disk and what they show. A typical test publishes a descriptor,
 * creates a panel, enables its object to start the work, waits with RunUntil for a visible effect,
 * calls Settle and then compares files, request counts and log lines. Files, statics and server
 * counts carry over within a test, so the tests that loop over cases reset the statics and rewrite
 * the cache on every pass. Other tests cover the questions asked before a link opens or the
 * promotions are switched, and the names shown in the rows.
 */
#include <sys/resource.h>

#include <csignal>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/promo/MoreAppsHandler.h"
#include "game/promo/MoreAppsPage.h"
#include "game/promo/PromoPanelHandler.h"
#include "game/promo/PromoSwitch.h"
#include "game/promo/PromoWorld.h"
#include "game/state/PreferenceKeys.h"
#include "support/CraftedImages.h"

namespace tt::test {
namespace {

// The identifier of the running application. In the tests below the small panel drops it from its
// apps and does not fetch its icon, while the list fetches the icon but makes no row of it.
const char* const Own = "com.toothtown.dentist";

using PromoCacheTest = PromoWorld;

TEST_F(PromoCacheTest, FirstOnlineEnablingCachesDescriptorAndIconsAndALaterOfflineOneShowsTheCache) {
    // The running application stands in the middle on purpose: com.b is third in the descriptor
    // but second among the kept apps, so its icon has to land in NativeAds_1.png.
    Serve(3, {{"com.a", "/a.png"}, {Own, "/own.png"}, {"com.b", "/b.png"}});
    auto& panel = Panel<NativeAdsHandler>();
    panel.gameObject().SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return Shown(panel) != "authored"; })) << h->Log();
    Settle();

    // The mark that this panel has been enabled online. The next test shows that without it an
    // offline panel neither changes nor creates files.
    EXPECT_EQ(prefs->GetInt(prefkeys::NativeAdsHandle), 1);
    EXPECT_EQ(Read("Lumicor_NativeAds.json"),
              Descriptor(3, {{"com.a", "/a.png"}, {Own, "/own.png"}, {"com.b", "/b.png"}}));
    // Icons are named by their place among the kept apps: the running application is not one of them.
    EXPECT_TRUE(Has("NativeAds_0.png"));
    EXPECT_TRUE(Has("NativeAds_1.png"));
    EXPECT_FALSE(Has("NativeAds_2.png"));
    EXPECT_EQ(server.Hits("/own.png"), 0);
    EXPECT_EQ(Read("NativeAds_0.png"), Text(Png(40, 200, 90)));
    const std::string shown = Shown(panel);
    // Either kept app may be the one drawn, so the test accepts both and then requires the link to
    // belong to the picture shown.
    EXPECT_TRUE(shown == "NativeAds_0.png" || shown == "NativeAds_1.png") << shown;
    EXPECT_EQ(panel.link, shown == "NativeAds_0.png" ? "com.a" : "com.b");
    EXPECT_TRUE(h->log.Contains("NativeAds: First time file load"));
    EXPECT_TRUE(h->log.Contains("NativeAds: data path: " + DataPath("Lumicor_NativeAds.json").string()));

    // Offline later: the cache alone fills the panel, nothing is asked for.
    panel.gameObject().SetActive(false);
    web->ForceOffline(true);
    auto& again = Panel<NativeAdsHandler>("Again");
    // The server's counts add up over the whole test, so the offline panel is judged by the sum
    // staying the same and not by its being zero.
    const int hits = server.Hits("/apps.json") + server.Hits("/a.png") + server.Hits("/b.png");
    again.gameObject().SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return Shown(again) != "authored"; })) << h->Log();
    EXPECT_EQ(server.Hits("/apps.json") + server.Hits("/a.png") + server.Hits("/b.png"), hits);
}

TEST_F(PromoCacheTest, APanelThatWasNeverEnabledOnlineStaysAsAuthoredAndAsksForNothing) {
    Serve(1, {{"com.a", "/a.png"}});
    web->ForceOffline(true);
    auto& small = Panel<NativeAdsHandler>("Small");
    auto& large = Panel<SelfCrossPromotionHandler>("Large");
    small.gameObject().SetActive(true);
    large.gameObject().SetActive(true);
    // When nothing is meant to happen there is no event to wait for, so a fixed run of frames
    // gives an unwanted request or file time to appear.
    h->Frames(200);
    EXPECT_FALSE(prefs->HasKey(prefkeys::NativeAdsHandle));
    EXPECT_FALSE(prefs->HasKey(prefkeys::PanelAds));
    EXPECT_EQ(Shown(small), "authored");
    EXPECT_EQ(Shown(large), "authored");
    EXPECT_TRUE(std::filesystem::is_empty(folder / "data"));
    EXPECT_EQ(server.Hits("/apps.json"), 0);
}

// A cached version 3 with three icons meets a downloaded version 3, or a version 4 with two apps.
TEST_F(PromoCacheTest, OnlyAGreaterVersionReplacesTheCacheAndItsDroppedIconsAreDeleted) {
    for (int downloaded : {3, 4}) {
        SCOPED_TRACE(downloaded);
        // Both passes share one world, so the statics and the files of the first pass are cleared
        // before the second sets up its own cache.
        ResetGameStatics();
        for (const char* f :
             {"Lumicor_MoreApps.json", "MoreAppIcon_0.png", "MoreAppIcon_1.png", "MoreAppIcon_2.png"})
            std::filesystem::remove(DataPath(f));
        const std::string cached =
            Descriptor(3, {{"com.a", "/a.png"}, {"com.b", "/b.png"}, {"com.c", "/c.png"}});
        Write("Lumicor_MoreApps.json", cached);
        // A colour that differs from the served icons, so that comparing bytes tells an old icon
        // left in place from a downloaded one.
        const std::string old = Text(Png(1, 2, 3));
        for (int i = 0; i < 3; ++i) Write("MoreAppIcon_" + std::to_string(i) + ".png", old);
        if (downloaded == 3)
            Serve(3, {{"com.x", "/x.png"}});
        else
            Serve(4, {{"com.b", "/b.png"}, {"com.d", "/d.png"}});
        // The second pass starts with the requests of the first already counted, so waiting for a
        // count above zero would end at once.
        const int before = server.Hits("/apps.json");

        auto& list = Panel<MoreAppsHandler>("List" + std::to_string(downloaded));
        list.gameObject().SetActive(true);
        ASSERT_TRUE(RunUntil([&] { return server.Hits("/apps.json") > before; })) << h->Log();
        Settle();

        // Version 3 is not greater than the cached 3, so com.x is ignored and the three old icons
        // stay. Version 4 is greater: the descriptor is replaced, icons 0 and 1 are overwritten,
        // and icon 2 is deleted because the new list has two apps.
        if (downloaded == 3) {
            EXPECT_EQ(Read("Lumicor_MoreApps.json"), cached);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(Read("MoreAppIcon_" + std::to_string(i) + ".png"), old);
            EXPECT_TRUE(h->log.Contains("MoreAppsPage: Downloaded version is not new."));
        } else {
            EXPECT_EQ(Read("Lumicor_MoreApps.json"),
                      Descriptor(4, {{"com.b", "/b.png"}, {"com.d", "/d.png"}}));
            EXPECT_EQ(Read("MoreAppIcon_0.png"), Text(Png(40, 200, 90)));
            EXPECT_EQ(Read("MoreAppIcon_1.png"), Text(Png(80, 200, 90)));
            EXPECT_FALSE(Has("MoreAppIcon_2.png"));
        }
        list.gameObject().SetActive(false);
    }
}

// A cached descriptor that cannot be read leaves no current one: the download is taken as the first.
TEST_F(PromoCacheTest, AnUnreadableCachedDescriptorIsReplacedByTheDownloadAsIfItWereTheFirst) {
    // Cut off after the version on purpose. If the 9 were still used, the downloaded version 1
    // would count as older and be turned down.
    Write("Lumicor_MoreApps.json", "{\"Version\":9,");
    Serve(1, {{"com.a", "/a.png"}});
    auto& list = Panel<MoreAppsHandler>("List");
    list.gameObject().SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return Has("MoreAppIcon_0.png"); })) << h->Log();
    EXPECT_TRUE(h->log.Contains(LogLevel::Error, "MoreAppsPage: Json parse error"));
    EXPECT_TRUE(h->log.Contains("MoreAppsPage: First time file load"));
    EXPECT_EQ(Read("Lumicor_MoreApps.json"), Descriptor(1, {{"com.a", "/a.png"}}));
}

TEST_F(PromoCacheTest, AnIconTheServerRefusesIsNotWrittenAndTheOthersAre) {
    Serve(1, {{"com.a", "/a.png"}, {"com.b", "/b.png"}, {"com.c", "/c.png"}});
    // Has to follow Serve, which publishes the icons; this puts a 404 in the place of the second
    // one.
    server.AddBody("/b.png", 404, "gone");
    auto& panel = Panel<NativeAdsHandler>();
    panel.gameObject().SetActive(true);
    // Waits for the icon after the refused one, which shows that loading goes on past a failure.
    // The third app keeps number 2, so the files are left with a gap at 1 and are not renumbered.
    ASSERT_TRUE(RunUntil([&] { return Has("NativeAds_2.png"); })) << h->Log();
    Settle();
    EXPECT_TRUE(Has("NativeAds_0.png"));
    EXPECT_FALSE(Has("NativeAds_1.png"));
    EXPECT_TRUE(h->log.Contains(LogLevel::Error, "NativeAds: WWW error: HTTP 404"));
    EXPECT_TRUE(h->log.Contains(LogLevel::Error, "NativeAds: Failded to load image"));
}

// Both panels draw the only app; its icon is missing. The small panel changes nothing, the large one
// has taken the identifier already; neither shows or links what it could not load.
TEST_F(PromoCacheTest, AMissingIconLeavesThePanelAsItWasAndTheLargePanelHasTakenTheIdentifier) {
    Serve(1, {{"com.a", "/a.png"}});
    server.AddBody("/a.png", 500, "fault");
    auto& small = Panel<NativeAdsHandler>("Small");
    auto& large = Panel<SelfCrossPromotionHandler>("Large");
    small.gameObject().SetActive(true);
    large.gameObject().SetActive(true);
    // The icon cannot arrive here, so the wait is for the two descriptors, which are written even
    // though the icon fails.
    ASSERT_TRUE(
        RunUntil([&] { return Has("Lumicor_NativeAds.json") && Has("Lumicor_SelfCrossPromo.json"); }));
    Settle();
    h->Frames(10);
    EXPECT_EQ(small.id, "");
    EXPECT_EQ(large.id, "com.a");
    // The two panels have different types, and a braced list in a range-for needs a single element
    // type, hence the casts to the common base.
    for (PromoPanelHandler* panel :
         {static_cast<PromoPanelHandler*>(&small), static_cast<PromoPanelHandler*>(&large)}) {
        EXPECT_EQ(Shown(*panel), "authored");
        EXPECT_EQ(panel->link, "com.toothtown.bubblebath");
    }
}

TEST_F(PromoCacheTest, WhenTheOnlyAppIsOurselvesThePanelKeepsItsPictureAndTheListItsButton) {
    Serve(2, {{Own, "/own.png"}});
    auto& small = Panel<NativeAdsHandler>("Small");
    small.gameObject().SetActive(true);

    auto& list = Panel<MoreAppsHandler>("List");
    GameObject& button = h->Make("MoreAppsButton");
    list._moreAppsBtn = button;
    auto& rows = list.gameObject().AddComponent<MoreAppsScrollController>();
    GameObject& container = h->runtime.CreateObjectWith<RectTransform>("Rows", &list.transform());
    GameObject& row = h->runtime.CreateObjectWith<RectTransform>("Row", &list.transform());
    // The row is the template the controller builds from, kept inactive so that it does not appear
    // as a row itself.
    row.SetActive(false);
    rows._itemPrefab = row;
    rows._fitter = container;
    list.gameObject().AddComponent<MoreAppsItemLoader>().AndroidApps = {
        {nullptr, "Puppy Vet", "com.toothtown.puppyvet"}, {nullptr, "Tooth Town", Own}};
    list.gameObject().SetActive(true);
    h->Frames(1);
    EXPECT_EQ(rows.ItemCount(), 1) << "the running application is no row";
    EXPECT_TRUE(button.activeSelf());

    // The list's icon and the small panel's descriptor are separate downloads, and both have to be
    // there before the absence of a change means anything.
    ASSERT_TRUE(RunUntil([&] { return Has("MoreAppIcon_0.png") && Has("Lumicor_NativeAds.json"); }))
        << h->Log();
    Settle();
    h->Frames(150);
    EXPECT_EQ(rows.ItemCount(), 0) << "the descriptor's list replaced the authored one";
    EXPECT_TRUE(button.activeSelf()) << "left as it was";
    EXPECT_EQ(Shown(small), "authored");
    EXPECT_EQ(small.link, "com.toothtown.bubblebath");
    EXPECT_EQ(server.Hits("/own.png"), 1) << "only the list, which keeps every app, fetched it";
}

TEST_F(PromoCacheTest, ARowCutsANameTooLongForItBetweenCharacters) {
    GameObject& holder = h->Make("List");
    auto& list = holder.AddComponent<MoreAppsScrollController>();
    GameObject& row = h->runtime.CreateObjectWith<RectTransform>("Row", &holder.transform());
    row.SetActive(false);
    auto& view = row.AddComponent<MoreAppsItemView>();
    view.icon = row.AddComponent<Image>();
    GameObject& name = h->runtime.CreateObjectWith<RectTransform>("Name", &row.transform());
    // Qualified because plain Text in these tests names the helper that turns image bytes into a
    // string.
    view.appName = name.AddComponent<tt::Text>();
    GameObject& button = h->runtime.CreateObjectWith<RectTransform>("Button", &row.transform());
    view.btn = button.AddComponent<Button>();
    GameObject& rows = h->runtime.CreateObjectWith<RectTransform>("Rows", &holder.transform());
    list._itemPrefab = row;
    list._fitter = rows;
    // The limit counts characters, not bytes. "Short" has exactly five and stays whole. In the
    // second name the a-umlaut takes two bytes, so its first five characters are six bytes, and a
    // cut after five bytes would lose the e. The h after \xa4 is no hex digit, so it ends the
    // escape.
    list.maxNameCharacters = 5;
    for (const char* appName : {"Short", "Z\xc3\xa4hne putzen", "Puppy Vet"})
        list.AddItem({nullptr, appName, {holder, "Nothing", ""}});
    auto shown = [&](int i) {
        return rows.transform().GetChild(i)->Find("Name")->gameObject().GetComponent<tt::Text>()->text;
    };
    EXPECT_EQ(shown(0), "Short");
    EXPECT_EQ(shown(1), "Z\xc3\xa4hne...");
    EXPECT_EQ(shown(2), "Puppy...");
    EXPECT_EQ(list.ItemCount(), 3);
}

TEST_F(PromoCacheTest, TheLinksOpenOnlyAfterTheGrownUpsAnswersAndCarryOnlyTheIdentifier) {
    web->ForceOffline(true);
    auto& small = Panel<NativeAdsHandler>();
    small.gameObject().SetActive(true);
    // Asking for the link only leaves it pending in the gate; the list of opened links stays empty
    // until PassGate answers the questions.
    small.CallByName("GoToLink");
    ASSERT_TRUE(Gate().showing());
    EXPECT_EQ(Gate().pendingLink(), "market://details?id=com.toothtown.bubblebath");
    EXPECT_TRUE(links.opened.empty());
    PassGate();
    EXPECT_EQ(links.opened, std::vector<std::string>{"market://details?id=com.toothtown.bubblebath"});

    auto& list = Panel<MoreAppsHandler>("List");
    list.gameObject().SetActive(true);
    list.CallByName("OpenStorePage", std::string("com.toothtown.puppyvet"));
    EXPECT_EQ(Gate().pendingLink(), "https://play.google.com/store/apps/details?id=com.toothtown.puppyvet");
    // Closes the gate, so that the check after the next call tells whether that call opened it
    // again.
    Gate().Cancel();
    // Put into the store address as it is, the ampersand would start a second query parameter. The
    // identifier is refused as a whole, not cut at that character.
    list.CallByName("OpenStorePage", std::string("com.a&ref=1"));
    EXPECT_FALSE(Gate().showing()) << "no link is made of what is not a package identifier";
}

TEST_F(PromoCacheTest, WithoutAuthoredRowsOrADescriptorTheMoreAppsButtonStaysHidden) {
    web->ForceOffline(true);
    auto& list = Panel<MoreAppsHandler>("List");
    GameObject& button = h->Make("MoreAppsButton");
    list._moreAppsBtn = button;
    list.gameObject().AddComponent<MoreAppsScrollController>();
    list.gameObject().SetActive(true);
    h->Frames(30);
    EXPECT_FALSE(button.activeSelf());
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

// What a hostile or broken server does to a panel whose cache holds version 1: the refusal is logged,
// the cache stays as it was byte for byte.
TEST_F(PromoCacheTest, ABrokenOrHostileServerLeavesTheCacheIntact) {
    server.AddSilent("/slow.json");
    server.AddHuge("/endless.json", 2 * 1024 * 1024, false);
    server.AddRedirect("/to-file.json", "file:///etc/passwd");
    // The version is a string where a number is expected, which already fails as a parse error.
    // The descriptor after it has the right types and is turned down for its icon address, under a
    // different message.
    server.AddBody("/types.json", 200, R"({"Version":"2","AppsList-Android":[]})");
    server.AddBody(
        "/script.json", 200,
        R"({"Version":2,"AppsList-Android":[{"AppTitle":"X","IconUrl":"javascript:x","Id":"com.x"}]})");
    // The header claims 100000 by 100000 pixels, which at four bytes a pixel would be 40 billion
    // bytes, so the size has to be judged before memory is set aside for the picture.
    server.AddBody("/icon-huge.png", 200, Text(crafted::PngHeader(100000, 100000)));
    server.AddBody("/icon-text.png", 200, "<html>not an icon</html>");
    server.AddRedirect("/icon-ftp.png", "ftp://127.0.0.1:1/x.png");
    server.AddBody("/icon-large.png", 200, Text(crafted::PngHeader(2000, 2000)));
    server.AddBody("/newer.json", 200,
                   Descriptor(2, {{"com.a", "/icon-huge.png"},
                                  {"com.b", "/icon-text.png"},
                                  {"com.c", "/icon-ftp.png"},
                                  {"com.d", "/icon-large.png"}}));
    const struct {
        const char* path;
        const char* logged;
    } cases[] = {
        {"/slow.json", "MoreAppsPage: WWW error: "},
        {"/endless.json", "MoreAppsPage: WWW error: response too large"},
        {"/to-file.json", "MoreAppsPage: WWW error: "},
        {"/types.json", "MoreAppsPage: Json parse error"},
        {"/script.json", "MoreAppsPage: Error parsing downloaded descriptor file"},
        // The last icon's refusal: the others were tried before it.
        {"/newer.json", "larger than 1024 pixels a side"},
    };
    const std::string cached = Descriptor(1, {{"com.a", "/a.png"}});
    const std::string icon = Text(Png(9, 9, 9));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ResetGameStatics();
        // Several cases wait for the same "WWW error" text, so a line left from an earlier one
        // would end the wait before the server had been asked.
        h->log.Clear();
        // The cache is put back to version 1 on every pass, so each case starts from the same two
        // files whatever the one before it did.
        Write("Lumicor_MoreApps.json", cached);
        Write("MoreAppIcon_0.png", icon);
        auto& list = Panel<MoreAppsHandler>(c.path);
        list.configFileUrl = server.Url(c.path);
        list.gameObject().SetActive(true);
        ASSERT_TRUE(RunUntil([&] { return h->log.Contains(c.logged); }, 6)) << h->Log();
        Settle();
        if (std::string(c.path) == "/newer.json") {
            // The newer descriptor is taken; none of its icons is: not a picture, too large, or moved away.
            EXPECT_FALSE(Has("MoreAppIcon_0.png"));
            // The four new apps would have used numbers 0 to 3. The old icon 0 is gone too,
            // although no picture took its place, since it belonged to the replaced list.
            EXPECT_FALSE(Has("MoreAppIcon_1.png"));
            EXPECT_FALSE(Has("MoreAppIcon_2.png"));
            EXPECT_FALSE(Has("MoreAppIcon_3.png"));
            EXPECT_TRUE(h->log.Contains("refused"));
            EXPECT_TRUE(h->log.Contains(LogLevel::Error, "MoreAppsPage: Failded to load image"));
        } else {
            EXPECT_EQ(Read("Lumicor_MoreApps.json"), cached);
            EXPECT_EQ(Read("MoreAppIcon_0.png"), icon);
        }
        list.gameObject().SetActive(false);
    }
}

// A write that cannot finish (here: the file size limit, as a full disk or a crash mid-write) leaves the
// old descriptor whole; a temporary file left by a crash before the rename is never read as the cache.
TEST_F(PromoCacheTest, ACacheWriteCutShortLeavesTheOldDescriptorWhole) {
    const std::string cached = Descriptor(1, {{"com.a", "/a.png"}});
    Write("Lumicor_MoreApps.json", cached);
    // Half a descriptor under a temporary name, as an interrupted write would leave it. The
    // version 1 expected at the end has to come from the whole file beside it.
    Write("Lumicor_MoreApps.json.tmp-abc123", cached.substr(0, cached.size() / 2));
    std::vector<App> many;
    for (int i = 0; i < 40; ++i) many.push_back({"com.app" + std::to_string(i), "/a.png"});
    Serve(2, many);
    // Makes sure the new descriptor cannot fit: the limit set below is the old size plus 16 bytes,
    // and this one is more than twice the old size.
    ASSERT_GT(Descriptor(2, many).size(), 2 * cached.size());

    auto& list = Panel<MoreAppsHandler>("List");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, and that is the case under test.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the saved value can be
    // put back without special rights.
    small.rlim_cur = rlim_t(cached.size() + 16);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    list.gameObject().SetActive(true);
    // The result is kept and asserted after the limit and the signal handler are restored. A
    // failing ASSERT returns from the test at once and would otherwise leave the whole process,
    // later tests included, under the small limit.
    const bool logged = RunUntil([&] { return h->log.Contains("DataFiles: could not write"); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(logged) << h->Log();
    Settle();

    EXPECT_EQ(Read("Lumicor_MoreApps.json"), cached);
    // An assertion that stops the test, because the next line reads through this pointer.
    ASSERT_TRUE(list._currentDesc);
    EXPECT_EQ(list._currentDesc->Version, 1) << "the panel goes on with what is on disk";
}

TEST_F(PromoCacheTest, TheParentsSwitchHidesThePanelsOnlyAfterTheGrownUpsAnswersAndKeepsThemHidden) {
    Serve(1, {{"com.a", "/a.png"}});
    auto& small = Panel<NativeAdsHandler>();
    small.gameObject().SetActive(true);
    GameObject& holder = h->Make("Switch");
    auto& promoSwitch = holder.AddComponent<PromoSwitch>();
    promoSwitch.panels = {small.gameObject()};
    Settle();
    h->Frames(2);

    promoSwitch.AskToSwitch();
    ASSERT_TRUE(Gate().showing());
    EXPECT_TRUE(small.gameObject().activeSelf()) << "nothing changes before the answers";
    PassGate();
    EXPECT_FALSE(small.gameObject().activeSelf());
    // A second store opened on the same file reads what is on disk, so a value held only in the
    // first store's memory would not pass.
    EXPECT_EQ(PreferenceStore(folder / "prefs.json").GetInt(prefkeys::PromotionsOff), 1) << "saved at once";

    // Switched off, a panel that is enabled asks for nothing.
    for (const char* f : {"Lumicor_NativeAds.json", "NativeAds_0.png"}) std::filesystem::remove(DataPath(f));
    // With the cached files removed and the statics reset, the next panel would have to ask the
    // server if it did anything, so an unchanged request count means it stayed idle.
    ResetGameStatics();
    const int hits = server.Hits("/apps.json");
    // This panel is not in the switch's list and is enabled directly, so its silence comes from
    // the stored setting and not from having been hidden.
    auto& other = Panel<NativeAdsHandler>("Other");
    other.gameObject().SetActive(true);
    h->Frames(60);
    EXPECT_EQ(server.Hits("/apps.json"), hits);
    EXPECT_FALSE(Has("Lumicor_NativeAds.json"));

    // Switching back on goes through the same questions, and passing them shows the listed panel
    // again and stores 0.
    promoSwitch.AskToSwitch();
    PassGate();
    EXPECT_TRUE(small.gameObject().activeSelf());
    EXPECT_EQ(prefs->GetInt(prefkeys::PromotionsOff), 0);
}

}  // namespace
}  // namespace tt::test
