#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"

namespace tt {

class Component;
class GameObject;
class Routine;

// The argument of an operation called by name: none, or one int, float, bool, text or object.
using CallArg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>>;

enum class CallArgKind { None, Int, Float, Bool, Text, Object };
const char* CallArgKindName(CallArgKind kind);
CallArgKind KindOf(const CallArg& arg);

// The operations of one component class that can be called by name (interface buttons, animation
// events, delayed calls, messages). Each class lists them once in `static void DeclareCalls(CallTable&)`.
class CallTable {
  public:
    struct Entry {
        std::string name;
        CallArgKind kind = CallArgKind::None;
        bool routine = false;  // the operation returns a routine that the caller starts
        std::function<void(Component&, const CallArg&)> call;
        std::function<Routine(Component&, const CallArg&)> start;
    };

    template <class T>
    void Add(std::string name, void (T::*fn)()) {
        Push(std::move(name), CallArgKind::None,
             [fn](Component& c, const CallArg&) { (static_cast<T&>(c).*fn)(); });
    }
    template <class T>
    void Add(std::string name, void (T::*fn)(int)) {
        Push(std::move(name), CallArgKind::Int,
             [fn](Component& c, const CallArg& a) { (static_cast<T&>(c).*fn)(std::get<int>(a)); });
    }
    template <class T>
    void Add(std::string name, void (T::*fn)(float)) {
        Push(std::move(name), CallArgKind::Float,
             [fn](Component& c, const CallArg& a) { (static_cast<T&>(c).*fn)(std::get<float>(a)); });
    }
    template <class T>
    void Add(std::string name, void (T::*fn)(bool)) {
        Push(std::move(name), CallArgKind::Bool,
             [fn](Component& c, const CallArg& a) { (static_cast<T&>(c).*fn)(std::get<bool>(a)); });
    }
    template <class T>
    void Add(std::string name, void (T::*fn)(const std::string&)) {
        Push(std::move(name), CallArgKind::Text,
             [fn](Component& c, const CallArg& a) { (static_cast<T&>(c).*fn)(std::get<std::string>(a)); });
    }
    template <class T>
    void Add(std::string name, void (T::*fn)(GameObject*)) {
        Push(std::move(name), CallArgKind::Object, [fn](Component& c, const CallArg& a) {
            (static_cast<T&>(c).*fn)(std::get<Ref<GameObject>>(a).get());
        });
    }
    // A routine that can be started by name (StartCoroutine("Name")).
    template <class T>
    void AddRoutine(std::string name, Routine (T::*fn)()) {
        Entry e;
        e.name = std::move(name);
        e.routine = true;
        e.start = [fn](Component& c, const CallArg&) { return (static_cast<T&>(c).*fn)(); };
        entries_.push_back(std::move(e));
    }

    const Entry* Find(std::string_view name) const;
    const std::vector<Entry>& entries() const { return entries_; }

    // Converts the argument to what the operation takes: numbers convert among themselves, a missing
    // argument becomes the type's default. False when it cannot be converted.
    static bool Adapt(CallArgKind want, const CallArg& given, CallArg& out);

  private:
    void Push(std::string name, CallArgKind kind, std::function<void(Component&, const CallArg&)> fn) {
        Entry e;
        e.name = std::move(name);
        e.kind = kind;
        e.call = std::move(fn);
        entries_.push_back(std::move(e));
    }
    std::vector<Entry> entries_;
};

}  // namespace tt
