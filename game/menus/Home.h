#pragma once
#include "engine/core/Component.h"

namespace tt {

// A home button that goes straight back to the main menu, without the loading cover.
class Home : public Behaviour<Home> {
  public:
    void HomeBtn();

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;
};

}  // namespace tt
