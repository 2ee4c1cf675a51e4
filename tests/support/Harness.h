#pragma once
#include <functional>
#include <string>

#include "engine/EngineSetup.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Runtime.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/Log.h"

namespace tt::test {

// A runtime on the headless clock for one test: build a scene, advance frames or seconds, read the log.
class Harness {
  public:
    // The local date and time every test's game reads unless the test sets its own: never the wall
    // clock, so no test depends on the day, or the second, it runs in.
    static constexpr LocalDate kDate{2024, 5, 15, 9, 30, 0};

    explicit Harness(std::uint64_t seed = 1) : runtime(seed) { SetDate(kDate); }

    // The backend InstallStandardSystems wires in; declared before the runtime so that it outlives it.
    HeadlessBackend backend;
    Runtime runtime;
    LogCapture log;

    // Every runtime system in the app's order, on the headless backend above (see engine/EngineSetup.h).
    EngineSystems InstallStandardSystems() { return InstallSystems(runtime, &backend); }

    void SetDate(LocalDate date) {
        runtime.SetDateClock([date] { return date; });
    }

    // Registers a scene under `name` and loads it at once.
    void Scene(const std::string& name, std::function<void(Runtime&)> build) {
        runtime.RegisterScene(name, std::move(build));
        runtime.LoadSceneNow(name);
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) runtime.Frame(Runtime::kHeadlessFrame);
    }
    // Runs frames until at least `seconds` of scaled game time have passed.
    void Seconds(double seconds) {
        double end = runtime.time().time + seconds - 1e-9;
        int guard = int(seconds * 60 * 4) + 10;
        while (runtime.time().time < end && guard-- > 0) Frames(1);
    }
    GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
        return runtime.CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    // Errors and warnings so far, for failure messages.
    std::string Log() const { return log.All(); }
};

}  // namespace tt::test
