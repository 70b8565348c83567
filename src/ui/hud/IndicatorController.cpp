#include "ui/hud/IndicatorController.h"

#include "course/CameraManager.h"
#include "heroes/PartyView.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

namespace br::game {

std::array<const Ref<Image>*, IndicatorController::kLabelCount> IndicatorController::Labels() const {
    return {&shieldRect, &ddRect, &moveSpeedRect, &secretFoundRect, &upgradeT1Rect, &ugradeT2Rect};
}

void IndicatorController::OnCreate() {
    MonoSingleton<IndicatorController>::OnCreate();
    tweens_ = world().service<TweenManager>();
    party_ = &PartyView::Of(world());
    party_->PowerUpGainedEvent.Subscribe(this, &IndicatorController::OnPowerUpGained);
    const auto labels = Labels();
    for (int i = 0; i < kLabelCount; ++i)
        if (const Image* label = labels[i]->get()) rest_[i] = label->transform().localPosition;
}

void IndicatorController::OnStart() {
    if (CameraManager* cameras = CameraManager::instance(world()); cameras && cameras->mainCam)
        camTransfom = &cameras->mainCam->gameObject();
    offset = transform().localPosition;
}

void IndicatorController::OnLateUpdate() {
    // Parallel to the screen, the way the camera looks, so the labels read the right way round.
    if (const GameObject* cam = camTransfom.get()) transform().SetRotation(cam->transform().rotation());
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

void IndicatorController::DoIndicator(Image* indicator) {
    if (indicator == nullptr) return;
    GameObject& label = indicator->gameObject();
    label.SetActive(true);
    if (tweens_ == nullptr) return;

    Sequence fade = tweens_->Sequence();
    fade.Append(tweens_->Float(*indicator, &Image::alpha, &Image::SetAlpha, 1.0f, kHoldSeconds).From(1.0f))
        .Append(tweens_->Float(*indicator, &Image::alpha, &Image::SetAlpha, 0.0f, kFadeSeconds).From(1.0f));

    int which = -1;
    const auto labels = Labels();
    for (int i = 0; i < kLabelCount; ++i)
        if (labels[i]->get() == indicator) which = i;
    Ref<GameObject> shown = &label;
    tweens_->LocalMoveY(label, kRise, kRiseSeconds).SetRelative().SetLink(*this).OnComplete([this, shown, which] {
        EndRise(shown.get(), which);
    });
}

void IndicatorController::EndRise(GameObject* label, int which) {
    if (label == nullptr) return;
    label->SetActive(false);
    if (which >= 0) label->transform().localPosition = rest_[which];
}

} // namespace br::game
