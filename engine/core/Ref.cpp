/*
 * Holds the failure side of weak handles: when a required target is absent, it builds an error
 * that tells a handle never set from one whose target was destroyed.
 */
#include "engine/core/Ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace tt {

RefCopyTracker* RefCopyTracker::active = nullptr;

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Just the class name: namespaces say nothing to whoever reads the log.
    if (name.find('<') == std::string::npos) {
        // "tt::Transform" becomes "Transform". Template names stay whole, since their last "::"
        // may belong to an argument.
        auto colon = name.rfind("::");
        if (colon != std::string::npos) name.erase(0, colon + 2);
    }
    return name;
}

void RefBase::ThrowMissing(const std::type_info& type) const {
    std::string what = ReadableTypeName(type);
    if (IsUnset()) {
        throw MissingReference("MissingReference: a reference to " + what + " was never set");
    }
    std::string_view last = Object::LastKnownName(id_);
    throw MissingReference("MissingReference: the " + what +
                           (last.empty() ? std::string() : " '" + std::string(last) + "'") +
                           " has been destroyed but is still being used");
}

}  // namespace tt
