#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/select/SelectWorld.h"
#include "game/state/PreferenceKeys.h"
#include "game/state/TextList.h"

namespace tt::test {
namespace {

std::string Errors(const LogCapture& log) {
    std::string out;
    for (const auto& line : log.Lines())
        if (line.level == LogLevel::Error) out += line.text + "\n";
    return out;
}

bool ArrowTakesPresses(GameObject& arrow) {
    return arrow.GetComponent<Button>()->interactable && arrow.GetComponent<Image>()->color.a == 1;
}
bool ArrowDimmed(GameObject& arrow) {
    return !arrow.GetComponent<Button>()->interactable &&
           std::abs(arrow.GetComponent<Image>()->color.a - 0.3f) < 1e-6f;
}

std::string CoverState(GameObject& holder) {
    return holder.transform().GetChild(0)->gameObject().GetComponent<Animator>()->GetCurrentStateName();
}

GameObject& Bubbles() {
    return LevelSelectManager::lsm->particles.at(0).Require();
}

// ---------------------------------------------------------------- arrival

struct StoreCase {
    const char* name;
    bool returning;  // the lock list was stored by an earlier start
    std::string_view locksInMemory;
};

class SelectionArrival : public SelectWorld, public ::testing::WithParamInterface<StoreCase> {};

// Whatever the lock list says (on the first start patients 2 to 9 are "nein"), every patient is
// open: no card shows a lock, and the first patient stands in front, big and bright.
TEST_P(SelectionArrival, FirstPatientInFrontAndNoCardLocked) {
    if (GetParam().returning) prefs->SetString(prefkeys::CharacterLocks, GlobalVariables::FirstStartLocks);
    Arrive();
    ASSERT_TRUE(Settle()) << h->Log();
    ASSERT_EQ(JoinWithCommas(GlobalVariables::characterLocks), GetParam().locksInMemory);

    ScrollRectSnapController& list = List();
    EXPECT_EQ(RestingCard(), 0);
    EXPECT_EQ(list.currentCharacter, 0);
    GameObject& view = Get(std::string(Menu) + "ScrollView");
    EXPECT_NEAR(ScreenPointOf(CardButton(0)).x, ScreenPointOf(view).x, 0.5f);

    EXPECT_FLOAT_EQ(ScaleOf(0), list.focusedElementScale);
    EXPECT_FLOAT_EQ(ShadeOf(0), 1);
    for (int k = 1; k < LevelSelectManager::CardCount; ++k) {
        EXPECT_FLOAT_EQ(ScaleOf(k), list.unfocusedElementsScale) << "card " << k;
        EXPECT_FLOAT_EQ(ShadeOf(k), list.shadePercentage) << "card " << k;
    }

    for (int k = 0; k < LevelSelectManager::CardCount; ++k)
        for (Image* lock :
             Holder(k).transform().Find("LockImage")->gameObject().GetComponentsInChildren<Image>(true))
            EXPECT_FALSE(lock->isActiveAndEnabled())
                << "card " << k << " shows " << lock->gameObject().name();

    EXPECT_TRUE(ArrowDimmed(Backward()));
    EXPECT_TRUE(ArrowTakesPresses(Forward()));
    EXPECT_FALSE(Input::Of(rt()).multiTouchEnabled());
    EXPECT_EQ(LevelSelectManager::lsm.get(), rt().FindObjectOfType<LevelSelectManager>());
    EXPECT_EQ(Errors(h->log), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, SelectionArrival,
                         ::testing::Values(StoreCase{"FirstStart", false, GlobalVariables::FirstStartLocks},
                                           StoreCase{"LaterStart", true, GlobalVariables::AllOpenLocks}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- back from a treatment

struct ReturnCase {
    const char* name;
    std::string treated;  // the stored list ("" for none)
    int lastPicked;
    int inFront;
    std::vector<int> starred;
};

class SelectionReturn : public SelectWorld, public ::testing::WithParamInterface<ReturnCase> {};

// The row glides to the patient after the one just treated (the last one stays), or to the one last
// picked when that treatment did not end; every treated patient wears a star. The rest of the row is
// laid out, scaled and shaded as on arrival.
TEST_P(SelectionReturn, RowShowsTheNextPatientAndStarsTheTreated) {
    const ReturnCase& c = GetParam();
    if (!c.treated.empty()) prefs->SetString(prefkeys::TreatedPatients, c.treated);
    Arrive([&] { GlobalVariables::selectedCharacterIndex = c.lastPicked; });
    ASSERT_TRUE(Settle()) << h->Log();
    EXPECT_EQ(RestingCard(), c.inFront);
    EXPECT_EQ(List().currentCharacter, c.inFront);
    EXPECT_NEAR(ScreenPointOf(CardButton(c.inFront)).x,
                ScreenPointOf(Get(std::string(Menu) + "ScrollView")).x, 0.5f);
    for (int k = 0; k < LevelSelectManager::CardCount; ++k) {
        EXPECT_FLOAT_EQ(ScaleOf(k),
                        k == c.inFront ? List().focusedElementScale : List().unfocusedElementsScale)
            << "card " << k;
        const bool starred = std::count(c.starred.begin(), c.starred.end(), k) > 0;
        EXPECT_EQ(Holder(k).transform().Find("TreatedBadge") != nullptr, starred) << "card " << k;
    }
    EXPECT_EQ(Errors(h->log), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, SelectionReturn,
                         ::testing::Values(ReturnCase{"FirstTreated", "1,0,0,0,0,0,0,0,0,0", 0, 1, {0}},
                                           ReturnCase{"MiddleTreated", "1,0,1,0,0,0,0,0,0,0", 2, 3, {0, 2}},
                                           ReturnCase{"LastTreatedStays", "0,0,0,0,0,0,0,1,0,0", 7, 7, {7}},
                                           ReturnCase{
                                               "PickedButNotFinished", "1,0,0,0,0,0,0,0,0,0", 4, 4, {0}},
                                           ReturnCase{"DamagedList", "yes,,1,x", 0, 0, {2}},
                                           ReturnCase{"NothingStored", "", 3, 3, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each treated patient's card shows the photo kept of it; a damaged, foreign or missing entry leaves
// that card without a photo and says why, and the store keeps everything it held.
TEST_F(SelectWorld, TreatedCardsShowTheirPhotosAndDamagedOnesAreLeftOut) {
    tt::Pixels photo;
    photo.width = photo.height = 80;
    photo.rgba.assign(80 * 80 * 4, 200);
    GlobalVariables::selectedCharacterIndex = 0;
    GlobalVariables::StoreSelectedPhoto(*prefs, photo);
    GlobalVariables::selectedCharacterIndex = 4;
    GlobalVariables::StoreSelectedPhoto(*prefs, photo);  // of a patient not treated
    const std::string photoKey = std::string(prefkeys::PatientPhoto);
    prefs->SetString(photoKey + "1", "1:64:64:@@@@");
    prefs->SetInt(photoKey + "2", 5);
    prefs->SetString(prefkeys::TreatedPatients, "1,1,1,1,0,0,0,0,0,0");
    Arrive();
    ASSERT_TRUE(Settle()) << h->Log();
    for (int k = 0; k < LevelSelectManager::CardCount; ++k) {
        const Transform* pinned = CardButton(k).transform().Find("Photo");
        EXPECT_EQ(pinned != nullptr, k == 0) << "card " << k;
        if (!pinned) continue;
        const Image& picture = *pinned->Find("Picture")->gameObject().GetComponent<Image>();
        ASSERT_TRUE(picture.sprite && picture.sprite->picture);
        EXPECT_EQ(picture.sprite->picture->pixels().width, GlobalVariables::PhotoSide) << "kept small";
    }
    EXPECT_TRUE(h->log.Contains(LogLevel::Warning, "The photo of patient 2 is left out"));
    EXPECT_TRUE(h->log.Contains(LogLevel::Warning, "The photo of patient 3 is left out"));
    EXPECT_FALSE(h->log.Contains(LogLevel::Warning, "The photo of patient 4")) << "none kept: nothing to say";
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
    EXPECT_EQ(prefs->GetString(photoKey + "1"), "1:64:64:@@@@");
    EXPECT_EQ(prefs->GetString(prefkeys::TreatedPatients), "1,1,1,1,0,0,0,0,0,0");
}

// The worst photos there can be, for every patient, keep the store small and come back whole.
TEST_F(SelectWorld, EveryPatientsPhotoKeepsTheStoreSmall) {
    std::uint32_t noise = 12345;
    tt::Pixels photo;
    photo.width = photo.height = 320;
    for (int i = 0; i < 320 * 320; ++i) {
        for (int c = 0; c < 3; ++c) {
            noise = noise * 1664525u + 1013904223u;
            photo.rgba.push_back(std::uint8_t(noise >> 24));
        }
        photo.rgba.push_back(255);
    }
    for (int k = 0; k < LevelSelectManager::CardCount; ++k) {
        GlobalVariables::selectedCharacterIndex = k;
        GlobalVariables::StoreSelectedPhoto(*prefs, photo);
    }
    EXPECT_LT(std::filesystem::file_size(prefs->File()), 96u * 1024);
    PreferenceStore again(prefs->File());
    for (int k = 0; k < LevelSelectManager::CardCount; ++k)
        EXPECT_TRUE(GlobalVariables::PatientPhoto(again, k));
}

// ---------------------------------------------------------------- dragging

struct DragCase {
    const char* name;
    float steps;  // how far the finger pulls the row, in cards (negative: towards the later cards)
    int restsOn;
};

class SelectionDrag : public SelectWorld, public ::testing::WithParamInterface<DragCase> {};

// The finger stops, then lets go: the row glides to the card nearest to where it was left.
TEST_P(SelectionDrag, LetGoGlidesToTheNearestCard) {
    Arrive();
    ASSERT_TRUE(Settle());
    Swipe(CardButton(0), GetParam().steps * Step(), 0, 20, true);
    ASSERT_TRUE(Settle()) << "x " << X();
    EXPECT_EQ(RestingCard(), GetParam().restsOn);
    EXPECT_EQ(List().currentCharacter, GetParam().restsOn);
    EXPECT_FLOAT_EQ(ScaleOf(GetParam().restsOn), List().focusedElementScale);
    EXPECT_EQ(Scene(), "CharacterSelect") << "a drag that starts on a card does not pick it";
}

INSTANTIATE_TEST_SUITE_P(Distances, SelectionDrag,
                         ::testing::Values(DragCase{"ShortPullSpringsBack", -0.3f, 0},
                                           DragCase{"PastHalfwayGoesOn", -0.7f, 1},
                                           DragCase{"OneAndABitStaysOnTheNext", -1.3f, 1},
                                           DragCase{"AlmostTwoGoesTwo", -1.7f, 2},
                                           DragCase{"PulledBeforeTheFirstComesBack", 0.6f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A quick swipe let go at once: the row coasts on while it is fast, and only glides to a card once
// it has slowed below 100 units per second.
TEST_F(SelectionDrag, FlingCoastsThenSnaps) {
    Arrive();
    ASSERT_TRUE(Settle());
    Swipe(CardButton(0), -300, 0, 4, false);
    const float releasedAt = X();
    const float releaseSpeed = View().velocity.x;
    ASSERT_LT(releaseSpeed, -ScrollRectSnapController::SlowEnoughSpeed);

    float previousSpeed = releaseSpeed;
    bool coasted = false, glided = false;
    for (int frame = 0; frame < 600 && !(glided && !List().lerping); ++frame) {
        const bool wasGliding = List().lerping;
        const float before = X();
        Frames(1);
        if (!wasGliding && List().lerping) {
            EXPECT_LT(std::abs(previousSpeed), ScrollRectSnapController::SlowEnoughSpeed)
                << "frame " << frame;
            glided = true;
        }
        if (std::abs(previousSpeed) >= ScrollRectSnapController::SlowEnoughSpeed) {
            EXPECT_FALSE(List().lerping) << "glides while still fast, frame " << frame;
            EXPECT_LT(X(), before) << "stopped coasting, frame " << frame;
            coasted = true;
        }
        previousSpeed = View().velocity.x;
    }
    EXPECT_TRUE(coasted);
    EXPECT_TRUE(glided);
    ASSERT_TRUE(Settle());
    const int cardLetGo = int(std::lround((Snap(0) - releasedAt) / Step()));
    EXPECT_GT(RestingCard(), cardLetGo) << "it coasted past the card the finger left";
    EXPECT_FLOAT_EQ(View().velocity.x, 0);
}

// ---------------------------------------------------------------- arrows

struct ArrowCase {
    const char* name;
    const char* presses;  // F forward, B backward, . 0.15 s pause, _ 0.45 s pause
    int restsOn;
};

class SelectionArrows : public SelectWorld, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(SelectionArrows, MoveOneCardAndIgnoreQuickRepeats) {
    Arrive();
    ASSERT_TRUE(Settle());
    for (const char* c = GetParam().presses; *c; ++c) {
        if (*c == '.') Seconds(0.15);
        if (*c == '_') Seconds(0.45);
        if (*c == 'F') Tap(Forward());
        if (*c == 'B') Tap(Backward());
    }
    ASSERT_TRUE(Settle());
    const int card = GetParam().restsOn;
    EXPECT_EQ(RestingCard(), card);
    EXPECT_EQ(List().currentCharacter, card);
    EXPECT_FLOAT_EQ(ScaleOf(card), List().focusedElementScale);
    EXPECT_FLOAT_EQ(ShadeOf(card), 1);
    EXPECT_EQ(ArrowTakesPresses(Forward()), card < LevelSelectManager::CardCount - 1);
    EXPECT_EQ(ArrowTakesPresses(Backward()), card > 0);
    EXPECT_EQ(ArrowDimmed(Forward()), card == LevelSelectManager::CardCount - 1);
    EXPECT_EQ(ArrowDimmed(Backward()), card == 0);
    EXPECT_EQ(Errors(h->log), "");
}

INSTANTIATE_TEST_SUITE_P(
    Presses, SelectionArrows,
    ::testing::Values(ArrowCase{"OneForward", "F", 1}, ArrowCase{"QuickSecondPressIgnored", "FF", 1},
                      // by now the row is past halfway: without the lockout it would go on
                      ArrowCase{"SecondPressWithinLockoutIgnored", "F.F", 1},
                      ArrowCase{"PressesAfterLockoutCount", "F_F_F", 3},
                      ArrowCase{"BackwardOnFirstDoesNothing", "B", 0}, ArrowCase{"ForwardThenBack", "F_B", 0},
                      ArrowCase{"ForwardOnLastDoesNothing", "F_F_F_F_F_F_F_F_F", 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionArrows, PressClicksAndTheRowGlides) {
    Arrive();
    ASSERT_TRUE(Settle());
    Tap(Forward());
    EXPECT_TRUE(SoundManager::instance->buttonClick->isPlaying());
    EXPECT_TRUE(List().lerping);
    EXPECT_FLOAT_EQ(List().newLerpPosition.x, Snap(1));
    // Half a second on it has arrived, the card that left shrinking, the new one grown.
    Seconds(0.5);
    EXPECT_NEAR(X(), Snap(1), 1);
    EXPECT_FLOAT_EQ(ScaleOf(0), List().unfocusedElementsScale);
    EXPECT_NEAR(ScaleOf(1), List().focusedElementScale, 0.01f);
}

// ---------------------------------------------------------------- choosing a patient

class SelectionChoice : public SelectWorld, public ::testing::WithParamInterface<int> {};

// The player brings patient `index` to the front with the arrows and taps it.
TEST_P(SelectionChoice, PressedCardLeadsIntoTheTreatment) {
    const int index = GetParam();
    Arrive();
    ASSERT_TRUE(Settle());
    for (int i = 0; i < index; ++i) {
        Tap(Forward());
        Seconds(0.45);
    }
    ASSERT_TRUE(Settle());
    ASSERT_EQ(RestingCard(), index);

    GameObject& holder = Get("Canvas/LoadingHolder");
    Animator& card = *Holder(index).GetComponent<Animator>();
    Tap(CardButton(index));
    const double pressedAt = rt().time().time;  // the frame of the release, and so of the click

    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, index);
    EXPECT_TRUE(SoundManager::instance->characterSelected->isPlaying());
    EXPECT_EQ(card.GetCurrentStateName(), "CharacterSelected");
    EXPECT_FALSE(Bubbles().activeSelf());
    EXPECT_FALSE(Get("Canvas").GetComponent<Canvas>()->pointerEnabled);

    // No second press counts: the card's animation is not restarted, the row does not move.
    Seconds(0.4);
    const float playedSoFar = card.GetNormalizedTime();
    Tap(CardButton(index));
    Tap(Forward());
    EXPECT_GT(card.GetNormalizedTime(), playedSoFar);
    EXPECT_EQ(List().currentCharacter, index);

    // 1.2 s of the card's joy, then the cover drops and the treatment loads 2 s later.
    Seconds(pressedAt + 1.15 - rt().time().time);
    EXPECT_NE(CoverState(holder), "LoadingArriving");
    Seconds(0.1);
    EXPECT_EQ(CoverState(holder), "LoadingArriving");
    EXPECT_TRUE(kit::PointerBlocking(holder));
    EXPECT_TRUE(GlobalVariables::playLoadingDepart);
    while (Scene() == "CharacterSelect" && rt().time().time - pressedAt < 5) Frames(1);
    EXPECT_EQ(Scene(), "Level");
    EXPECT_NEAR(rt().time().time - pressedAt, 3.2, 0.05);
    EXPECT_EQ(levelEnteredWith, index);
    EXPECT_EQ(Errors(h->log), "");
}

INSTANTIATE_TEST_SUITE_P(Patients, SelectionChoice, ::testing::Values(0, 3, 7));

// A card index no card has (a scene bound one by mistake) is stored and nothing else happens.
TEST_F(SelectionChoice, IndexWithoutACardOnlyStoresIt) {
    for (int index : {-1, 8}) {
        Arrive();
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(LevelSelectManager::lsm->CallByName("SelectCharacter", index));
        Frames(1);
        EXPECT_EQ(GlobalVariables::selectedCharacterIndex, index);
        EXPECT_FALSE(SoundManager::instance->characterSelected->isPlaying());
        EXPECT_TRUE(Get("Canvas").GetComponent<Canvas>()->pointerEnabled);
        Seconds(4);
        EXPECT_EQ(Scene(), "CharacterSelect") << index;
        EXPECT_TRUE(Bubbles().activeSelf());
    }
}

// ---------------------------------------------------------------- leaving for the menu

struct LeaveCase {
    const char* name;
    bool backKey;    // else the home button
    double seconds;  // until the main menu is there
};

class SelectionLeave : public SelectWorld, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SelectionLeave, HomeButtonAndBackKeyReturnToTheMenu) {
    Arrive();
    ASSERT_TRUE(Settle());
    const double start = rt().time().time;
    if (GetParam().backKey) {
        pointer->Key(Key::Back);
    } else {
        EXPECT_FLOAT_EQ(kit::Rect(Get(std::string(Menu) + "HomeButton")).anchoredPosition().y,
                        LevelSelectManager::ButtonRowY);
        pointer->Tap(ScreenPointOf(Get(std::string(Menu) + "HomeButton")));
    }
    while (Scene() == "CharacterSelect" && rt().time().time - start < 4) Frames(1);
    EXPECT_EQ(Scene(), "MainScene");
    EXPECT_NEAR(rt().time().time - start, GetParam().seconds, 0.05);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 0) << "leaving picks no patient";
}

INSTANTIATE_TEST_SUITE_P(Ways, SelectionLeave,
                         ::testing::Values(LeaveCase{"HomeButtonBehindTheCover", false, 2.03},
                                           LeaveCase{"BackKeyAtOnce", true, 0.02}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- arriving behind the cover

struct CoverCase {
    const char* name;
    bool newlyUnlocked;  // the last treatment unlocked the next patient
    double blockedAt;    // seconds after arrival when a tap still goes nowhere
    double freeAt;       // and when it picks the patient
};

class SelectionCover : public SelectWorld, public ::testing::WithParamInterface<CoverCase> {};

// Arriving through the loading screen the cover lifts first; after a treatment that unlocked a
// patient the screen stays blocked a while longer for its presentation. Until then cards ignore taps.
TEST_P(SelectionCover, CardsTakeTapsOnceTheCoverIsGone) {
    Arrive([&] {
        GlobalVariables::playLoadingDepart = true;
        GlobalVariables::playCharacterUnlockAnimation = GetParam().newlyUnlocked;
    });
    const double arrived = rt().time().time;
    Seconds(GetParam().blockedAt);
    ASSERT_EQ(RestingCard(), 0);
    Tap(CardButton(0));
    EXPECT_EQ(Holder(0).GetComponent<Animator>()->GetCurrentStateName(), "CharacterIdle");
    EXPECT_TRUE(Get("Canvas").GetComponent<Canvas>()->pointerEnabled);

    Seconds(arrived + GetParam().freeAt - rt().time().time);
    Tap(CardButton(0));
    EXPECT_EQ(Holder(0).GetComponent<Animator>()->GetCurrentStateName(), "CharacterSelected");
}

INSTANTIATE_TEST_SUITE_P(Arrivals, SelectionCover,
                         ::testing::Values(CoverCase{"AfterTheLoadingScreen", false, 0.8, 1.2},
                                           CoverCase{"AfterAnUnlock", true, 1.2, 3.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tt::test
