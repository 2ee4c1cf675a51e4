/*
 * Looks up the operations a component class lists by name and fits a loosely typed argument to the
 * one each takes. A caller finds an entry first, then adapts its argument to the entry's kind
 * before invoking it, since the stored callables read the variant with std::get, which throws on a
 * mismatched type.
 */
#include "engine/core/Calls.h"

#include "engine/core/GameObject.h"

namespace tt {

const char* CallArgKindName(CallArgKind kind) {
    switch (kind) {
        case CallArgKind::None:
            return "none";
        case CallArgKind::Int:
            return "int";
        case CallArgKind::Float:
            return "float";
        case CallArgKind::Bool:
            return "bool";
        case CallArgKind::Text:
            return "text";
        case CallArgKind::Object:
            return "object";
    }
    return "?";
}

CallArgKind KindOf(const CallArg& arg) {
    // Relies on CallArgKind listing its values in the order of CallArg's alternatives: an int has
    // index 1, which is Int. Change both together.
    return CallArgKind(arg.index());
}

// The first entry added wins when names repeat. The pointer goes into the vector, so a later Add
// may invalidate it.
const CallTable::Entry* CallTable::Find(std::string_view name) const {
    for (auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

bool CallTable::Adapt(CallArgKind want, const CallArg& given, CallArg& out) {
    CallArgKind have = KindOf(given);
    // An operation without a parameter accepts any argument, because its callable ignores it.
    if (want == have || want == CallArgKind::None) {
        out = given;
        return true;
    }
    if (have == CallArgKind::None) {
        switch (want) {
            case CallArgKind::Int:
                out = 0;
                return true;
            case CallArgKind::Float:
                out = 0.0f;
                return true;
            case CallArgKind::Bool:
                out = false;
                return true;
            case CallArgKind::Text:
                out = std::string();
                return true;
            case CallArgKind::Object:
                out = Ref<GameObject>();
                return true;
            default:
                return false;
        }
    }
    // Numbers pass through double, which holds every int and float exactly. Given 2.7f, an Int
    // operation gets 2 and a Bool one true; text and objects are refused.
    auto number = [&](double& v) {
        if (auto* i = std::get_if<int>(&given)) return v = *i, true;
        if (auto* f = std::get_if<float>(&given)) return v = *f, true;
        if (auto* b = std::get_if<bool>(&given)) return v = *b ? 1 : 0, true;
        return false;
    };
    double v = 0;
    if (!number(v)) return false;
    switch (want) {
        case CallArgKind::Int:
            out = int(v);
            return true;
        case CallArgKind::Float:
            out = float(v);
            return true;
        case CallArgKind::Bool:
            out = v != 0;
            return true;
        default:
            return false;
    }
}

}  // namespace tt
