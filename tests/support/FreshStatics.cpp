#include <gtest/gtest.h>

#include "engine/core/RunStatics.h"

namespace tt::test {
namespace {

// Every test starts with the statics of a fresh process, whatever ran before it in this process and
// in whatever order (the suite also runs shuffled and repeated).
class FreshStatics : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetRunStatics(); }
};

[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStatics);
    return true;
}();

}  // namespace
}  // namespace tt::test
