// libFuzzer target: any text as a downloaded promotion descriptor. The reader must neither crash nor
// hang, and whatever it accepts must keep the promises the panels rely on: a bounded list whose icon
// addresses are http or https and whose identifiers can go into a store link as they are.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/promo/PromoDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace pd = tt::promodescriptor;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto d = pd::Parse(text, "com.toothtown.dentist", &why);
    if (!d) {
        if (why.empty()) std::abort();  // every refusal says why
        return 0;
    }
    if (d->AppsCount < 0 || std::size_t(d->AppsCount) > pd::MaxApps ||
        d->Items.size() > std::size_t(d->AppsCount))
        std::abort();
    for (const tt::AppItem& item : d->Items) {
        if (item.Id == "com.toothtown.dentist") std::abort();
        if (!pd::IsPackageIdentifier(item.Id) || !pd::IsWebAddress(item.IconUrl)) std::abort();
        if (item.AppTitle.size() > pd::MaxTitleBytes) std::abort();
    }
    return 0;
}
