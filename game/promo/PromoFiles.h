#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Picture.h"
#include "engine/render/Sprite.h"

namespace tt {

class DataFiles;
class ImageDecoder;

// The names of one panel's cache in the data folder and the prefix of its log texts.
struct PromoCacheNames {
    std::string_view descriptorFile;
    std::string_view iconPrefix;  // icon file i is this, i in decimal and ".png"
    std::string_view logPrefix;
};

// One panel's cache files: the descriptor as downloaded and the icons by index. File names are made
// only from the fixed names and an index, so nothing a server sends reaches a path.
class PromoFiles {
  public:
    static constexpr float IconPixelsPerUnit = 40;
    // Icons are shown a few hundred units wide; anything larger is refused before it is stored.
    static constexpr std::uint32_t MaxIconSide = 1024;

    PromoFiles(const PromoCacheNames& names, DataFiles* files, ImageDecoder* decoder)
        : names(names), files(files), decoder(decoder) {}

    std::string GetSettingsFilePath() const;
    bool ConfigFileExists() const;
    std::string ImageFileName(int index) const;
    std::string GetImagePath(int index) const;
    bool ImageExists(int index) const;

    // The icon file decoded (its header's size checked before any pixels); nothing with the reason in
    // *why when it is missing or cannot be decoded.
    std::optional<Pixels> LoadPNG(std::string_view fileName, std::string* why) const;
    // A displayable image of the whole picture, pivot at the centre, IconPixelsPerUnit.
    static SpritePtr SpriteFromTex2d(Pixels pixels, const std::string& name);
    // The icon of entry `index`; throws std::runtime_error when it is missing or cannot be decoded.
    SpritePtr GetSprite(int index) const;

    const PromoCacheNames& Names() const { return names; }
    DataFiles* Files() const { return files; }

  private:
    PromoCacheNames names;
    DataFiles* files;
    ImageDecoder* decoder;
};

// The three panels' caches.
struct NativeAdsUtils {
    static constexpr PromoCacheNames Names{"Lumicor_NativeAds.json", "NativeAds_", "NativeAds: "};
};
struct SelfCrossPromoUtils {
    static constexpr PromoCacheNames Names{"Lumicor_SelfCrossPromo.json", "SelfCrossPromo_",
                                           "SelfCrossPromo: "};
};
struct MoreAppsUtils {
    static constexpr PromoCacheNames Names{"Lumicor_MoreApps.json", "MoreAppIcon_", "MoreAppsPage: "};
};

}  // namespace tt
