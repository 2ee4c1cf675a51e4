#pragma once

namespace tt {

// The logical screen everything is drawn to and every pointer position is measured in: pixels, origin
// at the lower left. Owned by the RenderSystem, which follows the backend's size when one is set.
class Screen {
  public:
    static constexpr int kReferenceWidth = 720;
    static constexpr int kReferenceHeight = 1280;

    int width = kReferenceWidth;
    int height = kReferenceHeight;
    float dpi = 96;  // dots per inch; 96 until a backend tells the display's

    // Sizes below one pixel (a minimised window reports 0 x 0) are held at one, so that aspect and
    // pixel scales stay finite.
    void SetResolution(int newWidth, int newHeight);
    float aspect() const { return float(width) / float(height); }
};

}  // namespace tt
