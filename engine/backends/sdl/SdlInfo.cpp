#include <SDL.h>

namespace tt {
// Version of the SDL library the backend runs on, for --version.
int SdlLinkedVersion() {
    SDL_version v;
    SDL_GetVersion(&v);
    return v.major * 10000 + v.minor * 100 + v.patch;
}
}  // namespace tt
