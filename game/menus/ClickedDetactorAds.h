#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tt {

// A tap detector for sprite buttons: a single touch that begins on this object's 2D collider (seen
// through the main camera) sends the operation named `SendMessageToTraget` to `TragetObject`.
// Touches with a second finger down, and touches that only move onto it, do nothing.
class ClickedDetactorAds : public Behaviour<ClickedDetactorAds> {
  public:
    Ref<GameObject> TragetObject;
    std::string SendMessageToTraget;

    void OnEnable() override;
    void Update() override;
    void DeclareNames(NameCheck& names) const override;
};

}  // namespace tt
