#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kit/SceneKit.h"
#include "game/tools/ItemGame.h"
#include "game/tools/fixtures/ToolScene.h"

// A won mini-game's report to the level: it counts in its phase when it is part of one, a phase it
// finishes is celebrated and points on (the next-phase button, or on the last phase the photo step),
// and the win itself is always celebrated.

namespace tt {
namespace {

using test::ToolScene;

TEST(ItemGame, AWinCountsInItsPhaseAndAFinishedPhasePointsToTheNextOneOrToThePhoto) {
    struct Case {
        const char* what;
        std::vector<int> quests;
        int phase;
        bool partOfPhase;
        int counted;       // the phase's completions afterwards
        bool nextPhase;    // the next-phase button shows
        bool nextPatient;  // the photo step was taken
        int bigParticles;  // "BigParticle" heard
    };
    const Case cases[] = {
        {"finishes a middle phase", {1, 1, 1}, 1, true, 1, true, false, 2},
        {"finishes the last phase", {1, 1, 1}, 2, true, 1, false, true, 2},
        {"finishes the only phase", {1}, 0, true, 1, false, true, 2},
        {"leaves its phase unfinished", {2, 1}, 0, true, 1, false, false, 1},
        {"is not part of its phase", {1, 1}, 0, false, 0, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolScene s({.phaseQuests = c.quests});
        ItemGame* game = nullptr;
        s.Load([&](ToolScene& f) {
            Transform& root = f.canvas->transform();
            f.level->nextPhaseButton = &kit::Node(root, "NextPhaseButton");
            f.level->nextPatientButton = &kit::Node(root, "NextPatientButton");
            f.level->nextPhaseButton->SetActive(false);
            f.level->nextPatientButton->SetActive(false);
            game = &kit::Node(f.popups->transform(), "MiniGamePanel").AddComponent<ItemGame>();
            game->partOfPhase = c.partOfPhase;
        });
        s.level->currentPhase = c.phase;
        s.h.backend.nullMixer().ClearHistory();

        game->gameObject().SendMessage("GameFinished");
        s.Frames(1);
        EXPECT_EQ(s.Completed(c.phase), c.counted);
        EXPECT_EQ(s.level->nextPhaseButton->activeSelf(), c.nextPhase);
        EXPECT_EQ(s.level->nextPatientButton->activeSelf(), c.nextPatient);
        EXPECT_EQ(s.h.backend.nullMixer().PlayCount("BigParticle"), c.bigParticles);
        EXPECT_TRUE(s.SuccessPlayed());
    }
}

}  // namespace
}  // namespace tt
