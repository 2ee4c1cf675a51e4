#include "engine/backends/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <pugixml.hpp>
#include <sstream>
#include <thread>

#include "engine/platform/Log.h"

namespace tt {

namespace {

// The SVG's pixels at width x height; null with SDL_image's error (of this thread) when it cannot be drawn.
// Touches nothing but its arguments, so that it may run on any thread.
SDL_Surface* RasteriseSvg(const std::string& svg, float naturalWidth, float naturalHeight, int width,
                          int height) {
#if SDL_IMAGE_VERSION_ATLEAST(2, 6, 0)
    (void)naturalWidth;
    (void)naturalHeight;
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return surface;
#else
    std::string sized = TextureCache::SvgAtSize(svg, naturalWidth, naturalHeight, width, height);
    return IMG_LoadTyped_RW(SDL_RWFromConstMem(sized.data(), int(sized.size())), 1, "SVG");
#endif
}

// Pixels of an SVG picture whose longest side is `side`, its aspect ratio kept.
void SvgSize(const Picture& picture, int side, int& width, int& height) {
    float naturalWidth = picture.width(), naturalHeight = picture.height();
    float k = float(side) / std::max(naturalWidth, naturalHeight);
    width = std::max(1, int(std::lround(naturalWidth * k)));
    height = std::max(1, int(std::lround(naturalHeight * k)));
}

}  // namespace

struct TextureCache::Job {
    Key key;
    std::string name, svg;
    float naturalWidth, naturalHeight;
    int width, height;
    SDL_Surface* surface = nullptr;
    std::string error;
};

// One thread that rasterises the jobs in the order asked.
struct TextureCache::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    std::vector<Job> done;
    int running = 0;
    bool stop = false;
    std::thread thread;

    Worker() : thread([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        thread.join();
        for (Job& job : done)
            if (job.surface) SDL_FreeSurface(job.surface);
    }
    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || !jobs.empty(); });
            if (stop) return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            ++running;
            lock.unlock();
            job.surface = RasteriseSvg(job.svg, job.naturalWidth, job.naturalHeight, job.width, job.height);
            if (!job.surface) job.error = IMG_GetError();
            lock.lock();
            done.push_back(std::move(job));
            --running;
            changed.notify_all();
        }
    }
};

TextureCache::TextureCache(SDL_Renderer* renderer, std::size_t budgetBytes)
    : renderer(renderer), budget(budgetBytes) {}

TextureCache::~TextureCache() {
    worker.reset();
    Clear();
}

void TextureCache::SetBackground(bool on) {
    if (on && !worker) worker = std::make_unique<Worker>();
    if (!on && worker) {
        worker.reset();
        asked.clear();
    }
}

void TextureCache::Finish() {
    if (!worker) return;
    std::unique_lock lock(worker->mutex);
    worker->changed.wait(lock, [&] { return worker->jobs.empty() && worker->running == 0; });
}

std::size_t TextureCache::Pending() const {
    return asked.size();
}

void TextureCache::Collect() {
    if (!worker) return;
    std::vector<Job> finished;
    {
        std::lock_guard lock(worker->mutex);
        finished.swap(worker->done);
    }
    for (Job& job : finished) {
        asked.erase(job.key);
        if (!job.surface) {
            // The texture standing in for it goes on being drawn; a picture with none is not tried again.
            if (!sidesOf.count(job.key.picture)) failed.insert(job.key.picture);
            Log::Error("Picture '" + job.name + "' cannot be rasterised: " + job.error);
            continue;
        }
        SDL_Texture* texture =
            byKey.count(job.key) ? nullptr : SDL_CreateTextureFromSurface(renderer, job.surface);
        SDL_FreeSurface(job.surface);
        if (!texture) continue;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        Keep(job.key, texture);
    }
}

int TextureCache::BucketSide(float side) {
    if (!(side > float(MinSide))) return MinSide;  // NaN too
    if (side >= float(MaxSide)) return MaxSide;
    // The tolerance keeps exact steps (powers of two among them) on their own step despite rounding in log2.
    double step = std::ceil(4.0 * std::log2(double(side)) - 1e-6);
    int rounded = int(std::ceil(std::exp2(step / 4.0) - 1e-6));
    return std::clamp(rounded, MinSide, MaxSide);
}

std::string TextureCache::SvgAtSize(const std::string& svg, float naturalWidth, float naturalHeight,
                                    int width, int height) {
    if (naturalWidth <= 0 || naturalHeight <= 0) return svg;
    pugi::xml_document doc;
    if (!doc.load_buffer(svg.data(), svg.size())) return svg;
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "svg") return svg;
    if (!root.attribute("viewBox")) {
        char viewBox[64];
        std::snprintf(viewBox, sizeof viewBox, "0 0 %g %g", double(naturalWidth), double(naturalHeight));
        root.append_attribute("viewBox") = viewBox;
    }
    root.remove_attribute("width");
    root.remove_attribute("height");
    root.append_attribute("width") = width;
    root.append_attribute("height") = height;
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

