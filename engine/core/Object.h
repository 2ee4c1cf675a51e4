#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tt {

// A stable, checkable identity of a runtime object (game object or component).
struct ObjectId {
    std::uint32_t index = 0;  // 0 is the empty id
    std::uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

// Base of game objects and components: a name and a slot in the handle table, so that weak handles
// can tell whether their target still exists. Copying gives the copy a fresh identity.
class Object {
  public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // The live object for an id, or null once it is gone.
    static Object* Resolve(ObjectId id);
    // Name the target had when it was destroyed, for error messages; empty when unknown.
    static std::string_view LastKnownName(ObjectId id);

  protected:
    std::string name_;

  private:
    ObjectId id_;
};

}  // namespace tt
