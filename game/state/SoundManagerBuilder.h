#pragma once
#include <span>
#include <string_view>

namespace tt {

class Runtime;
class SoundManager;
class Transform;

// Builds the object "SoundManager" with one player per sound name of the sound table, each on a
// child object named after its sound and playing the synthesised clip of that name. The menu music
// ("Music") sits on the child "MainSound", the menus' music object that the scene changes mute and
// unmute. Adds the audio system if the runtime has none and queues the clips for synthesis, one
// per frame, when the runtime has resources. Put it in the first scene: it survives every load.
SoundManager& BuildSoundManager(Runtime& runtime, Transform* parent = nullptr);

// The sounds whose players loop: held tool sounds and the music. A looping sound plays until it is
// stopped, so only tools that stop their sound (the hold-over-target tools) may use these names.
std::span<const std::string_view> LoopingSounds();

}  // namespace tt
