#pragma once
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Calls.h"
#include "engine/render/Sprite.h"

namespace tt {

// What a curve of a clip drives on its target object.
enum class ClipProperty {
    PositionX,
    PositionY,
    PositionZ,  // local position
    RotationX,
    RotationY,
    RotationZ,  // local euler angles, degrees
    ScaleX,
    ScaleY,
    ScaleZ,  // local scale
    ColorR,
    ColorG,
    ColorB,
    ColorA,      // through the object's ColorTarget
    GroupAlpha,  // through the object's AlphaGroupTarget
    Active,      // the object's active flag, stepped (on at 0.5 and above)
};

// How values between two keys are found.
enum class KeyMode {
    Linear,
    Smooth,  // cubic, easing into and out of keys that turn or end the curve
    Step,    // holds each key's value until the next key
};

struct Keyframe {
    float time;
    float value;
};

// A curve of keyed values over the clip's seconds. Before the first key it holds the first value,
// after the last key the last.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    AnimationCurve(std::vector<Keyframe> keys, KeyMode mode);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    KeyMode mode() const { return mode_; }
    bool empty() const { return keys_.empty(); }

  private:
    std::vector<Keyframe> keys_;
    std::vector<float> slopes_;  // per key, for Smooth
    KeyMode mode_ = KeyMode::Linear;
};

struct SpriteKey {
    float time;
    SpritePtr sprite;
};

// A named operation sent to the animator's object when playback passes `time`.
struct ClipEvent {
    float time;
    std::string operation;
    CallArg argument;
};

// Every curve a clip has for one target object and one kind of property, so a target is read and
// written once per sample however many of its channels are animated.
struct ClipTrack {
    enum class Kind { Position, Rotation, Scale, Color, GroupAlpha, Active, Sprite };
    std::string path;  // from the animated object: "" itself, "Hand/Finger" a descendant
    Kind kind = Kind::Position;
    std::array<std::optional<AnimationCurve>, 4> channels;  // x y z, or r g b a; single values in [0]
    std::vector<SpriteKey> sprites;                         // Sprite tracks, stepped
};

// Keyed property changes and events over a length of seconds. Shared between animators and
// immutable once built; build one with ClipBuilder.
class AnimationClip {
  public:
    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::vector<ClipTrack>& tracks() const { return tracks_; }
    // Sorted by time.
    const std::vector<ClipEvent>& events() const { return events_; }

  private:
    friend class ClipBuilder;
    std::string name_;
    float length_ = 0;
    bool loop_ = false;
    std::vector<ClipTrack> tracks_;
    std::vector<ClipEvent> events_;
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

struct Vec3Key {
    float time;
    glm::vec3 value;
};
struct ColorKey {
    float time;
    glm::vec4 value;
};
struct BoolKey {
    float time;
    bool value;
};

// Writes a clip in a few lines:
//   ClipPtr open = ClipBuilder("PopUpOpen", 0.3f)
//                      .Scale("", {{0, 0.0f}, {0.3f, 1.0f}})
//                      .Alpha("Panel", {{0, 0.0f}, {0.2f, 1.0f}})
//                      .Event(0.3f, "OpenDone");
// Keys may be given in any order. A second curve for the same path and property replaces the first.
class ClipBuilder {
  public:
    ClipBuilder(std::string name, float length);

    ClipBuilder& Loop(bool loop = true);
    ClipBuilder& Curve(const std::string& path, ClipProperty property, std::vector<Keyframe> keys,
                       KeyMode mode = KeyMode::Linear);

    ClipBuilder& Position(const std::string& path, const std::vector<Vec3Key>& keys,
                          KeyMode mode = KeyMode::Linear);
    ClipBuilder& PositionX(const std::string& path, std::vector<Keyframe> keys,
                           KeyMode mode = KeyMode::Linear);
    ClipBuilder& PositionY(const std::string& path, std::vector<Keyframe> keys,
                           KeyMode mode = KeyMode::Linear);
    ClipBuilder& PositionZ(const std::string& path, std::vector<Keyframe> keys,
                           KeyMode mode = KeyMode::Linear);
    // About z, the turn seen on screen.
    ClipBuilder& Rotation(const std::string& path, std::vector<Keyframe> keys,
                          KeyMode mode = KeyMode::Linear);
    ClipBuilder& RotationX(const std::string& path, std::vector<Keyframe> keys,
                           KeyMode mode = KeyMode::Linear);
    ClipBuilder& RotationY(const std::string& path, std::vector<Keyframe> keys,
                           KeyMode mode = KeyMode::Linear);
    // The same factor on x, y and z.
    ClipBuilder& Scale(const std::string& path, std::vector<Keyframe> keys, KeyMode mode = KeyMode::Linear);
    ClipBuilder& ScaleXyz(const std::string& path, const std::vector<Vec3Key>& keys,
                          KeyMode mode = KeyMode::Linear);
    ClipBuilder& Color(const std::string& path, const std::vector<ColorKey>& keys,
                       KeyMode mode = KeyMode::Linear);
    // The colour's alpha alone.
    ClipBuilder& Alpha(const std::string& path, std::vector<Keyframe> keys, KeyMode mode = KeyMode::Linear);
    ClipBuilder& GroupAlpha(const std::string& path, std::vector<Keyframe> keys,
                            KeyMode mode = KeyMode::Linear);
    ClipBuilder& Active(const std::string& path, const std::vector<BoolKey>& keys);
    ClipBuilder& Sprite(const std::string& path, std::vector<SpriteKey> keys);

    ClipBuilder& Event(float time, std::string operation, CallArg argument = {});

    ClipPtr Build() const;
    operator ClipPtr() const { return Build(); }

  private:
    ClipTrack& TrackFor(const std::string& path, ClipTrack::Kind kind);
    AnimationClip clip_;
};

}  // namespace tt