int TextureCache::SideFor(const Picture& picture, float width, float height) {
    if (picture.kind() != Picture::Kind::Svg) return 0;
    float naturalWidth = std::max(picture.width(), 1e-3f), naturalHeight = std::max(picture.height(), 1e-3f);
    return BucketSide(std::max(width / naturalWidth, height / naturalHeight) *
                      std::max(naturalWidth, naturalHeight));
}

SDL_Texture* TextureCache::Serving(std::uint64_t picture, int side) {
    auto found = byKey.find(Key{picture, side});
    if (found == byKey.end() && side > 0)
        if (auto sides = sidesOf.find(picture); sides != sidesOf.end()) {
            // The smallest texture made for a larger drawing, up to twice as large, serves this one: a
            // picture shrinking or drawn at several sizes is not rasterised again for each.
            int best = 0;
            for (int made : sides->second)
                if (made > side && made <= 2 * side && (best == 0 || made < best)) best = made;
            if (best) found = byKey.find(Key{picture, best});
        }
    if (found == byKey.end()) return nullptr;
    entries.splice(entries.begin(), entries, found->second);
    return found->second->texture;
}

void TextureCache::Prepare(const std::vector<PictureSize>& pictures, float scale, float maxSide) {
    // Each picture once, at the largest size listed: its texture serves the smaller ones.
    std::unordered_map<std::uint64_t, std::size_t> largest;
    std::vector<PictureSize> wanted;
    for (const PictureSize& p : pictures) {
        if (!p.picture || failed.count(p.picture->id())) continue;
        auto [at, fresh] = largest.try_emplace(p.picture->id(), wanted.size());
        if (fresh) {
            wanted.push_back(p);
        } else {
            PictureSize& kept = wanted[at->second];
            bool active = kept.active || p.active;
            if (p.width * p.height > kept.width * kept.height) kept = p;
            kept.active = active;
        }
    }
    struct Todo {
        const Picture* picture;
        int side;
        double pixels;
    };
    std::vector<Todo> todo;
    // Active objects' pictures first: they are drawn in the first frame anyway.
    std::stable_partition(wanted.begin(), wanted.end(), [](const PictureSize& p) { return p.active; });
    // What the scene's pictures take; the rest of the budget is the older scenes' to lose.
    std::size_t used = 0;
    for (const PictureSize& p : wanted) {
        const Picture& picture = *p.picture;
        // Larger than the screen it is shown smaller later, or made at its size beside the frames.
        float k = std::min(1.f, maxSide / std::max({p.width * scale, p.height * scale, 1.f}));
        int side = SideFor(picture, p.width * scale * k, p.height * scale * k);
        int w = picture.kind() == Picture::Kind::Svg ? 0 : picture.pixels().width,
            h = picture.kind() == Picture::Kind::Svg ? 0 : picture.pixels().height;
        if (side > 0) SvgSize(picture, side, w, h);
        std::size_t size = std::size_t(w) * std::size_t(h) * 4;
        if (!p.active && used + size > budget) continue;
        used += size;
        // A picture with a texture already is drawn at once, another size being made beside the frames.
        if (Serving(picture.id(), side) || sidesOf.count(picture.id()) ||
            asked.count(Key{picture.id(), side}))
            continue;
        todo.push_back({&picture, side, double(w) * double(h)});
    }
    // Largest first, each to whichever of this thread and the worker has less to do so far.
    std::sort(todo.begin(), todo.end(), [](const Todo& a, const Todo& b) { return a.pixels > b.pixels; });
    double here = 0, there = 0;
    std::vector<const Todo*> mine;
    for (const Todo& t : todo) {
        bool toWorker =
            worker && t.side > 0 && t.picture->width() > 0 && t.picture->height() > 0 && there < here;
        if (!toWorker) {
            mine.push_back(&t);
            here += t.pixels;
            continue;
        }
        there += t.pixels;
        Key key{t.picture->id(), t.side};
        asked.insert(key);
        Job job{key, t.picture->name(), t.picture->svg(), t.picture->width(), t.picture->height(), 0, 0};
        SvgSize(*t.picture, t.side, job.width, job.height);
        {
            std::lock_guard lock(worker->mutex);
            worker->jobs.push_back(std::move(job));
        }
        worker->changed.notify_all();
    }
    for (const Todo* t : mine) {
        if (SDL_Texture* texture = Make(*t->picture, t->side))
            Keep(Key{t->picture->id(), t->side}, texture);
        else
            failed.insert(t->picture->id());
    }
    if (there > 0) {
        Finish();
        Collect();
    }
}

