#pragma once
#include "engine/core/Component.h"

namespace tt {

// The click of interface buttons: buttons bind their click to ClickSound.
class SoundsScriptVarno : public Behaviour<SoundsScriptVarno> {
  public:
    void ClickSound();

    static void DeclareCalls(CallTable& t);
};

}  // namespace tt
