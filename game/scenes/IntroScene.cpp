#include "game/scenes/SceneKit.h"
#include "game/scenes/Scenes.h"

namespace tt {

// Placeholder until the scene's content is built.
void BuildIntroScene(Runtime& runtime) {
    kit::MainCamera(runtime);
    GameObject& canvas = kit::Canvas(runtime);
    kit::Label(canvas.transform(), "Title", "IntroScene", 48, {0, 0}, {600, 100});
}

}  // namespace tt
