/*
 * Walks a built scene and collects a readable problem for each declared name that doesn't resolve.
 * For each object the walk first sets the current path, then lets the components declare their
 * names; the checks call back into the same collector, which puts the scene and that path in front
 * of each problem. Nothing is thrown for a bad name: problems pile up in order and are joined into
 * one report at the end.
 */
#include "engine/core/NameCheck.h"

#include <functional>

#include "engine/core/Runtime.h"

namespace tt {

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

bool Lists(const GameObject& target, std::string_view operation) {
    for (auto& c : target.components())
        if (c->Calls().Find(operation)) return true;
    return false;
}

// "LevelManager", "MenuManager or Paused_Menu": the components of `target` that take calls by name.
std::string Callable(const GameObject& target) {
    // Components with an empty call table are left out, so the message suggests only places where
    // the operation could have been listed. If none has entries, the object's path is named
    // instead.
    std::string names;
    for (auto& c : target.components()) {
        if (c->Calls().entries().empty()) continue;
        if (!names.empty()) names += " or ";
        names += c->TypeName();
    }
    return names.empty() ? "any component of " + Quoted(target.Path()) : names;
}

// Objects on their way out (a level's unused items) will never use their names.
void Walk(const GameObject& object, const std::function<void(const GameObject&)>& visit) {
    // Returning before the children are visited skips the whole subtree of an object awaiting
    // destruction, even where a child isn't marked itself.
    if (object.destroyPending()) return;
    visit(object);
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) Walk(t.GetChild(i)->gameObject(), visit);
}

}  // namespace

NameCheck::NameCheck(const Runtime& runtime, std::string sceneName)
    : runtime_(runtime), scene_(std::move(sceneName)) {}

void NameCheck::SetObject(const GameObject* object) {
    object_ = object ? object->Path() : std::string();
}

void NameCheck::Problem(std::string text) {
    std::string where = "scene " + Quoted(scene_);
    if (!object_.empty()) where += ": object " + Quoted(object_);
    problems_.push_back(where + ": " + text);
}

void NameCheck::Operation(const GameObject* target, std::string_view operation, std::string_view what) {
    std::string named = std::string(what) + " " + Quoted(operation);
    if (!target) {
        Problem(named + " has no target object");
        return;
    }
    if (Lists(*target, operation)) return;
    std::string text = named + " is not an operation of " + Callable(*target);
    // The target is named only when it differs from the object being asked, whose path Problem
    // already puts in front.
    if (target->Path() != object_) text += " on " + Quoted(target->Path());
    Problem(text);
}

void NameCheck::Operation(const Component& target, std::string_view operation, std::string_view what) {
    if (target.Calls().Find(operation)) return;
    Problem(std::string(what) + " " + Quoted(operation) + " is not an operation of " + target.TypeName());
}

void NameCheck::Path(const GameObject& from, std::string_view path) {
    if (from.transform().Find(path)) return;
    std::string text = "path " + Quoted(path) + " finds nothing";
    if (from.Path() != object_) text += " under " + Quoted(from.Path());
    Problem(text);
}

void NameCheck::ScenePath(std::string_view nameOrPath) {
    std::string_view path = nameOrPath;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // With "/Canvas/TopLimit" the leading slash is gone by now, so slash is 6: a root named
    // "Canvas" is sought and "TopLimit" is looked up beneath it. A plain "TopLimit" has no slash
    // and matches an object at any depth.
    size_t slash = path.find('/');
    bool found = false;
    runtime_.ForEachObject([&](GameObject& o) {
        // Once something matched, the remaining visits must leave the result alone, or a later
        // object would overwrite it with false. Until then, each root sharing the first name gets
        // its turn.
        if (found) return;
        if (slash == std::string_view::npos) {
            found = o.name() == path;
        } else if (!o.transform().parent() && o.name() == path.substr(0, slash)) {
            found = o.transform().Find(path.substr(slash + 1)) != nullptr;
        }
    });
    if (!found) Problem("object " + Quoted(nameOrPath) + " is not in the scene");
}

void NameCheck::SceneName(std::string_view name) {
    if (runtime_.SceneIndexOf(name) < 0) Problem("scene " + Quoted(name) + " is not registered");
}

std::string NameCheck::Report() const {
    std::string text;
    for (auto& p : problems_) text += p + "\n";
    return text;
}

NameCheck CheckSceneNames(const Runtime& runtime, const Scene& scene) {
    NameCheck check(runtime, scene.name());
    for (GameObject* root : scene.GetRootGameObjects())
        Walk(*root, [&](const GameObject& object) {
            check.SetObject(&object);
            // The try sits inside the loop, so a component that throws costs only the rest of its
            // own declarations; what it recorded before stays, and the next component is still
            // asked.
            for (auto& c : object.components()) try {
                    c->DeclareNames(check);
                } catch (const std::exception& e) {
                    // A part the component needs is missing: that is a fault of the scene as well.
                    check.Problem(c->TypeName() + " could not name what it uses: " + e.what());
                }
        });
    // The path is cleared so that problems added to the returned check later name only the scene,
    // not the last object visited.
    check.SetObject(nullptr);
    return check;
}

}  // namespace tt
