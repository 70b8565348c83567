#pragma once
// The tutorial's two hints: the first shows as the level opens; walking into the first zone swaps
// it for the second and arms the second zone; walking into that one takes the second hint away.
// The hints are pictures on world-space canvases along the course.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br {
class Image;
class TweenManager;
} // namespace br

namespace br::game {

class UnitCore;

class TutorialController final : public Behaviour {
    BR_COMPONENT(TutorialController)
public:
    static void Describe(TypeBuilder<TutorialController>& t);

    static constexpr float kHintFade = 0.5f; ///< seconds

    Ref<Image> tut1;
    Ref<Image> tut2;
    Ref<GameObject> firstCollider;  ///< trigger zone that swaps the hints
    Ref<GameObject> secondCollider; ///< trigger zone that takes the second hint away
    bool first = true;              ///< whether the first zone is still awaited

    /// Called by the collision relay on this object for each hero that enters one of the zones.
    void OnUnitCollision(UnitCore& unit);
    /// What a hero entering a zone does, whoever reports it.
    void AdvanceHint();

protected:
    void OnCreate() override;

private:
    void Fade(Image& image, float from, float to);

    TweenManager* tweens_ = nullptr; // services outlive every object of their world
};

} // namespace br::game
