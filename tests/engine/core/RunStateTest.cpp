#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/RunStatics.h"
#include "engine/core/Runtime.h"
#include "support/Harness.h"

namespace tt {
namespace {

LocalDate At(int year, int month, int day, int hour, int minute, int second) {
    return LocalDate{year, month, day, hour, minute, second};
}

// Each runtime has its own date clock: setting one leaves every other runtime as it was, and a test's
// runtime reads the harness's fixed date.
TEST(RunState, EachRuntimeReadsTheDateOfItsOwnClock) {
    Runtime replayed, other;
    replayed.SetDateClock([] { return At(2024, 12, 31, 23, 59, 0); });
    other.SetDateClock([] { return At(2001, 2, 3, 4, 5, 6); });
    EXPECT_EQ(replayed.LocalNow(), At(2024, 12, 31, 23, 59, 0));
    EXPECT_EQ(other.LocalNow(), At(2001, 2, 3, 4, 5, 6));

    // Without a clock of its own a runtime reads the system's.
    replayed.SetDateClock({});
    const long days = LocalDate::DaysBetween(replayed.LocalNow(), LocalDate::SystemNow());
    EXPECT_TRUE(days == 0 || days == 1) << days;
    EXPECT_EQ(other.LocalNow(), At(2001, 2, 3, 4, 5, 6));

    test::Harness h;
    h.Frames(90);
    EXPECT_EQ(h.runtime.LocalNow(), test::Harness::kDate);
}

struct Seen {
    std::vector<std::string> names;
};

// A runtime's own values start empty and go with it, so a cache or a warn-once set of one run
// never answers for the next.
TEST(RunState, ValuesOfARuntimeAreItsOwn) {
    auto first = std::make_unique<Runtime>();
    first->Local<Seen>().names.push_back("tooth");
    EXPECT_EQ(first->Local<Seen>().names, std::vector<std::string>{"tooth"});
    Runtime second;
    EXPECT_TRUE(second.Local<Seen>().names.empty());
    first.reset();
    Runtime third;
    EXPECT_TRUE(third.Local<Seen>().names.empty());
}

// The runtime the game's static operations reach is the newest one still alive, in whatever order
// runtimes end; never one that has gone.
TEST(RunState, CurrentIsTheNewestRuntimeStillAlive) {
    Runtime* const before = Runtime::Current();
    auto older = std::make_unique<Runtime>();
    auto newer = std::make_unique<Runtime>();
    older.reset();
    EXPECT_EQ(Runtime::Current(), newer.get());
    {
        Runtime inner;
        EXPECT_EQ(Runtime::Current(), &inner);
    }
    EXPECT_EQ(Runtime::Current(), newer.get());
    newer.reset();
    EXPECT_EQ(Runtime::Current(), before);
}

struct Statics {
    TT_RUN_STATIC(int, count, 1);
    TT_RUN_STATIC(std::string, name, "none");
    TT_RUN_STATIC(std::vector<std::string>, list, "a", "b");
};

// Declaring a static through TT_RUN_STATIC is what resets it: each comes back to its declared value.
TEST(RunState, RunStaticsStartAgainAsDeclared) {
    EXPECT_EQ(Statics::count, 1);
    EXPECT_EQ(Statics::name, "none");
    Statics::count = 5;
    Statics::name = "Canvas";
    Statics::list.clear();
    ResetRunStatics();
    EXPECT_EQ(Statics::count, 1);
    EXPECT_EQ(Statics::name, "none");
    EXPECT_EQ(Statics::list, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace tt
