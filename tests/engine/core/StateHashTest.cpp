#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/StateHash.h"
#include "engine/core/Transform.h"
#include "support/Harness.h"

namespace tt {
namespace {

// A player the run installs, as a self-playing run does; it moves, as such a player would.
class Tool : public Behaviour<Tool>, public RunTool {
  public:
    void Update() override { transform().SetLocalPosition(transform().localPosition() + glm::vec3(1, 0, 0)); }
};

class Bystander : public Behaviour<Bystander> {};

enum class Extra { None, Tool, Bystander };

// The same little scene, with or without an extra object kept across scene loads (and a child).
std::uint64_t HashAfterAFewFrames(Extra extra) {
    test::Harness h;
    h.Scene("S", [](Runtime& rt) {
        GameObject& patient = rt.CreateObject("Patient");
        rt.CreateObject("Tooth", &patient.transform());
    });
    if (extra != Extra::None) {
        GameObject& o = h.Make("Player");
        h.runtime.DontDestroyOnLoad(o);
        h.Make("Finger", &o);
        if (extra == Extra::Tool)
            o.AddComponent<Tool>();
        else
            o.AddComponent<Bystander>();
    }
    h.Frames(5);
    return HashSceneState(h.runtime);
}

TEST(StateHash, ToolsOfTheRunStayOutOfTheHashAndEverythingElseCounts) {
    const std::uint64_t plain = HashAfterAFewFrames(Extra::None);
    EXPECT_EQ(HashAfterAFewFrames(Extra::Tool), plain);
    EXPECT_NE(HashAfterAFewFrames(Extra::Bystander), plain);
}

}  // namespace
}  // namespace tt
