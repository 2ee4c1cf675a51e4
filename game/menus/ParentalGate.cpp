#include "game/menus/ParentalGate.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/kit/SceneKit.h"

namespace tt {

namespace {

constexpr std::array<const char*, 21> Words{
    "zero",     "one",     "two",     "three",     "four",     "five",     "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};

// Over every canvas of a scene.
constexpr int GateSortingOrder = 1000;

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

bool ParentalGate::Open(const std::string& url) {
    if (showing()) return false;
    pending_ = url;
    NewTask();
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

    // Two wrong answers near the right one, all different.
    std::array<int, AnswerCount> values{sum, 0, 0};
    for (int i = 1; i < AnswerCount; ++i) {
        int wrong;
        do {
            wrong = sum + (random.Range(0, 2) == 0 ? -1 : 1) * random.Range(1, 5);
        } while (std::find(values.begin(), values.begin() + i, wrong) != values.begin() + i);
        values[std::size_t(i)] = wrong;
    }
    correctSlot_ = random.Range(0, AnswerCount);
    std::swap(values[0], values[std::size_t(correctSlot_)]);
    answers_ = values;
}

void ParentalGate::BuildPopup() {
    GameObject& root = kit::Canvas(runtime_, PopupName, GateSortingOrder);
    popup_ = root;

    GameObject& dim = kit::Stretch(root.transform(), "Dim");
    kit::AddImage(dim, "", kit::colors::Dim);  // takes every press meant for the scene below

    GameObject& panel = kit::Picture(root.transform(), "Panel", "popup_panel", {0, 0}, {600, 700});
    Transform& body = panel.transform();
    kit::Label(body, "Title", "For grown-ups", 44, {0, 205}, {480, 70});
    kit::Label(body, "Question", question_, 36, {0, 105}, {500, 100});

    const glm::vec4 faces[AnswerCount] = {kit::colors::Mint, kit::colors::Sun, kit::colors::Lilac};
    for (int i = 0; i < AnswerCount; ++i) {
        GameObject& button = kit::MakeButton(body, "Answer" + std::to_string(i), "",
                                             {-180.0f + 180.0f * float(i), -60}, {150, 150});
        button.GetComponent<Image>()->color = faces[i];
        kit::Label(button.transform(), "Number", std::to_string(answers_[std::size_t(i)]), 64, {0, 0},
                   {150, 150});
        button.GetComponent<Button>()->AddListener([this, i] { Choose(i); });
    }
    GameObject& close = kit::MakeButton(body, "Close", "btn_close", {-20, -20}, {110, 110}, nullptr, {}, {},
                                        kit::anchor::TopRight);
    close.GetComponent<Button>()->AddListener([this] { Cancel(); });
    kit::Label(body, "Hint", "Tap the right number", 28, {0, -220}, {520, 60});
}

GameObject* ParentalGate::AnswerButton(int slot) const {
    if (!showing()) return nullptr;
    Transform* t = popup_->transform().Find("Panel/Answer" + std::to_string(slot));
    return t ? &t->gameObject() : nullptr;
}

GameObject* ParentalGate::CloseButton() const {
    if (!showing()) return nullptr;
    Transform* t = popup_->transform().Find("Panel/Close");
    return t ? &t->gameObject() : nullptr;
}

void ParentalGate::Choose(int slot) {
    if (!showing()) return;
    const bool passed = slot == correctSlot_;
    const std::string url = pending_;
    Close();
    if (!passed) return;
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
}

void ParentalGate::SceneLoaded(Runtime&, Scene&) {
    // The check belonged to the scene that was left.
    popup_ = nullptr;
    pending_.clear();
}

}  // namespace tt
