/*
 * Steps through two hints as heroes enter trigger zones. The collision relay on the same object
 * reports each entry, and AdvanceHint uses the `first` flag alone to decide which step is due,
 * since the report does not say which zone was entered.
 */
#include "ui/TutorialController.h"

#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "units/UnitCollisionSignaller.h"

namespace br::game {

void TutorialController::Describe(TypeBuilder<TutorialController>& t) {
    t.Field("tut1", &TutorialController::tut1);
    t.Field("tut2", &TutorialController::tut2);
    t.Field("firstCollider", &TutorialController::firstCollider);
    t.Field("secondCollider", &TutorialController::secondCollider);
    t.Field("first", &TutorialController::first);
}

void TutorialController::OnCreate() {
    tweens_ = world().service<TweenManager>();
    // Only the first hint is set here; the second keeps its authored alpha until the first zone is
    // entered.
    if (Image* hint = tut1.get()) Fade(*hint, 0.0f, 1.0f);
    if (auto* relay = GetComponent<UnitCollisionSignaller>())
        relay->UnitCollisionEvent.Subscribe(this, &TutorialController::OnUnitCollision);
}

void TutorialController::Fade(Image& image, float from, float to) {
    if (!tweens_) { image.SetAlpha(to); return; }
    // A hint may still be fading in when it has to fade out; without this, two tweens would drive
    // the same alpha. The new fade starts at `from`, wherever the old one had got to.
    tweens_->KillTweensOf(image);
    tweens_->Float(image, &Image::alpha, &Image::SetAlpha, to, kHintFade).From(from);
}

void TutorialController::OnUnitCollision(UnitCore& /*unit*/) { AdvanceHint(); }

void TutorialController::AdvanceHint() {
    if (first) {
        first = false;
        if (Image* hint = tut1.get()) Fade(*hint, 1.0f, 0.0f);
        if (Image* hint = tut2.get()) Fade(*hint, 0.0f, 1.0f);
        // The used zone goes off as the next comes on, so the second step waits for the second
        // zone.
        if (GameObject* zone = firstCollider.get()) zone->SetActive(false);
        if (GameObject* zone = secondCollider.get()) zone->SetActive(true);
    } else {
        if (Image* hint = tut2.get()) Fade(*hint, 1.0f, 0.0f);
        if (GameObject* zone = secondCollider.get()) zone->SetActive(false);
    }
}

} // namespace br::game
