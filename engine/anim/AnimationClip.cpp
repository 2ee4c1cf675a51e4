/*
 * Builds animation clips from keyed values and works out a curve's value at a given time.
 * ClipBuilder's shorthands break vectors, colours and flags into one float curve per channel and
 * pass them to Curve, which files each under the track for its path and kind; sprite keys and
 * events are stored as lists of their own. Keys and events are kept in time order, which
 * Evaluate's binary search depends on for curves. Build hands out a constant copy, so clips
 * already built do not change when the builder is used further.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace tt {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, KeyMode mode)
    : keys_(std::move(keys)), mode_(mode) {
    // The stable sort keeps keys of equal time in the order given, so two keys at one time make a
    // jump: with linear keys (1, 5) then (1, 9) inside a curve, the value runs towards 5 and is 9
    // at time 1.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    if (mode_ != KeyMode::Smooth) return;
    // Monotone cubic slopes: flat at the ends and at turning keys, and never steep enough to carry
    // the curve past a neighbouring key, so a designer's keyed limits are never overshot.
    const size_t n = keys_.size();
    // One slope per key, in value per unit of time, starting flat. The loop skips the first and
    // last key, so a curve of fewer than three keys has only flat slopes.
    slopes_.assign(n, 0.0f);
    for (size_t i = 1; i + 1 < n; ++i) {
        float dtLeft = keys_[i].time - keys_[i - 1].time, dtRight = keys_[i + 1].time - keys_[i].time;
        if (dtLeft <= 0 || dtRight <= 0) continue;
        float left = (keys_[i].value - keys_[i - 1].value) / dtLeft;
        float right = (keys_[i + 1].value - keys_[i].value) / dtRight;
        // A product of zero or less means a peak, a dip or a level stretch beside the key, so its
        // slope stays flat.
        if (left * right <= 0) continue;
        float slope = (keys_[i + 1].value - keys_[i - 1].value) / (dtLeft + dtRight);
        // For keys (0, 0), (1, 1), (2, 10) the two sides rise by 1 and 9, the slope across both is
        // 5, and the limit of 3 x 1 cuts it to 3.
        float limit = 3 * std::min(std::abs(left), std::abs(right));
        slopes_[i] = std::copysign(std::min(std::abs(slope), limit), slope);
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    // Outside the keys the end values hold. With times inside them, the search below finds a key
    // that has another before it, so next - 1 and next are both valid.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key later than `time`; the segment is [next - 1, next].
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    size_t next = size_t(it - keys_.begin());
    const Keyframe& a = keys_[next - 1];
    const Keyframe& b = keys_[next];
    // A step changes exactly at its key: at the key's own time upper_bound is already past it, so
    // a is that key.
    if (mode_ == KeyMode::Step) return a.value;
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float u = (time - a.time) / span;
    if (mode_ == KeyMode::Linear) return a.value + (b.value - a.value) * u;
    float u2 = u * u, u3 = u2 * u;
    float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    // Cubic Hermite blend; the slopes are multiplied by span because u runs from 0 to 1 rather
    // than in time. Halfway the weights are 0.5, 0.125, 0.5 and -0.125, so flat slopes give the
    // mean of the two values.
    return h00 * a.value + h10 * span * slopes_[next - 1] + h01 * b.value + h11 * span * slopes_[next];
}

// ---------------------------------------------------------------- builder

ClipBuilder::ClipBuilder(std::string name, float length) {
    clip_.name_ = std::move(name);
    // The negated test also catches NaN, for which length < 0 would be false. The warning uses
    // clip_.name_ because name has been moved from.
    if (!(length >= 0)) {
        Log::Warning("Animation clip '" + clip_.name_ + "' has a negative length; it is made 0");
        length = 0;
    }
    clip_.length_ = length;
}

ClipBuilder& ClipBuilder::Loop(bool loop) {
    clip_.loop_ = loop;
    return *this;
}

// Path and kind together identify a track, so the X, Y and Z curves of one object share one. Use
// the reference before another track is added, since growing the list can move its elements.
ClipTrack& ClipBuilder::TrackFor(const std::string& path, ClipTrack::Kind kind) {
    for (auto& t : clip_.tracks_)
        if (t.kind == kind && t.path == path) return t;
    ClipTrack& t = clip_.tracks_.emplace_back();
    t.path = path;
    t.kind = kind;
    return t;
}

// Setting a property again replaces its earlier curve and leaves the track's other channels alone:
// Color followed by Alpha on the same path keeps red, green and blue and changes channel 3.
ClipBuilder& ClipBuilder::Curve(const std::string& path, ClipProperty property, std::vector<Keyframe> keys,
                                KeyMode mode) {
    using K = ClipTrack::Kind;
    K kind;
    int channel;
    switch (property) {
        case ClipProperty::PositionX:
            kind = K::Position, channel = 0;
            break;
        case ClipProperty::PositionY:
            kind = K::Position, channel = 1;
            break;
        case ClipProperty::PositionZ:
            kind = K::Position, channel = 2;
            break;
        case ClipProperty::RotationX:
            kind = K::Rotation, channel = 0;
            break;
        case ClipProperty::RotationY:
            kind = K::Rotation, channel = 1;
            break;
        case ClipProperty::RotationZ:
            kind = K::Rotation, channel = 2;
            break;
        case ClipProperty::ScaleX:
            kind = K::Scale, channel = 0;
            break;
        case ClipProperty::ScaleY:
            kind = K::Scale, channel = 1;
            break;
        case ClipProperty::ScaleZ:
            kind = K::Scale, channel = 2;
            break;
        case ClipProperty::ColorR:
            kind = K::Color, channel = 0;
            break;
        case ClipProperty::ColorG:
            kind = K::Color, channel = 1;
            break;
        case ClipProperty::ColorB:
            kind = K::Color, channel = 2;
            break;
        case ClipProperty::ColorA:
            kind = K::Color, channel = 3;
            break;
        case ClipProperty::GroupAlpha:
            kind = K::GroupAlpha, channel = 0;
            break;
        case ClipProperty::Active:
            // The caller's mode is overridden, since an on/off value has nothing between its keys.
            kind = K::Active, channel = 0, mode = KeyMode::Step;
            break;
        default:
            return *this;
    }
    TrackFor(path, kind).channels[channel] = AnimationCurve(std::move(keys), mode);
    return *this;
}

namespace {
std::vector<Keyframe> Channel(const std::vector<Vec3Key>& keys, int i) {
    std::vector<Keyframe> out;
    out.reserve(keys.size());
    for (auto& k : keys) out.push_back({k.time, k.value[i]});
    return out;
}
std::vector<Keyframe> Channel(const std::vector<ColorKey>& keys, int i) {
    std::vector<Keyframe> out;
    out.reserve(keys.size());
    for (auto& k : keys) out.push_back({k.time, k.value[i]});
    return out;
}
}  // namespace

ClipBuilder& ClipBuilder::Position(const std::string& path, const std::vector<Vec3Key>& keys, KeyMode mode) {
    Curve(path, ClipProperty::PositionX, Channel(keys, 0), mode);
    Curve(path, ClipProperty::PositionY, Channel(keys, 1), mode);
    return Curve(path, ClipProperty::PositionZ, Channel(keys, 2), mode);
}
ClipBuilder& ClipBuilder::PositionX(const std::string& path, std::vector<Keyframe> keys, KeyMode mode) {
    return Curve(path, ClipProperty::PositionX, std::move(keys), mode);
}
ClipBuilder& ClipBuilder::PositionY(const std::string& path, std::vector<Keyframe> keys, KeyMode mode) {
    return Curve(path, ClipProperty::PositionY, std::move(keys), mode);
}
ClipBuilder& ClipBuilder::PositionZ(const std::string& path, std::vector<Keyframe> keys, KeyMode mode) {
    return Curve(path, ClipProperty::PositionZ, std::move(keys), mode);
}
ClipBuilder& ClipBuilder::Rotation(const std::string& path, std::vector<Keyframe> keys, KeyMode mode) {
    return Curve(path, ClipProperty::RotationZ, std::move(keys), mode);
}
ClipBuilder& ClipBuilder::RotationX(const std::string& path, std::vector<Keyframe> keys, KeyMode mode) {
    return Curve(path, ClipProperty::RotationX, std::move(keys), mode);
}
ClipBuilder& ClipBuilder::RotationY(const std::string& path, std::vector<Keyframe> keys, KeyMode mode) {
    return Curve(path, ClipProperty::RotationY, std::move(keys), mode);
}
// The first two calls copy the keys and only the last moves them; an earlier move would leave the
// remaining axes without keys.
ClipBuilder& ClipBuilder::Scale(const std::string& path, std::vector<Keyframe> keys, KeyMode mode) {
    Curve(path, ClipProperty::ScaleX, keys, mode);
    Curve(path, ClipProperty::ScaleY, keys, mode);
    return Curve(path, ClipProperty::ScaleZ, std::move(keys), mode);
}
ClipBuilder& ClipBuilder::ScaleXyz(const std::string& path, const std::vector<Vec3Key>& keys, KeyMode mode) {
    Curve(path, ClipProperty::ScaleX, Channel(keys, 0), mode);
    Curve(path, ClipProperty::ScaleY, Channel(keys, 1), mode);
    return Curve(path, ClipProperty::ScaleZ, Channel(keys, 2), mode);
}
ClipBuilder& ClipBuilder::Color(const std::string& path, const std::vector<ColorKey>& keys, KeyMode mode) {
    Curve(path, ClipProperty::ColorR, Channel(keys, 0), mode);
    Curve(path, ClipProperty::ColorG, Channel(keys, 1), mode);
    Curve(path, ClipProperty::ColorB, Channel(keys, 2), mode);
    return Curve(path, ClipProperty::ColorA, Channel(keys, 3), mode);
}
ClipBuilder& ClipBuilder::Alpha(const std::string& path, std::vector<Keyframe> keys, KeyMode mode) {
    return Curve(path, ClipProperty::ColorA, std::move(keys), mode);
}
ClipBuilder& ClipBuilder::GroupAlpha(const std::string& path, std::vector<Keyframe> keys, KeyMode mode) {
    return Curve(path, ClipProperty::GroupAlpha, std::move(keys), mode);
}
ClipBuilder& ClipBuilder::Active(const std::string& path, const std::vector<BoolKey>& keys) {
    std::vector<Keyframe> values;
    values.reserve(keys.size());
    for (auto& k : keys) values.push_back({k.time, k.value ? 1.0f : 0.0f});
    return Curve(path, ClipProperty::Active, std::move(values), KeyMode::Step);
}
// Replaces the path's whole sprite list, unlike Event, which adds to what is there.
ClipBuilder& ClipBuilder::Sprite(const std::string& path, std::vector<SpriteKey> keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const SpriteKey& a, const SpriteKey& b) { return a.time < b.time; });
    TrackFor(path, ClipTrack::Kind::Sprite).sprites = std::move(keys);
    return *this;
}

ClipBuilder& ClipBuilder::Event(float time, std::string operation, CallArg argument) {
    ClipEvent e{time, std::move(operation), std::move(argument)};
    // upper_bound puts a new event after those of the same time, so they stay in the order they
    // were added: A at 0.5, B at 0.5, then C at 0.2 gives C, A, B.
    auto at = std::upper_bound(clip_.events_.begin(), clip_.events_.end(), time,
                               [](float t, const ClipEvent& x) { return t < x.time; });
    clip_.events_.insert(at, std::move(e));
    return *this;
}

ClipPtr ClipBuilder::Build() const {
    return std::make_shared<const AnimationClip>(clip_);
}

}  // namespace tt
