#include "game/menus/ParentalGate.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/kit/SceneKit.h"

namespace tt {

namespace {

constexpr std::array<const char*, 21> Words{
    "zero",     "one",     "two",     "three",     "four",     "five",     "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};

// Over every canvas of a scene.
constexpr int GateSortingOrder = 1000;
// The lockout's sand bar when full.
constexpr float SandWidth = 320;

}  // namespace

ParentalGate::ParentalGate(Runtime& runtime, LinkOpener* inner) : runtime_(runtime), inner_(inner) {}

ParentalGate& ParentalGate::Install(Runtime& runtime, LinkOpener* inner) {
    if (auto* gate = runtime.GetSystem<ParentalGate>()) {
        gate->inner_ = inner;
        return *gate;
    }
    return runtime.AddSystem<ParentalGate>(runtime, inner);
}

void ParentalGate::OpenLink(Runtime& runtime, const std::string& url) {
    if (auto* gate = runtime.GetSystem<ParentalGate>()) {
        gate->Open(url);
        return;
    }
    Log::Warning("No link opener in this build; not opening " + url);
}

bool ParentalGate::AskGrownUp(Runtime& runtime, std::function<void()> onPassed) {
    if (auto* gate = runtime.GetSystem<ParentalGate>()) return gate->Ask(std::move(onPassed));
    Log::Warning("No grown-up check in this build; nothing changed");
    return false;
}

bool ParentalGate::IsShowing(const Runtime& runtime) {
    auto* gate = runtime.GetSystem<ParentalGate>();
    return gate && gate->showing();
}

std::string ParentalGate::NumberInWords(int n) {
    return n >= 0 && n < int(Words.size()) ? Words[std::size_t(n)] : std::to_string(n);
}

bool ParentalGate::showing() const {
    return popup_.get() != nullptr && !popup_->destroyPending();
}

bool ParentalGate::lockedOut() const {
    return lockedUntil_ >= 0;
}

bool ParentalGate::Open(const std::string& url) {
    if (showing()) return false;
    pending_ = url;
    pendingChoice_ = nullptr;
    step_ = 0;
    if (!lockedOut()) NewTask();  // else the lockout's end asks the first sum
    BuildPopup();
    return true;
}

bool ParentalGate::Ask(std::function<void()> onPassed) {
    if (showing()) return false;
    pending_.clear();
    pendingChoice_ = std::move(onPassed);
    step_ = 0;
    if (!lockedOut()) NewTask();  // else the lockout's end asks the first sum
    BuildPopup();
    return true;
}

void ParentalGate::NewTask() {
    // Two numbers from three to nine, read as words: a grown-up answers at a glance, a child who
    // cannot read yet can only guess.
    Random& random = runtime_.random();
    const int a = random.Range(3, 10);
    const int b = random.Range(3, 10);
    const int sum = a + b;
    question_ = "What is " + NumberInWords(a) + " plus " + NumberInWords(b) + "?";

    // Five numbers in a row with the sum at any place among them, so neither the smallest, the
    // middle nor the largest is more often right; then shuffled over the buttons.
    const int lowest = sum - random.Range(0, AnswerCount);
    for (int i = 0; i < AnswerCount; ++i) answers_[std::size_t(i)] = lowest + i;
    for (int i = AnswerCount - 1; i > 0; --i)
        std::swap(answers_[std::size_t(i)], answers_[std::size_t(random.Range(0, i + 1))]);
    correctSlot_ = int(std::find(answers_.begin(), answers_.end(), sum) - answers_.begin());
}

void ParentalGate::BuildPopup() {
    GameObject& root = kit::Canvas(runtime_, PopupName, GateSortingOrder);
    popup_ = root;

    GameObject& dim = kit::Stretch(root.transform(), "Dim");
    kit::AddImage(dim, "", kit::colors::Dim);  // takes every press meant for the scene below

    GameObject& panel = kit::Picture(root.transform(), "Panel", "popup_panel", {0, 0}, {600, 700});
    Transform& body = panel.transform();
    kit::Label(body, "Title", "For grown-ups", 40, {0, 215}, {330, 60});
    kit::Label(body, "Question", question_, 34, {0, 135}, {500, 90});

    // Three over two, each big enough for a grown-up's thumb and apart from its neighbours.
    constexpr glm::vec2 places[AnswerCount] = {{-140, 15}, {0, 15}, {140, 15}, {-70, -125}, {70, -125}};
    const glm::vec4 faces[AnswerCount] = {kit::colors::Mint, kit::colors::Sun, kit::colors::Lilac,
                                          kit::colors::Coral, kit::colors::Sky};
    for (int i = 0; i < AnswerCount; ++i) {
        GameObject& button =
            kit::MakeButton(body, "Answer" + std::to_string(i), "answer_tile", places[i], {120, 120});
        button.GetComponent<Image>()->color = faces[i];
        kit::Label(button.transform(), "Number", "", 60, {0, 0}, {120, 120});
        button.GetComponent<Button>()->AddListener([this, i] { Choose(i); });
    }

    // In the answers' place while they are locked: an hourglass over the sand still to run.
    GameObject& wait = kit::Node(body, "Wait", {0, -55}, {440, 260});
    kit::Picture(wait.transform(), "Hourglass", "hourglass", {0, 35}, {180, 180});
    GameObject& track = kit::Node(wait.transform(), "Track", {0, -100}, {SandWidth, 28});
    kit::AddImage(track, "", kit::colors::Ink);
    GameObject& sand = kit::Node(track.transform(), "Sand", {0, 0}, {SandWidth, 28}, kit::anchor::Left);
    kit::AddImage(sand, "", kit::colors::Sun);

    GameObject& close = kit::MakeButton(body, "Close", "btn_close", {-20, -20}, {110, 110}, nullptr, {}, {},
                                        kit::anchor::TopRight);
    close.GetComponent<Button>()->AddListener([this] { Cancel(); });
    kit::Label(body, "Hint", "", 28, {0, -245}, {480, 50});
    ShowTask();
}

GameObject* ParentalGate::PanelPart(const std::string& path) const {
    if (!showing()) return nullptr;
    Transform* t = popup_->transform().Find("Panel/" + path);
    return t ? &t->gameObject() : nullptr;
}

void ParentalGate::ShowTask() {
    if (!showing()) return;
    const bool locked = lockedOut();
    for (int i = 0; i < AnswerCount; ++i) {
        GameObject* button = AnswerButton(i);
        button->SetActive(!locked);
        PanelPart("Answer" + std::to_string(i) + "/Number")->GetComponent<Text>()->text =
            std::to_string(answers_[std::size_t(i)]);
    }
    PanelPart("Wait")->SetActive(locked);
    PanelPart("Question")->GetComponent<Text>()->text = locked ? "Too many wrong answers" : question_;
    PanelPart("Hint")->GetComponent<Text>()->text =
        locked ? "Wait a moment"
               : "Question " + std::to_string(step_ + 1) + " of " + std::to_string(StepCount);
}

GameObject* ParentalGate::AnswerButton(int slot) const {
    return PanelPart("Answer" + std::to_string(slot));
}

GameObject* ParentalGate::CloseButton() const {
    return PanelPart("Close");
}

void ParentalGate::Choose(int slot) {
    if (!showing() || lockedOut() || slot < 0 || slot >= AnswerCount) return;
    if (slot != correctSlot_) {
        // Over again with new sums, so that guessing one sum at a time gets nowhere.
        step_ = 0;
        if (++wrongAnswers_ >= WrongAnswersBeforeLockout)
            lockedUntil_ = runtime_.time().unscaledTime + LockoutSeconds;
        else
            NewTask();
        ShowTask();
        return;
    }
    if (++step_ < StepCount) {
        NewTask();
        ShowTask();
        return;
    }
    wrongAnswers_ = 0;
    const std::string url = pending_;
    auto choice = std::move(pendingChoice_);
    Close();
    if (choice) {
        choice();
        return;
    }
    if (inner_)
        inner_->Open(url);
    else
        Log::Warning("No link opener in this build; not opening " + url);
}

void ParentalGate::Cancel() {
    Close();
}

void ParentalGate::Close() {
    if (GameObject* popup = popup_.get()) runtime_.Destroy(*popup);
    popup_ = nullptr;
    pending_.clear();
    pendingChoice_ = nullptr;
}

void ParentalGate::Animate(Runtime&) {
    if (!lockedOut()) return;
    const double left = lockedUntil_ - runtime_.time().unscaledTime;
    if (left <= 0) {
        lockedUntil_ = -1;
        wrongAnswers_ = 0;
        if (showing()) {  // else the next check asks its own sums
            step_ = 0;
            NewTask();
            ShowTask();
        }
        return;
    }
    if (GameObject* sand = PanelPart("Wait/Track/Sand"))
        kit::Rect(*sand).SetSizeDelta({SandWidth * float(left / LockoutSeconds), 28});
}

void ParentalGate::SceneLoaded(Runtime&, Scene&) {
    // The check belonged to the scene that was left.
    popup_ = nullptr;
    pending_.clear();
    pendingChoice_ = nullptr;
}

}  // namespace tt
