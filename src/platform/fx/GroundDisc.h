#pragma once
// The ground to the horizon: a flat disc round its object, in the renderer's colour out to
// `solidRadius`, then fading ring by ring into the sky's horizon colour at `radius`, so that no
// camera of the game sees where the ground ends. Only a picture: the walkable ground and its
// collider are separate objects.
//
// Keep `radius` inside the cameras' far plane from anywhere they go (1000 units by default), or
// the far plane, not the fade, is what ends the ground.
#include "platform/core/Reflection.h"
#include "platform/fx/GeneratedMesh.h"

namespace br {

class GroundDisc final : public GeneratedMesh {
    BR_COMPONENT(GroundDisc)
public:
    static void Describe(TypeBuilder<GroundDisc>& t);

    float radius = 700.0f;      ///< world units to the rim, where it is all horizon [> solidRadius]
    float solidRadius = 80.0f;  ///< world units of plain ground colour round the centre [> 0]
    int segments = 48;          ///< sides of the disc [8, 256]

    bool fogIsHorizon() const override { return true; }

    /// How much of the ground's own colour is left at `distance` from the centre: 1 inside
    /// solidRadius, falling smoothly to 0 at radius and beyond, evenly as a camera on the ground
    /// sees it (in 1 / distance), so the fade spreads over the picture rather than bunching at
    /// the horizon.
    float Opacity(float distance) const;

    /// The mesh for the current fields (OnCreate builds it; call again after changing them).
    void Rebuild();

protected:
    void OnCreate() override {
        if (!mesh()) Rebuild(); // a copy keeps the mesh it shares with its original
    }
};

} // namespace br
