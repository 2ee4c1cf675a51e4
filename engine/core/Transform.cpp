/*
 * Keeps an object's local position, rotation and scale and derives its world values from them
 * through the parent chain. Setters write the local values, then MarkDirty flags this transform
 * and its descendants, and localToWorldMatrix rebuilds a flagged matrix when it is next read.
 * World setters convert into the parent's space and go through the local ones. The class also owns
 * the child objects in sibling order, so reparenting and reordering move unique_ptrs between or
 * within lists.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace tt {

Transform::Transform(const Transform& other)
    : Behaviour<Transform>(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() = default;

// The early return relies on a rule: a clean transform has only clean ancestors, because
// localToWorldMatrix rebuilds the parent first. Each change from clean to dirty adds one to
// version_, however many setters run before the next read.
void Transform::MarkDirty() {
    if (dirty_) return;  // a dirty transform's descendants are dirty already
    dirty_ = true;
    ++version_;
    for (auto& child : children_) child->transform().MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
    OnTransformChanged();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
    OnTransformChanged();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
    OnTransformChanged();
}

namespace {
glm::quat FromEuler(const glm::vec3& deg) {
    glm::vec3 r = glm::radians(deg);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}
// Brings an angle into the range from 0 up to 359.9995 degrees: -90 becomes 270, and -0.0001,
// which would read as 359.9999, becomes 0.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 359.9995f) a = 0;
    return a;
}
glm::vec3 ToEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(q);  // m[col][row]
    // With FromEuler's order y * x * z, the matrix's third column is (sin y cos x, -sin x, cos y
    // cos x), which gives x here and y below. A new order in FromEuler means deriving these
    // entries again.
    float sx = -m[2][1];
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put the whole turn on y
        // With x at 90 degrees, y and z turn about the same axis and only their difference
        // survives: (90, 30, 10) reads back as (90, 20, 0), the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}
}  // namespace

glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(FromEuler(degrees));
}
glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(FromEuler(degrees));
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // T * R * S written out: the rotation's columns scaled, the position as the last column.
        glm::mat3 r = glm::mat3_cast(localRotation_);
        glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0), glm::vec4(r[1] * localScale_.y, 0),
                        glm::vec4(r[2] * localScale_.z, 0), glm::vec4(localPosition_, 1));
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

// Reading the matrix first clears the dirty flag, so the next change is sure to raise the counter.
// Without it, a second change before any matrix read would leave the number as it was, and a
// dependent would keep an outdated value.
std::uint64_t Transform::version() const {
    localToWorldMatrix();
    return version_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}
glm::vec3 Transform::position() const {
    return glm::vec3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1)) : p);
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return rotation() * d;
}

// A local move follows the object's own axes: turned 90 degrees about z, a delta of (1, 0, 0) adds
// (0, 1, 0) to the local position. The object's own scale plays no part.
void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    if (worldSpace)
        SetPosition(position() + delta);
    else
        SetLocalPosition(localPosition_ + localRotation_ * delta);
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    glm::quat r = FromEuler(eulerDegrees);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return &children_[index]->transform();
}

// A transform counts as a child of itself, which is how SetParent also refuses to put an object
// under itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

std::vector<std::unique_ptr<GameObject>>& Transform::Siblings() const {
    if (parent_) return parent_->children_;
    return gameObject().scene()->roots_;
}

int Transform::GetSiblingIndex() const {
    auto& list = Siblings();
    for (size_t i = 0; i < list.size(); ++i)
        if (&list[i]->transform() == this) return int(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = Siblings();
    int from = GetSiblingIndex();
    if (from < 0) return;
    // The list holds at least this object here, so the upper bound is not below 0. The index is
    // the final place: moving A to 2 in A B C D gives B C A D.
    index = std::clamp(index, 0, int(list.size()) - 1);
    if (index == from) return;
    auto item = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(item));
    OnTransformChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(int(Siblings().size()) - 1);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Empty parts are skipped, so "A//B" equals "A/B", and an empty path returns this transform. The
// first child with a matching name is taken without going back: if only a second "A" holds "B",
// "A/B" gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (auto& child : t->children_)
            if (child->name() == part) {
                next = &child->transform();
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    GameObject& self = gameObject();
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Can't parent '" + self.name() + "' under its own descendant '" +
                   newParent->gameObject().name() + "'");
        return;
    }
    // The world values and the old sibling list are found through parent_, so they must be fetched
    // before it changes.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();

    auto& from = Siblings();
    std::unique_ptr<GameObject> owned;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == &self) {
            owned = std::move(*it);
            from.erase(it);
            break;
        }
    parent_ = newParent;
    Scene* scene = newParent ? newParent->gameObject().scene() : self.scene();
    (newParent ? newParent->children_ : scene->roots_).push_back(std::move(owned));
    if (scene != self.scene()) self.runtime().MoveToScene(self, *scene);

    if (worldPositionStays) {
        if (newParent) {
            localPosition_ = glm::vec3(newParent->worldToLocalMatrix() * glm::vec4(worldPos, 1));
            localRotation_ = glm::normalize(glm::inverse(newParent->rotation()) * worldRot);
            glm::vec3 ps = newParent->lossyScale();
            // Divides the parent's scale out: world 6 under parent 2 gives local 3. A parent scale
            // of 0 has no quotient, so the world value is kept instead.
            auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
            localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                           safeDiv(worldScale.z, ps.z)};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    dirty_ = false;  // force the cascade below
    MarkDirty();
    OnTransformChanged();
    self.runtime().OnActiveChanged(self);
}

}  // namespace tt
