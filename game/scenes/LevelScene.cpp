#include "game/scenes/SceneKit.h"
#include "game/scenes/Scenes.h"

namespace tt {

// Placeholder until the scene's content is built.
void BuildLevelScene(Runtime& runtime) {
    kit::MainCamera(runtime);
    GameObject& canvas = kit::Canvas(runtime);
    kit::Label(canvas.transform(), "Title", "LevelScene", 48, {0, 0}, {600, 100});
}

}  // namespace tt
