/*
 * Starts the game's own scenes, finds objects by their path and steps time to check that they
 * blink, drift and hide.
 */
#include "../menus/MenuWorld.h"

namespace tt {
namespace {

// The animation components where the game's scenes use them.
class AnimScenesTest : public test::MenuWorld {};

TEST_F(AnimScenesTest, TheDentistBlinksAndTheCloudsDriftAndComeBack) {
    StartIn("MainScene");
    Image& eyes = *Get("Canvas/CharacterDentist2/Dentist/Head/Eyes").GetComponent<Image>();
    const SpritePtr open = eyes.sprite;
    bool closed = false;
    // Looks after every frame and stops at the first other sprite, since a look at one fixed
    // moment could miss the blink.
    for (int i = 0; i < 60 * 3 && !closed; ++i, Frames(1)) closed = eyes.sprite != open;
    EXPECT_TRUE(closed) << "the eyes close within three seconds";

    GameObject& cloud = Get("Canvas/WindowSky/Cloud1");
    const float start = cloud.transform().localPosition().x;
    Seconds(7);
    EXPECT_GT(cloud.transform().localPosition().x, start + 100) << "half way across";
    // 7 + 11 = 18 s after `start` was read, enough for both ways.
    Seconds(11);
    EXPECT_NEAR(cloud.transform().localPosition().x, start, 2) << "and back after both ways";
    EXPECT_TRUE(Get("TopGames").activeInHierarchy());
}

TEST_F(AnimScenesTest, TheTopBadgeIsHiddenInTheSelection) {
    StartIn("CharacterSelect");
    Frames(1);
    EXPECT_FALSE(Get("Canvas/CharacterSelectMenu/AnimationHolder/TopGames").activeSelf());
}

}  // namespace
}  // namespace tt
