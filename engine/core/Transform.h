#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace tt {

// Position, rotation and scale relative to the parent, and the ordered children. The transform
// hierarchy also owns the child objects.
class Transform : public Behaviour<Transform> {
  public:
    Transform() = default;
    // Copies the local values only; the hierarchy is copied by the runtime.
    Transform(const Transform& other);
    ~Transform() override;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    virtual void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    // Euler angles in degrees, applied z, then x, then y.
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 lossyScale() const;

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);

    Transform* parent() const { return parent_; }
    Transform& root();
    // Moves this object under `parent` (null: to the scene root). With worldPositionStays the world
    // position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& ancestor) const;
    // A descendant by path of names ("PopUps/PopUpRate"), inactive ones included.
    Transform* Find(std::string_view path) const;

    // Change counter of the world matrix, so dependents can cache derived values.
    std::uint64_t version() const;

  protected:
    virtual void OnTransformChanged() {}
    void MarkDirty();

  private:
    std::vector<std::unique_ptr<GameObject>>& Siblings() const;
    friend class Runtime;
    friend class GameObject;
    glm::vec3 localPosition_{0, 0, 0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    mutable glm::mat4 world_{1};
    mutable bool dirty_ = true;
    mutable std::uint64_t version_ = 0;
};

}  // namespace tt
