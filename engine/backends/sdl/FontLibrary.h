#pragma once
#include <list>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace tt {

// The game's font: found through fontconfig (a rounded friendly family first, then DejaVu Sans, then whatever
// the system offers) or given as files. Opens it per pixel size, bucketed, and keeps a bounded number open.
// Without a usable font, Get returns null and one error is logged; text is then not drawn.
class FontLibrary {
  public:
    static constexpr int MaxOpen = 24;
    static constexpr int MaxPixelSize = 256;

    // Families tried in order before falling back to any font.
    static const std::vector<std::string>& PreferredFamilies();

    FontLibrary();
    // The given font files; an empty bold path means bold is synthesised from the regular face.
    FontLibrary(std::string regularPath, std::string boldPath);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool Available() const { return !regularPath.empty(); }
    const std::string& Family() const { return family; }
    const std::string& RegularPath() const { return regularPath; }
    const std::string& BoldPath() const { return boldPath; }

    // Pixel size text is rendered at for a size on screen: whole pixels up to 24, then multiples of 4 (so the
    // usual design sizes render exactly and a size tween opens few fonts), at most MaxPixelSize.
    static int BucketSize(float pixels);
    // The font at BucketSize(pixels); null when there is no usable font. Valid until the next call.
    TTF_Font* Get(float pixels, bool bold);

  private:
    struct Open {
        int size;
        bool bold;
        TTF_Font* font;
    };
    void Find();
    void ReportMissing(const std::string& why);

    std::string family, regularPath, boldPath;
    bool ttfReady = false;
    bool reported = false;
    std::list<Open> open;  // most recently used first
};

}  // namespace tt
