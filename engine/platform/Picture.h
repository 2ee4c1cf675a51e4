#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tt {

// Decoded RGBA pixels, 8 bits per channel, rows top to bottom, not premultiplied.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Immutable picture data shared by sprites: either SVG text (drawn by the backend at the size it is
// shown) or decoded pixels (downloaded icons). `width` and `height` are its natural size in pixels.
class Picture {
  public:
    enum class Kind { Svg, Pixels };

    // Natural size comes from the root's width/height attributes, else from its viewBox; 0 when neither.
    static std::shared_ptr<const Picture> FromSvg(std::string svgText, std::string name);
    static std::shared_ptr<const Picture> FromPixels(Pixels pixels, std::string name);

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    const std::string& svg() const { return svg_; }
    const Pixels& pixels() const { return pixels_; }
    float width() const { return width_; }
    float height() const { return height_; }
    // Unique per picture for the life of the process; backends key their caches on it.
    std::uint64_t id() const { return id_; }

  private:
    Picture() = default;
    Kind kind_ = Kind::Svg;
    std::string name_;
    std::string svg_;
    Pixels pixels_;
    float width_ = 0, height_ = 0;
    std::uint64_t id_ = 0;
};

using PicturePtr = std::shared_ptr<const Picture>;

// A picture and the size it is drawn at: the whole picture's width and height in screen pixels.
struct PictureSize {
    const Picture* picture = nullptr;
    float width = 0, height = 0;
    // Its object is active: drawn from the first frame on, not only once something shows it.
    bool active = true;
};

}  // namespace tt
