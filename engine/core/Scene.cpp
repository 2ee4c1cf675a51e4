#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace tt {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

void AsyncOperation::Park(RoutineState& st, std::coroutine_handle<> h) {
    // Polled once a frame like any condition; the operation outlives the wait through the caller's pointer.
    waitCondition_ = [this] { return done_; };
    st.scheduler->Schedule(st, h, RoutineState::Wait::Condition, &waitCondition_);
}

}  // namespace tt
