#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/TriggerHandler2D.h"

namespace tt {

// Counts a decorating tool (a sticker or colouring tool, which finishes no spots of its own) into its
// phase: once for the first choice of a sticker or colour (its popup's entries and its selector
// buttons call Chosen), and once for the first decoration put on the teeth after that, when its done
// mark plays. A tap hint on the tool shows until the first choice.
class DecorationCount : public Behaviour<DecorationCount>, public TriggerHandler2D {
  public:
    static constexpr int Completions = 2;

    Ref<GameObject> hint;
    Ref<GameObject> finishedUsingItemMarkHolder;
    bool chosen = false;
    bool decorated = false;

    void Chosen();
    bool Done() const { return chosen && decorated; }

    void OnTriggerEnter2D(Collider2D& other) override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    void Count();
};

}  // namespace tt
