#pragma once
#include <array>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

// Scene decorations made of the menus' small animation components.
namespace tt::decor {

// The waiting room's patients, in the order of their treatments (patient i is drawn as patient_<i + 1>).
inline constexpr std::array<const char*, 8> PatientNames{"Bella Bunny", "Bruno Bear", "Kiki Kitty",
                                                         "Dotty Dog",   "Hugo Hippo", "Leo Lion",
                                                         "Pip Panda",   "Coco Croc"};

// Eyes that blink: the picture of `eyes` swaps between the open and the closed eyes every
// `interval` seconds, or, when `randomly`, an interval drawn between min and max each time it starts.
void Blink(GameObject& eyes, std::string_view openArt, std::string_view closedArt, float interval,
           bool randomly = false, float min = 1, float max = 3);

// A badge of the game at the top of the start menus, shown in the main menu only.
GameObject& TopGames(Transform& parent);

}  // namespace tt::decor
