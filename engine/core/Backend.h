#pragma once
#include <optional>
#include <vector>

#include "engine/core/InputEvent.h"
#include "engine/platform/Picture.h"

namespace tt {

class DrawList;
class Mixer;

// The narrow interface between the runtime and a platform: clock and events in, a draw list and
// mixer commands out. The headless backend answers it without a display.
class Backend {
  public:
    virtual ~Backend() = default;
    // Seconds since the previous frame (the headless clock answers 1/60 exactly).
    virtual float NextFrameDelta() = 0;
    // Appends the events that arrived since the last call.
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    virtual void Present(const DrawList& list) = 0;
    // Draws `list` off screen at its own screen size and returns the pixels; nothing of it is shown.
    // None where this backend cannot draw.
    virtual std::optional<Pixels> DrawOffscreen(const DrawList& list) {
        (void)list;
        return std::nullopt;
    }
    // The pictures a scene just loaded may draw, at about the sizes it draws them: a backend that makes
    // pictures into textures makes them now, before the scene's first frame, rather than in the middle of
    // play. The list may name a picture more than once.
    virtual void PreparePictures(const std::vector<PictureSize>&) {}
    virtual Mixer& mixer() = 0;
    // Logical screen size in pixels and dots per inch.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual float dpi() const = 0;
    virtual bool headless() const = 0;
};

}  // namespace tt
