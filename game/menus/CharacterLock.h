#pragma once
#include "engine/core/Component.h"

namespace tt {

// A lock marker on a patient card that can take its own lock picture away.
class CharacterLock : public Behaviour<CharacterLock> {
  public:
    static constexpr int NoLock = 0;

    int lockType = NoLock;  // 1 and 2: the two kinds of lock that UnlockCharacter removes
    int lockIndex = 0;      // the card's index, for the log

    void UnlockCharacter();
    // Bound to the card; nothing to do.
    void CharacterClicked() {}

    void DeclareNames(NameCheck& names) const override;
    static void DeclareCalls(CallTable& t);
};

}  // namespace tt
