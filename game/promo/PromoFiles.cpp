/*
 * Names, finds and decodes one panel's cached files. Paths and existence checks are built from the
 * fixed names and an index, and GetSprite chains LoadPNG and SpriteFromTex2d to turn an icon file
 * into a sprite.
 */
#include "game/promo/PromoFiles.h"

#include <stdexcept>

#include "engine/platform/DataFiles.h"
#include "engine/platform/ImageDecoder.h"

namespace tt {

// Without a data folder this is the bare file name.
std::string PromoFiles::GetSettingsFilePath() const {
    return files ? (files->Folder() / names.descriptorFile).string() : std::string(names.descriptorFile);
}

// Tells only that the file exists, not that it can be parsed; MoreAppsHandler tests _currentDesc
// after loading for that.
bool PromoFiles::ConfigFileExists() const {
    return files && files->Exists(names.descriptorFile);
}

// With the MoreAppsUtils names, index 3 gives "MoreAppIcon_3.png".
std::string PromoFiles::ImageFileName(int index) const {
    return std::string(names.iconPrefix) + std::to_string(index) + ".png";
}

std::string PromoFiles::GetImagePath(int index) const {
    return files ? (files->Folder() / ImageFileName(index)).string() : ImageFileName(index);
}

bool PromoFiles::ImageExists(int index) const {
    return files && files->Exists(ImageFileName(index));
}

std::optional<Pixels> PromoFiles::LoadPNG(std::string_view fileName, std::string* why) const {
    auto fail = [&](std::string text) -> std::optional<Pixels> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    if (!files || !decoder) return fail("no data folder or image decoder");
    auto bytes = files->ReadBytes(fileName);
    if (!bytes) return fail("no icon file " + std::string(fileName));
    std::string reason;
    auto pixels = decoder->Decode(*bytes, &reason);
    if (!pixels) return fail("icon file " + std::string(fileName) + " cannot be shown: " + reason);
    return pixels;
}

// At 40 pixels per unit, a picture 400 pixels wide becomes 10 units wide.
SpritePtr PromoFiles::SpriteFromTex2d(Pixels pixels, const std::string& name) {
    return Sprite::Whole(Picture::FromPixels(std::move(pixels), name), IconPixelsPerUnit);
}

SpritePtr PromoFiles::GetSprite(int index) const {
    std::string why;
    const std::string name = ImageFileName(index);
    auto pixels = LoadPNG(name, &why);
    // Turns LoadPNG's reason into an exception, which updateUI catches to skip that row.
    if (!pixels) throw std::runtime_error(why);
    return SpriteFromTex2d(std::move(*pixels), name);
}

}  // namespace tt
