#pragma once
// One spinning crosshair per hero type over the unit that hero has locked on to. A crosshair
// without a target (or whose target is gone) is parked off-screen rather than hidden, so showing
// it again is only a move.
//
// The heroes announce their targets on the world's PartyView (HeroTargetEvent); this controller
// subscribes on creation and answers with SetCrosshairTarget.
//
// Crosshairs are elements of a screen-space canvas; positions are screen pixels of the main
// camera's viewport, origin bottom-left.
#include "heroes/HeroUnitCore.h"
#include "platform/camera/Camera.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"
#include "platform/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <vector>

namespace br::game {

class CrosshairCanvasController final : public MonoSingleton<CrosshairCanvasController> {
    BR_COMPONENT(CrosshairCanvasController)
public:
    using HeroType = HeroUnitCore::HeroType;

    /// One hero type's crosshair (authored: the type and the picture).
    struct CrosshairController {
        static void Describe(TypeBuilder<CrosshairController>& t) {
            t.Field("heroType", &CrosshairController::heroType);
            t.Field("crosshair", &CrosshairController::crosshair);
        }
        HeroType heroType = HeroType::Warrior;
        Ref<RectTransform> crosshair;
        Ref<GameObject> target; ///< what it marks; none while the hero has no target
    };

    /// World units above the target's origin that the crosshair marks (about a unit's chest).
    static constexpr float kTargetHeight = 1.5f;
    /// Spin about the crosshair's own depth axis, degrees per second of game time.
    static constexpr float kSpinDegreesPerSecond = 90.0f;

    static void Describe(TypeBuilder<CrosshairCanvasController>& t) {
        t.Field("crosshairs", &CrosshairCanvasController::crosshairs);
        t.Field("offscreenPos", &CrosshairCanvasController::offscreenPos);
    }

    /// One entry per hero type that can be in the party.
    std::vector<CrosshairController> crosshairs;
    /// Where a crosshair without a target is parked, screen pixels.
    glm::vec3 offscreenPos{-10000.0f, -10000.0f, 0.0f};
    /// The camera manager's main camera, taken on the first frame.
    Ref<Camera> mainCam;

    /// Sets (or, with null, clears) the target of that type's crosshair. A type without an entry
    /// is ignored.
    void SetCrosshairTarget(HeroType heroType, GameObject* target);
    /// The first entry of that type, or null.
    CrosshairController* GetCrosshair(HeroType heroType);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
};

} // namespace br::game
