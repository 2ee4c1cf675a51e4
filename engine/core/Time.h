#pragma once

namespace tt {

// The runtime's clock as game code reads it. Game code never reads the wall clock.
struct Time {
    float deltaTime = 0;  // scaled; the fixed step inside physics-step callbacks
    float unscaledDeltaTime = 0;
    double time = 0;  // scaled seconds since start
    double unscaledTime = 0;
    double timeSinceLevelLoad = 0;  // scaled seconds since the active scene was loaded
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    long frameCount = 0;
    long physicsStepCount = 0;
    bool inPhysicsStep = false;
};

}  // namespace tt