SDL_Texture* TextureCache::Get(const Picture& picture, float width, float height) {
    if (failed.count(picture.id())) return nullptr;
    int side = SideFor(picture, width, height);
    Key key{picture.id(), side};
    if (SDL_Texture* texture = Serving(picture.id(), side)) return texture;
    auto found = byKey.end();
    if (side > 0 && worker)
        if (auto sides = sidesOf.find(picture.id()); sides != sidesOf.end() && !sides->second.empty()) {
            // Made on the worker; the texture nearest in size stands in until it is collected.
            if (asked.insert(key).second) {
                Job job{key, picture.name(), picture.svg(), picture.width(), picture.height(), 0, 0};
                SvgSize(picture, side, job.width, job.height);
                {
                    // A size asked before and not begun yet is passed over: a tween needs only where it is
                    // now.
                    std::lock_guard lock(worker->mutex);
                    auto waiting = std::find_if(worker->jobs.begin(), worker->jobs.end(),
                                                [&](const Job& j) { return j.key.picture == key.picture; });
                    if (waiting != worker->jobs.end()) {
                        asked.erase(waiting->key);
                        *waiting = std::move(job);
                    } else {
                        worker->jobs.push_back(std::move(job));
                    }
                }
                worker->changed.notify_all();
            }
            int best = sides->second.front();
            for (int other : sides->second)
                if (std::abs(std::log(double(other) / side)) < std::abs(std::log(double(best) / side)))
                    best = other;
            found = byKey.find(Key{picture.id(), best});
        }
    if (found != byKey.end()) {
        entries.splice(entries.begin(), entries, found->second);
        return found->second->texture;
    }
    SDL_Texture* texture = Make(picture, side);
    if (!texture) {
        failed.insert(picture.id());
        return nullptr;
    }
    return Keep(key, texture);
}

SDL_Texture* TextureCache::Keep(const Key& key, SDL_Texture* texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    std::size_t size = std::size_t(w) * std::size_t(h) * 4;
    entries.push_front({key, texture, size});
    byKey[key] = entries.begin();
    if (key.side > 0) sidesOf[key.picture].push_back(key.side);
    bytes += size;
    ++made;
    Evict();
    return texture;
}

SDL_Texture* TextureCache::Make(const Picture& picture, int side) {
    SDL_Surface* surface = nullptr;
    const char* error = "";
    if (picture.kind() == Picture::Kind::Pixels) {
        const Pixels& px = picture.pixels();
        if (px.width <= 0 || px.height <= 0 ||
            px.rgba.size() < std::size_t(px.width) * std::size_t(px.height) * 4) {
            Log::Error("Picture '" + picture.name() + "' has no usable pixels");
            return nullptr;
        }
        // The surface only borrows the pixels; the texture copies them.
        surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(px.rgba.data()), px.width,
                                                     px.height, 32, px.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) error = SDL_GetError();
    } else {
        // Without a size its proportions are unknown, and SDL_image leaks a little on every such failure.
        float naturalWidth = picture.width(), naturalHeight = picture.height();
        if (!(naturalWidth > 0) || !(naturalHeight > 0)) {
            Log::Error("Picture '" + picture.name() +
                       "' has no size: give its root width and height or a viewBox");
            return nullptr;
        }
        int w = 0, h = 0;
        SvgSize(picture, side, w, h);
        surface = RasteriseSvg(picture.svg(), naturalWidth, naturalHeight, w, h);
        if (!surface) error = IMG_GetError();
    }
    if (!surface) {
        Log::Error("Picture '" + picture.name() + "' cannot be rasterised: " + error);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        Log::Error("Picture '" + picture.name() + "' cannot be made into a texture: " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

void TextureCache::Evict() {
    auto drop = [&](std::list<Entry>::iterator it) {
        SDL_DestroyTexture(it->texture);
        bytes -= it->bytes;
        byKey.erase(it->key);
        if (auto sides = sidesOf.find(it->key.picture); sides != sidesOf.end()) {
            std::erase(sides->second, it->key.side);
            if (sides->second.empty()) sidesOf.erase(sides);
        }
        return entries.erase(it);
    };
    // Sizes of a picture that has another go first, least recently used first: a picture's last texture is
    // remade at once when it is drawn again, another size beside the frames while the other stands in.
    for (auto it = std::prev(entries.end()); bytes > budget && it != entries.begin();) {
        auto sides = sidesOf.find(it->key.picture);
        bool spare = sides != sidesOf.end() && sides->second.size() > 1;
        it = spare ? std::prev(drop(it)) : std::prev(it);
    }
    // The newest entry always stays, even when it alone is over the budget: it is about to be drawn.
    while (bytes > budget && entries.size() > 1) drop(std::prev(entries.end()));
}

void TextureCache::Clear() {
    for (Entry& e : entries) SDL_DestroyTexture(e.texture);
    entries.clear();
    byKey.clear();
    sidesOf.clear();
    failed.clear();
    // What the worker still makes is kept when it comes: textures are made for the renderer as it is then.

    bytes = 0;
}

}  // namespace tt
