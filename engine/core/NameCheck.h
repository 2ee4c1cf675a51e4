#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tt {

class Component;
class GameObject;
class Runtime;
class Scene;

// The names a scene's components will use later, checked once the scene is built: operations called
// by name, object paths looked up, animation states played. Nothing checks such a name until it is
// used, so a mistyped one would otherwise show only when a child presses the button.
//
// Components declare their names in Component::DeclareNames; each declaration that doesn't hold is
// recorded as a problem of the object being asked, and all of a scene's problems make one report.
class NameCheck {
  public:
    NameCheck(const Runtime& runtime, std::string sceneName);

    // An operation that some component of `target` lists, as SendMessage needs. `what` says who calls
    // it ("button operation", "animation event"). A missing target is a problem too.
    void Operation(const GameObject* target, std::string_view operation, std::string_view what);
    // An operation of `target`'s own call table (Invoke, CallByName, a routine started by name).
    void Operation(const Component& target, std::string_view operation, std::string_view what);
    // A descendant of `from` at a relative path ("Panel/Close"), as Transform::Find looks it up.
    void Path(const GameObject& from, std::string_view path);
    // An object by name anywhere, or by path from a scene root ("Canvas/TopLimit"), as Runtime::Find
    // looks it up. It is looked for among the loaded scenes' objects whether they are active or not:
    // what is active when the lookup runs is the game's business.
    void ScenePath(std::string_view nameOrPath);
    // A scene loaded by name: it must be registered.
    void SceneName(std::string_view name);
    // A problem a component found itself, e.g. an animation state its controller lacks.
    void Problem(std::string text);

    // The object whose components declare now; problems are reported under its path.
    void SetObject(const GameObject* object);

    const std::vector<std::string>& problems() const { return problems_; }
    bool ok() const { return problems_.empty(); }
    // Every problem on a line of its own, each naming the scene and the object; empty when none.
    std::string Report() const;

  private:
    const Runtime& runtime_;
    std::string scene_;
    std::string object_;
    std::vector<std::string> problems_;
};

// Asks every component of every object of `scene`, active or not, for the names it will use, and
// checks them against the loaded scenes.
NameCheck CheckSceneNames(const Runtime& runtime, const Scene& scene);

}  // namespace tt
