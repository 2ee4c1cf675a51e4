/*
 * Builds pictures from SVG text or from pixels, giving each a name, a size and an id from one
 * shared counter. For SVG only the root tag is searched for the size; the text is kept as it came.
 */
#include "engine/render/Picture.h"

#include <atomic>
#include <cstdlib>
#include <regex>

namespace tt {

namespace {
std::uint64_t NextPictureId() {
    // Atomic, so pictures made on different threads get different ids; counting starts at 1.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Reads a numeric attribute of the <svg> root element ("512", "512px"); 0 when absent.
float SvgRootNumber(const std::string& root, const char* attr) {
    // The leading whitespace keeps "width" from matching inside "stroke-width". The capture ends
    // at the first character that is not a digit or a dot, so "512px" gives 512.
    std::regex re(std::string("\\s") + attr + "\\s*=\\s*[\"']\\s*([0-9.]+)");
    std::smatch m;
    if (std::regex_search(root, m, re)) return std::strtof(m[1].str().c_str(), nullptr);
    return 0;
}
}  // namespace

std::shared_ptr<const Picture> Picture::FromSvg(std::string svgText, std::string name) {
    auto p = std::shared_ptr<Picture>(new Picture());
    p->kind_ = Kind::Svg;
    p->name_ = std::move(name);
    p->id_ = NextPictureId();
    auto start = svgText.find("<svg");
    if (start != std::string::npos) {
        auto end = svgText.find('>', start);
        std::string root = svgText.substr(start, end == std::string::npos ? std::string::npos : end - start);
        p->width_ = SvgRootNumber(root, "width");
        p->height_ = SvgRootNumber(root, "height");
        // One missing size replaces both, so the proportions come from a single source: viewBox "0
        // 0 64 32" gives 64 x 32.
        if (p->width_ <= 0 || p->height_ <= 0) {
            std::regex vb("viewBox\\s*=\\s*[\"']\\s*[-0-9.]+[\\s,]+[-0-9.]+[\\s,]+([0-9.]+)[\\s,]+([0-9.]+)");
            std::smatch m;
            if (std::regex_search(root, m, vb)) {
                p->width_ = std::strtof(m[1].str().c_str(), nullptr);
                p->height_ = std::strtof(m[2].str().c_str(), nullptr);
            }
        }
    }
    p->svg_ = std::move(svgText);
    return p;
}

std::shared_ptr<const Picture> Picture::FromPixels(Pixels pixels, std::string name) {
    auto p = std::shared_ptr<Picture>(new Picture());
    p->kind_ = Kind::Pixels;
    p->name_ = std::move(name);
    p->id_ = NextPictureId();
    p->width_ = float(pixels.width);
    p->height_ = float(pixels.height);
    p->pixels_ = std::move(pixels);
    return p;
}

}  // namespace tt
