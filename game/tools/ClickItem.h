#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerHandlers.h"

namespace tt {

// A tool locked behind a mini-game: it shows its locked look, and a press opens the mini-game's panel
// instead of picking the tool up. Once the mini-game is won it shows its real look and is an ordinary
// held tool (its drag behaviour and hold-over-target behaviour switched back on) for the rest of the
// treatment.
class ClickItem : public Behaviour<ClickItem>, public PointerDownHandler {
  public:
    Ref<GameObject> actualItemGraphics;  // the real look, with its animator
    Ref<GameObject> miniGameNotPlayedGraphics;
    bool miniGameCompleted = false;
    Ref<GameObject> miniGamePanel;

    // Called by the mini-game when it is won.
    void SwapGraphicsWhenMiniGameIsCompleted();

    void Start() override;
    void OnPointerDown(const PointerEventData& e) override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;
};

}  // namespace tt
