#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Image.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/PhasePlayer.h"
#include "game/level/LevelManager.h"
#include "game/level/ShippedLevelWorld.h"
#include "game/menus/Menu.h"
#include "game/menus/MenuManager.h"
#include "game/minigames/popups/ToothPopup.h"
#include "game/tools/ItemDragScript.h"

// The treatment's choice popups in the shipped level scene: the gaps the pliers leave are filled,
// one popup shows at a time, the tools wait while a tool's popup is up, and every page with a
// decorating tool, the braces or the thermometer can be finished.

namespace tt {
namespace {

constexpr const char* Popups[] = {"StickerPopup",     "ColourPopup",  "BracesPopup",
                                  "ThermometerPopup", "Tooth1Select", "Tooth2Select"};
// Opened by a tool at work, which locks the others meanwhile (the decorating tools' popups are
// opened by a tap and lock nothing).
constexpr const char* LockingPopups[] = {"BracesPopup", "ThermometerPopup", "Tooth1Select", "Tooth2Select"};

class LevelPopupsTest : public test::ShippedLevelWorld {
  protected:
    // Plays page `page` with the autoplay finger, watching the popups every frame.
    void PlayPage(LevelManager& level, int page) {
        auto& play = rt().CreateObject("PagePlay" + std::to_string(page)).AddComponent<test::PagePlay>();
        for (const autoplay::Item& item : autoplay::FindItems(level))
            if (item.phase == page) play.items.push_back(item);
        play.finger =
            std::make_shared<autoplay::Finger>(rt(), std::make_shared<ScriptedPointer>(*systems.input));
        for (int frame = 0; frame < 60 * 150 && !play.played; ++frame) {
            Frames(1);
            Watch(level);
        }
        ASSERT_EQ(play.played, std::optional<bool>(true)) << h->Log();
        Seconds(1);
    }

    void Watch(LevelManager& level) {
        std::vector<std::string> open;
        for (const char* name : Popups)
            if (GameObject* p = rt().Find(name); p && p->activeInHierarchy()) open.push_back(name);
        if (open.size() > 1) ADD_FAILURE() << "two popups at once: " << open[0] << ", " << open[1];
        // Until a choice starts closing it.
        if (open.size() != 1 || !level.menuManager->popupFullyOpened ||
            !rt().Find(open[0])->GetComponent<Menu>()->IsOpen())
            return;
        seen.push_back(open[0]);
        if (std::find(std::begin(LockingPopups), std::end(LockingPopups), open[0]) == std::end(LockingPopups))
            return;
        const Transform& strip = level.innerItemsHolder->transform();
        for (int i = 0; i < strip.childCount(); ++i)
            if (const auto* drag = strip.GetChild(i)->gameObject().GetComponent<ItemDragScript>();
                drag && drag->enabled() && strip.GetChild(i)->gameObject().activeInHierarchy())
                ADD_FAILURE() << strip.GetChild(i)->gameObject().name() << " is free while " << open[0]
                              << " is open";
    }

    bool Seen(const std::string& popup) const {
        return std::find(seen.begin(), seen.end(), popup) != seen.end();
    }

    std::vector<std::string> seen;
};

TEST_F(LevelPopupsTest, ThePulledTeethAreReplacedOneGapAtATimeAndEveryPageIsFinished) {
    struct Case {
        int patient;
        std::vector<std::string> popups;  // besides the two gaps'
    };
    for (const Case& c :
         {Case{0, {}}, Case{1, {"StickerPopup"}}, Case{2, {"ColourPopup"}}, Case{3, {"BracesPopup"}},
          Case{4, {}}, Case{5, {"ThermometerPopup", "StickerPopup"}}, Case{6, {}},
          Case{7, {"BracesPopup"}}}) {
        SCOPED_TRACE("patient " + std::to_string(c.patient + 1));
        seen.clear();
        LevelManager& level = OpenLevel(c.patient, true);
        for (int page = 0; page < level.numberOfPhases - 1; ++page) {
            if (page > 0) {
                Tap(*level.nextPhaseButton);
                Seconds(1.5);
            }
            PlayPage(level, page);
            EXPECT_EQ(level.phaseQuestsCompleted[std::size_t(page)], level.phaseQuests[std::size_t(page)])
                << "page " << page + 1 << " is finished, no more and no less";
            if (page == 0) {
                EXPECT_TRUE(level.toothOneSet && level.toothTwoSet);
                for (const char* gap : {ToothPopup::FirstGap, ToothPopup::SecondGap}) {
                    GameObject& tooth = Get(gap).transform().Find(ToothPopup::NewTooth)->gameObject();
                    EXPECT_TRUE(tooth.activeInHierarchy()) << gap << " is left a hole";
                    EXPECT_NE(tooth.transform()
                                  .GetChild(ToothPopup::NewToothPicture)
                                  ->gameObject()
                                  .GetComponent<Image>()
                                  ->sprite,
                              nullptr);
                }
            }
        }
        EXPECT_TRUE(Seen("Tooth1Select") && Seen("Tooth2Select"));
        for (const std::string& popup : c.popups) EXPECT_TRUE(Seen(popup)) << popup;
        EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
        h->log.Clear();
    }
}

}  // namespace
}  // namespace tt
