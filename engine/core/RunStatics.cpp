#include "engine/core/RunStatics.h"

#include <vector>

namespace tt {

namespace {
// Filled while the program's statics are initialised, before main.
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

RunStaticReset::RunStaticReset(void (*reset)()) {
    Resets().push_back(reset);
}

void ResetRunStatics() {
    for (auto reset : Resets()) reset();
}

}  // namespace tt
