#include <gtest/gtest.h>

#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/level/ShippedLevelWorld.h"
#include "game/menus/MenuManager.h"
#include "game/minigames/popups/StickerLock.h"
#include "game/state/CoinPurse.h"

// The daily gifts' coins buy the sticker popup's extra stickers: a locked sticker shows its price in
// coin pictures, a tap with enough coins buys it for good, and with too few it only wobbles.

namespace tt {
namespace {

// The patient whose first page has the sticker tool.
constexpr int StickerPatient = 1;

class StickerShopTest : public test::ShippedLevelWorld {
  protected:
    GameObject& OpenStickers() {
        LevelManager& level = OpenLevel(StickerPatient, true);
        GameObject& popup = Get("Canvas/PopUps/StickerPopup");
        level.menuManager->ShowPopUpMenu(&popup);
        Seconds(1);
        return popup;
    }
    std::vector<StickerLock*> Locks(GameObject& popup) {
        std::vector<StickerLock*> out;
        Transform& entries = *popup.transform().Find("AnimationHolder/Body/Entries");
        for (int i = 0; i < entries.childCount(); ++i)
            if (auto* lock = entries.GetChild(i)->gameObject().GetComponent<StickerLock>())
                out.push_back(lock);
        return out;
    }
    int PurseShows(GameObject& popup) {
        Transform& purse = *popup.transform().Find("AnimationHolder/Body/Purse");
        int shown = 0;
        for (int i = 0; i < purse.childCount(); ++i) shown += purse.GetChild(i)->gameObject().activeSelf();
        return shown;
    }
};

TEST_F(StickerShopTest, EnoughCoinsBuyASticker_TooFewOnlyWobble_AndWhatWasBoughtStaysAfterARestart) {
    prefs->SetInt("Coins", 250);
    GameObject& popup = OpenStickers();
    const auto locks = Locks(popup);
    ASSERT_EQ(locks.size(), 3u);
    EXPECT_EQ(PurseShows(popup), 2) << "two whole hundreds in the purse";
    for (StickerLock* lock : locks) {
        EXPECT_TRUE(lock->gameObject().activeInHierarchy()) << lock->sticker;
        EXPECT_FALSE(lock->entry->activeSelf()) << lock->sticker << " can be chosen before it is bought";
        EXPECT_EQ(int(lock->priceCoins.size()), lock->price / StickerLock::CoinsPerPicture);
    }

    // 300 coins: too dear. The cover wobbles and comes back upright; nothing is spent.
    StickerLock& dear = *locks[2];
    ASSERT_EQ(dear.price, 300);
    Tap(dear.gameObject());
    Seconds(0.15);
    EXPECT_NE(dear.transform().localRotation(), glm::quat(1, 0, 0, 0)) << "no wobble";
    Seconds(StickerLock::WobbleSeconds);
    EXPECT_EQ(dear.transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(dear.gameObject().activeInHierarchy());
    EXPECT_EQ(prefs->GetInt("Coins"), 250);

    // 200 coins: bought. The coins go, the cover gives way to the sticker's own entry.
    StickerLock& affordable = *locks[1];
    ASSERT_EQ(affordable.price, 200);
    GameObject& entry = affordable.entry.Require();
    Tap(affordable.gameObject());
    EXPECT_EQ(prefs->GetInt("Coins"), 50);
    EXPECT_EQ(PurseShows(popup), 0);
    EXPECT_EQ(OnDisk().GetString("UnlockedStickers"), affordable.sticker) << "saved at once";
    Seconds(StickerLock::FlySeconds + 0.1);
    EXPECT_TRUE(entry.activeInHierarchy());
    EXPECT_FALSE(affordable.gameObject().activeSelf());
    // A second tap on the place now chooses the sticker (and closes the popup), spending nothing more.
    Tap(entry);
    Seconds(1);
    EXPECT_FALSE(popup.activeInHierarchy());
    EXPECT_EQ(prefs->GetInt("Coins"), 50);

    // The next start: the bought sticker is free, the others still locked.
    EndRun();
    prefs = std::make_unique<PreferenceStore>(OnDisk());
    GameObject& again = OpenStickers();
    int stillLocked = 0;
    for (StickerLock* lock : Locks(again)) {
        const bool bought = lock->sticker == "sparkle";
        EXPECT_EQ(lock->gameObject().activeSelf(), !bought) << lock->sticker;
        EXPECT_EQ(lock->entry->activeSelf(), bought) << lock->sticker;
        stillLocked += !bought;
    }
    EXPECT_EQ(stillLocked, 2);
}

TEST_F(StickerShopTest, ThePurseCountsTheDailyGiftsCoins) {
    PreferenceStore& p = *prefs;
    EXPECT_EQ(coinpurse::Balance(p), 0);
    coinpurse::Add(p, 300);
    coinpurse::Add(p, 200);
    EXPECT_EQ(coinpurse::Balance(p), 500);
    EXPECT_FALSE(coinpurse::Spend(p, 600));
    EXPECT_EQ(coinpurse::Balance(p), 500);
    EXPECT_TRUE(coinpurse::Spend(p, 500));
    EXPECT_EQ(coinpurse::Balance(p), 0);
}

// Damage in either key: a warning, the safe default, and nothing else lost.
TEST_F(StickerShopTest, DamagedPurseOrBoughtListIsLoggedAndReadSafely) {
    struct Case {
        const char* what;
        void (*damage)(PreferenceStore&);
        int coins;
        std::vector<std::string> bought;
        const char* logged;
    };
    const Case cases[] = {
        {"negative coins",
         [](PreferenceStore& p) { p.SetInt("Coins", -40); },
         0,
         {},
         "\"Coins\" holds no coin"},
        {"coins as text",
         [](PreferenceStore& p) { p.SetString("Coins", "lots"); },
         0,
         {},
         "\"Coins\" holds no"},
        {"list as a number",
         [](PreferenceStore& p) { p.SetInt("UnlockedStickers", 7); },
         0,
         {},
         "holds no text"},
        {"a damaged entry",
         [](PreferenceStore& p) { p.SetString("UnlockedStickers", "sparkle,Gift Box!,,sticker_rainbow"); },
         0,
         {"sparkle", "sticker_rainbow"},
         "entry 'Gift Box!' is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs->DeleteAll();
        prefs->SetInt("LevelReward", 3);
        c.damage(*prefs);
        GameObject& popup = OpenStickers();
        EXPECT_TRUE(h->log.Contains(LogLevel::Warning, c.logged)) << h->Log();
        EXPECT_EQ(coinpurse::Balance(*prefs), c.coins);
        EXPECT_EQ(coinpurse::UnlockedStickers(*prefs), c.bought);
        for (StickerLock* lock : Locks(popup)) {
            const bool bought = std::find(c.bought.begin(), c.bought.end(), lock->sticker) != c.bought.end();
            EXPECT_EQ(lock->gameObject().activeSelf(), !bought) << lock->sticker;
        }
        EXPECT_EQ(prefs->GetInt("LevelReward"), 3) << "other values are kept";
        // Buying writes a sound value over the damage, keeping the entries as they were.
        coinpurse::Add(*prefs, 100);
        EXPECT_EQ(coinpurse::Balance(*prefs), 100);
        coinpurse::Unlock(*prefs, "gift_box");
        EXPECT_TRUE(coinpurse::IsUnlocked(*prefs, "gift_box"));
        for (const std::string& kept : c.bought) EXPECT_TRUE(coinpurse::IsUnlocked(*prefs, kept)) << kept;
    }
}

}  // namespace
}  // namespace tt
