/*
 * Stores sound as on and schedules a call by name that loads scene 1, so the name given to Invoke
 * has to match the one in DeclareCalls.
 */
#include "game/menus/SceneSwitch.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "game/state/PreferenceKeys.h"

namespace tt {

void SceneSwitch::Start() {
    runtime().prefs().SetInt(prefkeys::Sounds, 1);
    Invoke("Switch", float(time));
}

void SceneSwitch::Switch() {
    runtime().LoadScene(1);
}

void SceneSwitch::DeclareCalls(CallTable& t) {
    t.Add("Switch", &SceneSwitch::Switch);
}

void SceneSwitch::DeclareNames(NameCheck& names) const {
    names.Operation(*this, "Switch", "delayed call");
}

}  // namespace tt
