#pragma once
#include "engine/core/Component.h"

namespace tt {

// The first scene's start: picks a screen resolution for large screens and loads "Splash".
class IntroLoading : public Behaviour<IntroLoading> {
  public:
    // Triggered by the first scene (an animation event), not by code.
    void LoadSpashScreen();

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;
};

}  // namespace tt
