/*
 * Settles on a regular and a bold font file at construction, then opens them on demand per size
 * and keeps the handles in a list ordered by last use. An empty regularPath means there is no
 * usable font, and Get empties it when that file fails to open, so later calls give up at once. An
 * empty boldPath makes Get style the regular face as bold instead.
 */
#include "engine/backends/sdl/FontLibrary.h"

#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace tt {

namespace {

#ifndef __EMSCRIPTEN__
// An empty path means no match; weight is on fontconfig's own scale.
struct FontFile {
    std::string path;
    std::string family;
    int weight = 0;
};

bool HasFamily(FcPattern* pattern, const char* family) {
    FcChar8* name = nullptr;
    // A face may carry several family names, so each is compared until the index runs out.
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
    return false;
}

// fontconfig's best match for the family; with `exact`, only a face of that very family (fontconfig would
// otherwise answer with its default for an absent family).
FontFile Match(FcConfig* config, const char* family, bool bold, bool exact) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    FontFile file;
    if (!found) return file;
    FcChar8* text = nullptr;
    FcBool scalable = FcFalse;
    FcPatternGetBool(found, FC_SCALABLE, 0, &scalable);
    if ((!exact || HasFamily(found, family)) && scalable &&
        FcPatternGetString(found, FC_FILE, 0, &text) == FcResultMatch) {
        // The strings belong to found, so they are copied before it is destroyed.
        file.path = reinterpret_cast<const char*>(text);
        file.family = exact ? family : "";
        // An inexact match records the family really found, so the bold search can ask for that
        // one rather than a generic name.
        if (!exact && FcPatternGetString(found, FC_FAMILY, 0, &text) == FcResultMatch)
            file.family = reinterpret_cast<const char*>(text);
        FcPatternGetInteger(found, FC_WEIGHT, 0, &file.weight);
    }
    FcPatternDestroy(found);
    return file;
}

#endif

// A trial open, as a file fontconfig lists may still be one SDL_ttf cannot load. Needs TTF_Init to
// have succeeded.
bool Opens(const std::string& path) {
    TTF_Font* font = TTF_OpenFont(path.c_str(), 16);
    if (font) TTF_CloseFont(font);
    return font != nullptr;
}

}  // namespace

const std::vector<std::string>& FontLibrary::PreferredFamilies() {
    static const std::vector<std::string> families{"Quicksand", "Comfortaa", "DejaVu Sans"};
    return families;
}

FontLibrary::FontLibrary() {
    ttfReady = TTF_Init() == 0;
    if (ttfReady) Find();
}

// The files are not tried here; one that cannot be opened shows up in Get. If SDL_ttf fails to
// start, the paths stay empty.
FontLibrary::FontLibrary(std::string regular, std::string bold) {
    ttfReady = TTF_Init() == 0;
    if (ttfReady) {
        regularPath = std::move(regular);
        boldPath = std::move(bold);
        family = regularPath;
    }
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running.
    for (Open& o : open) TTF_CloseFont(o.font);
    if (ttfReady) TTF_Quit();
}

#ifdef __EMSCRIPTEN__
// The browser has no font configuration: the page's data holds the game's own family.
void FontLibrary::Find() {
    if (!Opens("/fonts/Quicksand-Regular.ttf")) return;
    family = "Quicksand";
    regularPath = "/fonts/Quicksand-Regular.ttf";
    if (Opens("/fonts/Quicksand-Bold.ttf")) boldPath = "/fonts/Quicksand-Bold.ttf";
    Log::Info("Font: " + family + " (" + regularPath + ", " + boldPath + ")");
}
#else
void FontLibrary::Find() {
    // A configuration of our own, dropped once the files are known: the search leaves no global state behind.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return;
    FontFile regular;
    for (const std::string& name : PreferredFamilies()) {
        regular = Match(config, name.c_str(), false, true);
        if (!regular.path.empty() && Opens(regular.path)) break;
        // Cleared so that a file that failed to open is not taken for a hit after the loop.
        regular = {};
    }
    if (regular.path.empty()) {
        regular = Match(config, "sans-serif", false, false);
        if (!regular.path.empty() && !Opens(regular.path)) regular = {};
    }
    FontFile bold;
    if (!regular.path.empty()) bold = Match(config, regular.family.c_str(), true, true);
    FcConfigDestroy(config);
    if (regular.path.empty()) return;
    family = regular.family;
    regularPath = regular.path;
    // The closest match to a bold request can be the regular file or a light face, so it counts
    // only if it is another file of at least demibold weight.
    if (!bold.path.empty() && bold.path != regularPath && bold.weight >= FC_WEIGHT_DEMIBOLD &&
        Opens(bold.path))
        boldPath = bold.path;
    Log::Info("Font: " + family + " (" + regularPath +
              (boldPath.empty() ? ", bold synthesised)" : ", " + boldPath + ")"));
}
#endif

void FontLibrary::ReportMissing(const std::string& why) {
    // Get can fail for every piece of text, so only the first failure is logged.
    if (reported) return;
    reported = true;
    Log::Error("No usable font, text is not drawn: " + why);
}

int FontLibrary::BucketSize(float pixels) {
    if (!(pixels > 1)) return 1;  // NaN too
    // Capped before the conversion so a huge value cannot overflow int. The small tolerance
    // absorbs rounding noise: 16.0005 stays 16, while 16.2 becomes 17.
    int size = std::clamp(int(std::ceil(std::min(pixels, float(MaxPixelSize)) - 1e-3f)), 1, MaxPixelSize);
    // Rounds up to a multiple of 4: 25 becomes 28, and 28 stays.
    if (size > 24) size = (size + 3) / 4 * 4;
    return std::min(size, MaxPixelSize);
}

TTF_Font* FontLibrary::Get(float pixels, bool bold) {
    if (!Available()) {
        ReportMissing(ttfReady ? "fontconfig found none" : std::string("SDL_ttf failed: ") + TTF_GetError());
        return nullptr;
    }
    int size = BucketSize(pixels);
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->size == size && it->bold == bold) {
            // Moves the entry to the front without copying it, which keeps the list in order of
            // use.
            open.splice(open.begin(), open, it);
            return open.front().font;
        }
    }
    bool boldFile = bold && !boldPath.empty();
    const std::string& path = boldFile ? boldPath : regularPath;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) {
        std::string why = "cannot open " + path + ": " + TTF_GetError();
        if (boldFile) {  // the regular face can still stand in for it
            Log::Warning("Bold font unusable, synthesising bold: " + why);
            // With the path cleared, the repeated call takes the regular face, so it recurses only
            // once. The message is built beforehand because path refers to boldPath.
            boldPath.clear();
            return Get(pixels, bold);
        }
        ReportMissing(why);
        // Makes Available false from now on, so even sizes already open are no longer handed out;
        // their handles are closed in the destructor.
        regularPath.clear();
        return nullptr;
    }
    // The style sticks to the handle, which is why entries are keyed by bold as well as size.
    if (bold && !boldFile) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    open.push_front({size, bold, font});
    // The new font is at the front, so the one closed is the least recently used; a pointer
    // returned earlier may be that one.
    if (int(open.size()) > MaxOpen) {
        TTF_CloseFont(open.back().font);
        open.pop_back();
    }
    return font;
}

}  // namespace tt
