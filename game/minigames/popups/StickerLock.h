#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tt {

// A sticker of the sticker popup that is bought with the daily gifts' coins. Until it is bought, this
// cover stands in the sticker's place: the sticker greyed with a lock, and its price as coin pictures
// (one picture a hundred coins), so that no child needs to read a number. A tap with enough coins buys
// it: a happy sound, the price's coins fly off, and the cover gives way to the sticker's own entry for
// good. With too few coins the cover only wobbles. The purse, if set, shows the coins left.
class StickerLock : public Behaviour<StickerLock> {
  public:
    static constexpr int CoinsPerPicture = 100;
    static constexpr float WobbleSeconds = 0.5f;
    static constexpr float FlySeconds = 0.6f;
    static constexpr const char* BoughtSound = "CharacterUnlockedSound";

    std::string sticker;
    int price = CoinsPerPicture;
    // The sticker's own entry, off while the cover shows.
    Ref<GameObject> entry;
    // The price's coin pictures, which fly off when it is bought.
    std::vector<Ref<GameObject>> priceCoins;
    // The popup's coin pictures; as many show as the purse holds hundreds.
    std::vector<Ref<GameObject>> purse;

    void OnEnable() override;
    // Bound to the cover's button.
    void Buy();
    bool busy() const { return busy_; }

    static void DeclareCalls(CallTable& t);

  private:
    void ShowPurse();
    void Open();
    Routine Wobble();
    Routine FlyOff();

    bool busy_ = false;
};

}  // namespace tt
