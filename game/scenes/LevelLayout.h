#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace tt {
class Runtime;
class GameObject;
class Transform;
}  // namespace tt

// The geometry the level scene's parts share: where the patient's mouth is once the camera has
// zoomed in, so that the spots the tools work lie on the teeth the patient shows.
//
// The patient is drawn in "head units": the head picture is 600 across, its centre is the origin,
// y grows upwards. A patient copy stands at CharacterY in the character holder at the controller's
// CharacterScale, so one head unit is one canvas unit before the zoom; the zoom scales the holder by
// Zoom and moves it down to ZoomedHolderY. Zoomed in, the whole head still shows (a child knows the
// patient by the ears and the mane) with the pause and settings buttons above it, clear of the eyes;
// the lower teeth, the closest, are still a spot's width apart.
namespace tt::levelscene {

inline constexpr float HolderY = -240;        // the character holder before the zoom (canvas units)
inline constexpr float Zoom = 1.45f;          // the holder's scale once zoomed in
inline constexpr float MouthCentreY = -145;   // head units
inline constexpr float MouthOnScreenY = -15;  // canvas units, once zoomed in
inline constexpr float CharacterY = 440;      // where the controller puts the copy in the holder
inline constexpr float ZoomedHolderY = MouthOnScreenY - Zoom * (CharacterY + MouthCentreY);

// A point of the head, in canvas units, once zoomed in.
constexpr glm::vec2 OnScreen(glm::vec2 head) {
    return {Zoom * head.x, ZoomedHolderY + Zoom * (CharacterY + head.y)};
}

// The teeth, head units. Each row has three teeth on each side of the middle, "Left1" nearest it.
inline constexpr float UpperTeethY = -92;
inline constexpr float LowerTeethY = -200;
inline constexpr std::array<float, 3> UpperTeethX{27, 81, 135};
inline constexpr std::array<float, 3> LowerTeethX{25, 75, 125};
inline constexpr glm::vec2 UpperToothSize{50, 62};
inline constexpr glm::vec2 LowerToothSize{46, 56};
inline constexpr glm::vec2 UpperGum{0, -52};
inline constexpr glm::vec2 LowerGum{0, -236};

// The two rotten teeth stand in place of these: the lower row's second tooth on the left and the
// upper row's second on the right.
inline constexpr glm::vec2 RottenTooth1At{-LowerTeethX[1], LowerTeethY};
inline constexpr glm::vec2 RottenTooth2At{UpperTeethX[1], UpperTeethY};

// The healthy teeth a tool may work: ten places, the same order for every tool, so that a tool that
// follows another finds the same places at the same indices.
std::vector<glm::vec2> HealthyTeeth();

// The item strip: its items stand in rows at y -600 / -540 of their parent, which is lifted by
// ItemsLift so that the rows sit at the bottom of the screen.
inline constexpr int DistanceBetweenPhases = 1000;
inline constexpr float ItemsLift = 88;  // keeps the tools 64 units clear of the bottom edge
inline constexpr glm::vec2 ItemSize{114, 114};

}  // namespace tt::levelscene
