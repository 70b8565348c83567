/*
 * Shows a label when the party gains a power-up and uses tweens to fade, raise and hide it. The
 * PartyView event picks the label, DoIndicator turns it into an index into shows_, and the Show
 * there holds its rest position and running tweens, so one label can restart without touching the
 * others. The end of the rise calls EndRise, which hides the label. Meanwhile OnLateUpdate keeps
 * the holder with the active hero.
 */
#include "ui/hud/IndicatorController.h"

#include "course/CameraManager.h"
#include "heroes/PartyView.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

namespace br::game {

// The position in this array is the label's index into shows_, for OnCreate, LabelIndex and
// EndRise alike, so the order must be the same for all three.
std::array<const Ref<Image>*, IndicatorController::kLabelCount> IndicatorController::Labels() const {
    return {&shieldRect, &ddRect, &moveSpeedRect, &secretFoundRect, &upgradeT1Rect, &ugradeT2Rect};
}

void IndicatorController::OnCreate() {
    MonoSingleton<IndicatorController>::OnCreate();
    tweens_ = world().service<TweenManager>();
    party_ = &PartyView::Of(world());
    party_->PowerUpGainedEvent.Subscribe(this, &IndicatorController::OnPowerUpGained);
    shows_ = {}; // a copy starts with no show of the original's
    const auto labels = Labels();
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (const Image* label = labels[i]->get()) shows_[i].rest = label->transform().localPosition;
}

void IndicatorController::OnStart() {
    if (CameraManager* cameras = CameraManager::instance(world()); cameras && cameras->mainCam)
        camTransfom = &cameras->mainCam->gameObject();
    offset = transform().localPosition;
}

void IndicatorController::OnLateUpdate() {
    // Parallel to the screen, the way the camera looks, so the labels read the right way round.
    if (const GameObject* cam = camTransfom.get()) transform().SetRotation(cam->transform().rotation());
    // With no active hero the holder keeps its last position.
    if (const HeroUnitCore* hero = party_ ? party_->activeHero.get() : nullptr)
        transform().SetPosition(hero->transform().position() + offset);
}

void IndicatorController::OnPowerUpGained(PowerUpController::PowerUpType type) {
    switch (type) {
    case PowerUpController::PowerUpType::Shield: DoIndicator(shieldRect.get()); break;
    case PowerUpController::PowerUpType::Hotshot: DoIndicator(moveSpeedRect.get()); break;
    case PowerUpController::PowerUpType::Warmonger: DoIndicator(ddRect.get()); break;
    }
}

int IndicatorController::LabelIndex(const Image* image) const {
    const auto labels = Labels();
    for (int i = 0; i < kLabelCount; ++i)
        if (labels[i]->get() == image) return i;
    return -1;
}

void IndicatorController::DoIndicator(Image* indicator) {
    const int which = LabelIndex(indicator);
    if (which < 0) return;
    Show& show = shows_[which];
    // Both tweens end before the label is put back: an old rise left running would go on moving it
    // and, after a restart at 3 s, hide it 1 s later.
    show.fade.Kill();
    show.rise.Kill();
    GameObject& label = indicator->gameObject();
    label.transform().localPosition = show.rest;
    label.SetActive(true);
    if (tweens_ == nullptr) return;

    Sequence fade = tweens_->Sequence();
    fade.Append(tweens_->Float(*indicator, &Image::alpha, &Image::SetAlpha, 1.0f, kHoldSeconds).From(1.0f))
        .Append(tweens_->Float(*indicator, &Image::alpha, &Image::SetAlpha, 0.0f, kFadeSeconds).From(1.0f));
    show.fade = fade;
    // Hiding hangs on the rise because it outlasts the fade, which is over at 1 + 2 = 3 s of the
    // 4.
    show.rise = tweens_->LocalMoveY(label, kRise, kRiseSeconds).SetRelative().SetLink(*this).OnComplete([this, which] {
        EndRise(which);
    });
}

void IndicatorController::EndRise(int label) {
    Image* image = Labels()[static_cast<std::size_t>(label)]->get();
    if (image == nullptr) return;
    image->gameObject().SetActive(false);
    image->transform().localPosition = shows_[static_cast<std::size_t>(label)].rest;
}

} // namespace br::game
