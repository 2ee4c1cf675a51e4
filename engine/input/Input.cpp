/*
 * Turns pointer and key events into the state that game code reads during a frame. BeginFrame
 * clears the one-frame flags and moves the tracks on to their next phase, Apply then changes the
 * tracks and key lists event by event, and EndEvents copies the tracks into the touch list. Tracks
 * last from frame to frame, while the touch list is rebuilt from them.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"

namespace tt {

const Touch& Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("GetTouch(" + std::to_string(index) + "): there are " +
                                std::to_string(touchCount()) + " touches");
    return touches_[size_t(index)];
}

float Input::GetAxis(std::string_view name) const {
    if (name == "Mouse X") return delta_.x * kAxisScale;
    if (name == "Mouse Y") return delta_.y * kAxisScale;
    if (warnedAxes_.find(name) == warnedAxes_.end()) {
        warnedAxes_.emplace(name);
        Log::Warning("Input axis '" + std::string(name) + "' is not set up; it reads 0");
    }
    return 0;
}

Input& Input::Current() {
    if (InputSystem* s = InputSystem::current()) return s->input();
    if (Runtime* runtime = Runtime::Current()) return Of(*runtime);
    static Input idle;  // only when no runtime exists at all
    return idle;
}

// Without an input system nothing is pressed; the runtime keeps the idle state, warnings included.
Input& Input::Of(const Runtime& runtime) {
    if (auto* s = runtime.GetSystem<InputSystem>()) return s->input();
    return runtime.Local<Input>();
}

bool Input::Contains(const std::vector<Key>& keys, Key key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
void Input::Add(std::vector<Key>& keys, Key key) {
    if (!Contains(keys, key)) keys.push_back(key);
}
void Input::Remove(std::vector<Key>& keys, Key key) {
    std::erase(keys, key);
}

Input::Track* Input::FindTrack(int id) {
    for (auto& t : tracks_)
        if (t.id == id) return &t;
    return nullptr;
}

bool Input::AnyOtherHeld(int id) const {
    return std::any_of(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.held && t.id != id; });
}

void Input::BeginFrame() {
    pressedThisFrame_ = releasedThisFrame_ = false;
    delta_ = {0, 0};
    keysDown_.clear();
    keysUp_.clear();
    // Touches that were shown as ended last frame go; a touch that began and ended in one frame ends now.
    std::erase_if(tracks_, [](const Track& t) { return !t.held && t.phase == TouchPhase::Ended; });
    for (auto& t : tracks_) {
        t.frameStart = t.position;
        // Runs after the removal above, so the Ended phase set here for a tap stays until the next
        // BeginFrame and is seen for one frame.
        if (t.endNextFrame) {
            t.endNextFrame = false;
            t.phase = TouchPhase::Ended;
        } else {
            t.phase = TouchPhase::Stationary;
        }
    }
    // Rebuilt before the events arrive, so the list already shows this frame's phases.
    EndEvents();
}

Input::Applied Input::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    // primaryId_ keeps its value after a release, so held_ must be checked as well.
    const bool isPrimary = e.pointerId == primaryId_ && held_;
    switch (e.type) {
        case T::PointerDown: {
            if (std::find(ignored_.begin(), ignored_.end(), e.pointerId) != ignored_.end()) return {};
            Track* t = FindTrack(e.pointerId);
            if (t && t->held) return {};  // a repeated press of a pointer that is down already
            if (!multiTouchEnabled_ && AnyOtherHeld(e.pointerId)) {
                // The pointer stays refused until its own release, even if the first one lifts
                // before that.
                ignored_.push_back(e.pointerId);
                return {};
            }
            // A released track with this id may still be listed; it is reused so that an id has
            // one track, since FindTrack returns the first match.
            if (!t) {
                tracks_.push_back(Track{e.pointerId, e.position, e.position});
                t = &tracks_.back();
            }
            t->position = e.position;
            t->phase = TouchPhase::Began;
            t->held = true;
            t->endNextFrame = false;
            bool primary = false;
            // Only a press made while no primary is held becomes primary. When the primary lifts,
            // a finger still down does not take its place.
            if (!held_) {
                // A press is no movement: the axes measure from where the pointer went down.
                primaryId_ = e.pointerId;
                held_ = true;
                pressedThisFrame_ = true;
                position_ = e.position;
                primary = true;
            }
            return {true, primary};
        }
        case T::PointerMove: {
            if (std::find(ignored_.begin(), ignored_.end(), e.pointerId) != ignored_.end()) return {};
            Track* t = FindTrack(e.pointerId);
            if (t && t->held) {
                // Began outlasts moves in the same frame, so a press followed at once by a drag is
                // still seen as a press.
                if (t->phase != TouchPhase::Began && e.position != t->frameStart)
                    t->phase = TouchPhase::Moved;
                t->position = e.position;
                if (isPrimary) {
                    // Several moves in a frame add up: x going 10, 14, 19 gives 4 + 5 = 9. The
                    // delta must be taken before position_ is overwritten.
                    delta_ += e.position - position_;
                    position_ = e.position;
                }
                return {true, isPrimary};
            }
            if (!held_) {  // the mouse hovering with no button down
                delta_ += e.position - position_;
                position_ = e.position;
            }
            return {};
        }
        case T::PointerUp: {
            auto ig = std::find(ignored_.begin(), ignored_.end(), e.pointerId);
            if (ig != ignored_.end()) {
                // Forgotten on release, so the pointer's next press is judged afresh.
                ignored_.erase(ig);
                return {};
            }
            Track* t = FindTrack(e.pointerId);
            if (!t || !t->held) return {};
            t->position = e.position;
            t->held = false;
            if (t->phase == TouchPhase::Began)
                t->endNextFrame = true;
            else
                t->phase = TouchPhase::Ended;
            if (isPrimary) {
                delta_ += e.position - position_;
                position_ = e.position;
                held_ = false;
                releasedThisFrame_ = true;
            }
            return {true, isPrimary};
        }
        case T::KeyDown:
            if (e.key == Key::None || Contains(keysHeld_, e.key)) return {};  // key repeat is not a new press
            Add(keysDown_, e.key);
            Add(keysHeld_, e.key);
            return {};
        case T::KeyUp:
            if (e.key == Key::None) return {};
            // A key pressed and released in one frame is listed as down and as up but no longer as
            // held, so GetKey misses what GetKeyDown reports.
            Add(keysUp_, e.key);
            Remove(keysHeld_, e.key);
            return {};
        case T::AppPause:
        case T::AppResume:
        case T::Quit:
            return {};
    }
    return {};
}

// A touch's delta is its net movement since the frame began or, for a new track, since the press.
// The list is refilled in place, so a reference from GetTouch does not outlast the next call.
void Input::EndEvents() {
    touches_.clear();
    for (auto& t : tracks_) touches_.push_back(Touch{t.id, t.position, t.position - t.frameStart, t.phase});
}

}  // namespace tt
