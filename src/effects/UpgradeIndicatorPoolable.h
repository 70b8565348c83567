#pragma once
// The "upgraded" picture that floats over a hero when it goes up a tier: shown fully for a
// second, faded out over two while it rises one unit over four, then back to its pool.
#include "platform/core/Reflection.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "pooling/StandardPoolable.h"

#include <glm/glm.hpp>

namespace br {
class TweenManager;
}

namespace br::game {

class UpgradeIndicatorPoolable : public StandardPoolable {
    BR_COMPONENT(UpgradeIndicatorPoolable)
public:
    static void Describe(TypeBuilder<UpgradeIndicatorPoolable>& t) {
        t.Field("upgradeT1Rect", &UpgradeIndicatorPoolable::upgradeT1Rect);
        t.Field("upgradeT2Rect", &UpgradeIndicatorPoolable::upgradeT2Rect);
    }

    static constexpr float kHoldSeconds = 1.0f; ///< fully opaque
    static constexpr float kFadeSeconds = 2.0f; ///< then from opaque to clear
    static constexpr float kRiseSeconds = 4.0f; ///< the rise; its end returns the indicator
    static constexpr float kRise = 1.0f;        ///< units of the picture's parent space

    /// The two pictures (T1 to T2, T2 to T3), both hidden in the template.
    Ref<Image> upgradeT1Rect;
    Ref<Image> upgradeT2Rect;
    /// The hero the indicator floats over.
    Ref<GameObject> followTarget;
    /// The main camera's object, taken on the first frame.
    Ref<GameObject> camTransfom;
    /// The object's own local position at its first frame: the height above the followed hero.
    glm::vec3 offset{0.0f};

    /// Shows the T2 picture (a T2 hero became T3) or the T1 picture (a T1 hero became T2) over
    /// `target`. Called right after the indicator was requested.
    void DoIndicator(bool isT2, GameObject& target);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Finish();

    TweenManager* tweens_ = nullptr; // services outlive every object of their world
    Ref<Image> shown_;
    // Where each picture rests: a reused indicator rises from there again instead of from where
    // its previous rise ended.
    glm::vec3 t1Rest_{0.0f};
    glm::vec3 t2Rest_{0.0f};
    Tween fade_;
    Tween rise_;
};

} // namespace br::game
