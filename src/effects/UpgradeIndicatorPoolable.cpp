#include "effects/UpgradeIndicatorPoolable.h"

#include "course/CameraManager.h"
#include "platform/tween/TweenManager.h"

namespace br::game {

void UpgradeIndicatorPoolable::OnCreate() {
    tweens_ = world().service<TweenManager>();
    if (Image* t1 = upgradeT1Rect.get()) t1Rest_ = t1->transform().localPosition;
    if (Image* t2 = upgradeT2Rect.get()) t2Rest_ = t2->transform().localPosition;
}

void UpgradeIndicatorPoolable::OnStart() {
    if (CameraManager* cameras = CameraManager::instance(world()); cameras && cameras->mainCam)
        camTransfom = &cameras->mainCam->gameObject();
    offset = transform().localPosition;
}

void UpgradeIndicatorPoolable::OnUpdate() {
    // Parallel to the screen, the way the camera looks, so the picture reads the right way round.
    if (GameObject* cam = camTransfom.get()) transform().SetRotation(cam->transform().rotation());
    if (GameObject* target = followTarget.get()) transform().SetPosition(target->transform().position() + offset);
}

void UpgradeIndicatorPoolable::DoIndicator(bool isT2, GameObject& target) {
    // A Static pool may hand this indicator out again mid-show: the old show ends here, or its
    // completion would return the new one early.
    fade_.Kill();
    rise_.Kill();
    if (Image* old = shown_.get()) old->gameObject().SetActive(false);

    Image* picture = (isT2 ? upgradeT2Rect : upgradeT1Rect).get();
    followTarget = &target;
    shown_ = picture;
    if (!picture) return;
    picture->gameObject().SetActive(true);
    picture->transform().localPosition = isT2 ? t2Rest_ : t1Rest_;
    if (!tweens_) return;

    Sequence fade = tweens_->Sequence();
    fade.Append(tweens_->Float(*picture, &Image::alpha, &Image::SetAlpha, 1.0f, kHoldSeconds).From(1.0f))
        .Append(tweens_->Float(*picture, &Image::alpha, &Image::SetAlpha, 0.0f, kFadeSeconds).From(1.0f));
    fade_ = fade;
    rise_ = tweens_->LocalMoveY(picture->gameObject(), kRise, kRiseSeconds)
                .SetRelative()
                .SetLink(*this)
                .OnComplete([this] { Finish(); });
}

void UpgradeIndicatorPoolable::Finish() {
    if (Image* picture = shown_.get()) picture->gameObject().SetActive(false);
    shown_ = nullptr;
    Dispose();
}

} // namespace br::game
