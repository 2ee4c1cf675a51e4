/*
 * Runs the drawing side of a frame. BeginFrame takes the backend's screen size; Draw lets active
 * contributors submit to the queue, sorts it into the draw list, answers picture requests from
 * that list and then presents it. Contributors and cameras are held by raw pointer, with a back
 * pointer on their side, so whichever goes first unhooks the other. The finished list stays until
 * the next Draw, and the per-object queries read it.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Backend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"

namespace tt {

RenderSystem::~RenderSystem() {
    // Without this, a contributor or camera that outlives the system would call Remove on a
    // destroyed object from its own destructor.
    for (Slot& s : contributors_)
        if (s.contributor) s.contributor->system_ = nullptr;
    for (Camera* c : cameras_) c->registration_.system = nullptr;
}

void RenderSystem::Add(RenderContributor& contributor) {
    // Adding twice keeps the first place in the order. A contributor belongs to one system at a
    // time, so another system gives it up first.
    if (contributor.system_ == this) return;
    if (contributor.system_) contributor.system_->Remove(contributor);
    contributor.system_ = this;
    // The cast is done once here and its result kept, so Draw can test the component's state every
    // frame without repeating it. It is null for a contributor that is not a component.
    contributors_.push_back({&contributor, dynamic_cast<const Component*>(&contributor)});
}

void RenderSystem::Remove(RenderContributor& contributor) {
    if (contributor.system_ != this) return;
    contributor.system_ = nullptr;
    auto it = std::find_if(contributors_.begin(), contributors_.end(),
                           [&](const Slot& s) { return s.contributor == &contributor; });
    if (it == contributors_.end()) return;
    if (drawing_) {  // the draw loop walks the list by index: leave a hole, close it afterwards
        it->contributor = nullptr;
        needsCompaction_ = true;
    } else {
        contributors_.erase(it);  // erase, not swap: registration order is the tie-break
    }
}

void RenderSystem::Compact() {
    std::erase_if(contributors_, [](const Slot& s) { return s.contributor == nullptr; });
    needsCompaction_ = false;
}

void RenderSystem::AddCamera(Camera& camera) {
    if (camera.registration_.system == this) return;
    if (camera.registration_.system) camera.registration_.system->RemoveCamera(camera);
    camera.registration_.system = this;
    cameras_.push_back(&camera);
}

void RenderSystem::RemoveCamera(Camera& camera) {
    if (camera.registration_.system != this) return;
    camera.registration_.system = nullptr;
    std::erase(cameras_, &camera);
}

Camera* RenderSystem::mainCamera() const {
    Camera* first = nullptr;
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// Looks only for cameras and sprite renderers; other kinds of contributor enter through their own
// Add call.
void RenderSystem::AdoptExisting(Runtime& runtime) {
    // Objects enabled before this system was added never met it; take them in once, in scene order.
    adopted_ = true;
    runtime.ForEachObject(
        [&](GameObject& o) {
            for (auto& c : o.components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (auto* cam = dynamic_cast<Camera*>(c.get()))
                    AddCamera(*cam);
                else if (auto* sr = dynamic_cast<SpriteRenderer*>(c.get()); sr && !sr->registered())
                    Add(*sr);
            }
        },
        false);
}

void RenderSystem::BeginFrame(Runtime& runtime) {
    // Draw makes the same check, so adoption happens in whichever of the two runs first.
    if (!adopted_) AdoptExisting(runtime);
    if (backend_) {
        screen_.SetResolution(backend_->screenWidth(), backend_->screenHeight());
        screen_.dpi = backend_->dpi();
    }
}

void RenderSystem::Draw(Runtime& runtime) {
    if (!adopted_) AdoptExisting(runtime);
    Camera* main = mainCamera();
    const Camera& view = main ? *main : defaultCamera_;
    queue_.Begin(screen_, view);

    // From here Remove only blanks slots, so the list cannot shrink and indexes below count stay
    // valid.
    drawing_ = true;
    const std::size_t count = contributors_.size();  // ones added while drawing start next frame
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, not a reference: Submit may add a contributor, and the vector could then move
        // its storage.
        Slot slot = contributors_[i];
        if (!slot.contributor) continue;
        if (slot.component && !slot.component->isActiveAndEnabled()) continue;
        runtime.Guard(slot.component, "Submit", [&] { slot.contributor->Submit(queue_, view, screen_); });
    }
    drawing_ = false;
    if (needsCompaction_) Compact();

    drawList_.screenWidth = screen_.width;
    drawList_.screenHeight = screen_.height;
    drawList_.clearColor = view.backgroundColor;
    queue_.Finish(drawList_);
    if (!pictures_.empty()) AnswerPictures();
    if (backend_) backend_->Present(drawList_);
}

std::shared_ptr<const FramePicture> RenderSystem::RequestPicture(std::vector<Ref<GameObject>> roots,
                                                                 ClipRect area, int width, int height) {
    auto answer = std::make_shared<FramePicture>();
    // Sizes below 1 are raised to 1. The answer is shared with the caller, who sees `answered`
    // turn true once the request is handled.
    pictures_.push_back({std::move(roots), area, std::max(width, 1), std::max(height, 1), answer});
    return answer;
}

namespace {

void CollectSlots(const Transform& t, std::unordered_set<std::uint32_t>& slots) {
    // Gathers the object and all its descendants, since draw items carry only the slot of the
    // object that produced them.
    slots.insert(t.gameObject().id().index);
    for (int i = 0; i < t.childCount(); ++i) CollectSlots(*t.GetChild(i), slots);
}

}  // namespace

void RenderSystem::AnswerPictures() {
    for (PictureRequest& request : pictures_) {
        std::unordered_set<std::uint32_t> slots;
        for (const Ref<GameObject>& root : request.roots)
            if (root) CollectSlots(root->transform(), slots);
        const ClipRect& area = request.area;
        const glm::vec2 origin{area.x, area.y};
        // An area of 360 x 640 asked for at 180 x 320 gives a scale of 0.5 both ways; with its
        // corner at (40, 80), the point (100, 200) lands at (30, 60). An empty side falls back to
        // 1 to avoid dividing by zero.
        const glm::vec2 scale{area.width > 0 ? float(request.width) / area.width : 1.0f,
                              area.height > 0 ? float(request.height) / area.height : 1.0f};
        auto place = [&](glm::vec2 p) { return (p - origin) * scale; };
        auto placeClip = [&](ClipRect c) {
            if (!c.enabled) return c;
            const glm::vec2 at = place({c.x, c.y});
            return ClipRect{true, at.x, at.y, c.width * scale.x, c.height * scale.y};
        };
        DrawList part;
        part.screenWidth = request.width;
        part.screenHeight = request.height;
        part.clearColor = drawList_.clearColor;
        for (const DrawItem& item : drawList_.items) {
            if (item.kind == DrawItem::Kind::Quad) {
                if (!slots.contains(item.quad.objectId)) continue;
                // Changed as a copy, because drawList_ itself is still to be presented at full
                // size.
                DrawQuad q = item.quad;
                for (glm::vec2& c : q.corners) c = place(c);
                q.clip = placeClip(q.clip);
                part.AddQuad(q);
            } else {
                DrawText t = drawList_.texts[std::size_t(item.textIndex)];
                if (!slots.contains(t.objectId)) continue;
                t.origin = place(t.origin);
                // The axes are vectors, not points, so they are scaled without subtracting the
                // origin.
                t.xAxis *= scale;
                t.yAxis *= scale;
                // A font has one size, so it follows the vertical scale even when the two scales
                // differ.
                t.fontSize *= scale.y;
                t.clip = placeClip(t.clip);
                part.AddText(std::move(t));
            }
        }
        if (backend_) request.answer->pixels = backend_->DrawOffscreen(part);
        // Set even without a backend, so a caller waiting for the answer finishes, with pixels
        // left empty.
        request.answer->answered = true;
    }
    pictures_.clear();
}

void RenderSystem::SceneLoaded(Runtime& runtime, Scene&) {
    if (!backend_) return;
    Camera* main = mainCamera();
    // A temporary queue used only for its matrix, which leaves queue_ and the last frame's data
    // untouched.
    RenderQueue view;
    view.Begin(screen_, main ? *main : defaultCamera_);
    std::vector<PictureSize> pictures;
    runtime.ForEachObject(
        [&](GameObject& o) {
            std::size_t first = pictures.size();
            for (auto& c : o.components())
                if (auto* source = dynamic_cast<const PictureSource*>(c.get()))
                    source->ListPictures(view.worldToScreen(), pictures);
            // The entries from `first` on are the ones this object's sources just appended, so the
            // object's state is stamped on those alone.
            for (std::size_t i = first; i < pictures.size(); ++i) pictures[i].active = o.activeInHierarchy();
        },
        true);
    backend_->PreparePictures(pictures);
}

// Works from the sorted list, so culled quads are absent, and texts are left out.
std::vector<DrawQuad> RenderSystem::VisibleQuadsOf(const GameObject& object) const {
    std::vector<DrawQuad> out;
    for (const DrawItem& item : drawList_.items)
        if (item.kind == DrawItem::Kind::Quad && item.quad.objectId == object.id().index)
            out.push_back(item.quad);
    return out;
}

int RenderSystem::DrawOrderOf(const GameObject& object) const {
    for (std::size_t i = 0; i < drawList_.items.size(); ++i) {
        const DrawItem& item = drawList_.items[i];
        // A text item carries a default quad whose objectId is 0, so its owner has to be read from
        // the text itself.
        std::uint32_t id =
            item.kind == DrawItem::Kind::Text ? drawList_.texts[item.textIndex].objectId : item.quad.objectId;
        if (id == object.id().index) return int(i);
    }
    return -1;
}

}  // namespace tt
