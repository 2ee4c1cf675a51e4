/*
 * Builds immutable pictures from SVG text or decoded pixels, giving each a fresh id and a natural
 * size. For SVG the size is found by plain text search in the root tag, first its width and height
 * attributes, then its viewBox; the rest of the markup is not parsed. Pixels bring their own size.
 */
#include "engine/platform/Picture.h"

#include <atomic>
#include <cctype>
#include <cstdlib>

namespace tt {

namespace {
std::uint64_t NextPictureId() {
    static std::atomic<std::uint64_t> next{1};
    // Ids start at 1, so none equals the 0 a picture holds before it gets one; the atomic
    // increment keeps them distinct across threads.
    return next++;
}

// Reads a numeric attribute of the <svg> root element ("512", "512px"); 0 when absent.
float SvgRootNumber(const std::string& root, const std::string& attr) {
    for (size_t at = root.find(attr); at != std::string::npos; at = root.find(attr, at + 1)) {
        // A match must follow white space, so the tail of stroke-width is not taken for width.
        if (at == 0 || !std::isspace((unsigned char)root[at - 1])) continue;
        size_t i = at + attr.size();
        while (i < root.size() && std::isspace((unsigned char)root[i])) ++i;
        if (i >= root.size() || root[i] != '=') continue;
        ++i;
        while (i < root.size() && std::isspace((unsigned char)root[i])) ++i;
        if (i >= root.size() || (root[i] != '"' && root[i] != '\'')) continue;
        return std::strtof(root.c_str() + i + 1, nullptr);
    }
    return 0;
}

// The viewBox's width and height, the third and fourth of its numbers.
bool SvgViewBoxSize(const std::string& root, float& w, float& h) {
    size_t at = root.find("viewBox");
    if (at == std::string::npos) return false;
    size_t q = root.find_first_of("\"'", at);
    if (q == std::string::npos) return false;
    const char* p = root.c_str() + q + 1;
    float v[4];
    for (float& x : v) {
        while (*p == ' ' || *p == ',') ++p;
        char* end = nullptr;
        x = std::strtof(p, &end);
        // With fewer than four numbers, w and h keep what they had.
        if (end == p) return false;
        p = end;
    }
    w = v[2];
    h = v[3];
    return true;
}
}  // namespace

std::shared_ptr<const Picture> Picture::FromSvg(std::string svgText, std::string name) {
    // The constructor is private, so std::make_shared could not call it.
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
        // One missing side replaces both, so the proportions come from one source: width="48"
        // alone with viewBox "0 0 24 32" gives 24 by 32, not 48 by 32.
        if (p->width_ <= 0 || p->height_ <= 0) SvgViewBoxSize(root, p->width_, p->height_);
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
