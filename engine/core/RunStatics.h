#pragma once

namespace tt {

// The game's statics (a manager found from anywhere, a count a menu keeps) live as long as the
// process, yet a run of the game in a process that has run it before (tests, benchmarks) must find
// them as a fresh process does. A static data member is declared through TT_RUN_STATIC, which
// registers its reset to the declared value with it, so ResetRunStatics cannot miss one:
//     TT_RUN_STATIC(int, counter, 1);  // static inline int counter{1}, reset to 1
// (a type with a comma in it goes through an alias).
struct RunStaticReset {
    explicit RunStaticReset(void (*reset)());
};

// Every static declared through TT_RUN_STATIC back to its declared value.
void ResetRunStatics();

}  // namespace tt

#define TT_RUN_STATIC(type, name, ...)                      \
    static inline type name{__VA_ARGS__};                   \
    static inline const ::tt::RunStaticReset name##Reset_ { \
        [] { name = type{__VA_ARGS__}; }                    \
    }
