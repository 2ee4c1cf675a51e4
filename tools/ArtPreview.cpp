// Renders SVG files with SDL2_image, the same rasteriser the game uses, and saves each as PNG,
// so the art can be checked as the game will draw it.
// usage: ArtPreview OUT_DIR FILE.svg...
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR FILE.svg...\n", argv[0]);
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    const std::string outDir = argv[1];
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!surface) {
            std::fprintf(stderr, "%s: cannot load: %s\n", path.c_str(), SDL_GetError());
            ++failures;
            continue;
        }
        std::string name = path.substr(path.find_last_of('/') + 1);
        name = name.substr(0, name.rfind('.')) + ".png";
        const std::string out = outDir + "/" + name;
        if (IMG_SavePNG(surface, out.c_str()) != 0) {
            std::fprintf(stderr, "%s: cannot save: %s\n", out.c_str(), SDL_GetError());
            ++failures;
        } else {
            std::printf("%s %dx%d\n", name.c_str(), surface->w, surface->h);
        }
        SDL_FreeSurface(surface);
    }
    IMG_Quit();
    SDL_Quit();
    return failures == 0 ? 0 : 1;
}
