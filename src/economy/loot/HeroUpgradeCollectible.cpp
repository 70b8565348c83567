/*
 * Applies a hero upgrade on contact, then plays a two-part shrink before the item is handed back.
 * OnCollect starts the item's own tween, detaches the glow and schedules ShrinkEffect, which
 * shrinks the glow and ends in Finish. Finish undoes the scaling and the detaching before it calls
 * Collect, and triggered keeps further contacts out meanwhile.
 */
#include "economy/loot/HeroUpgradeCollectible.h"

#include "course/CameraManager.h"
#include "heroes/PlayerManager.h"
#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/PropertyBlock.h"
#include "platform/fx/Renderer.h"
#include "platform/math/MathUtil.h"
#include "platform/tween/TweenManager.h"

#include <vector>

namespace br::game {

void HeroUpgradeCollectible::OnCreate() {
    BaseCollectible::OnCreate();
    tweens_ = world().service<TweenManager>();
    PropertyBlock block;
    block.SetColor("_innerOutlineColor", accentColor);
    std::vector<Renderer*> renderers;
    gameObject().GetComponentsInChildren<Renderer>(renderers, true);
    for (Renderer* r : renderers) {
        if (!r->isMeshLike()) continue;
        r->gameObject().SetLayer(kInnerOutlineLayer);
        // accentColor is read only here, so changing it after creation does not recolour the
        // outline.
        r->SetPropertyBlock(block);
    }
}

void HeroUpgradeCollectible::OnStart() {
    if (CameraManager* cameras = CameraManager::instance(world()); cameras && cameras->mainCam)
        camera_ = &cameras->mainCam->gameObject();
}

void HeroUpgradeCollectible::OnLateUpdate() {
    GameObject* cradle = indicatorCradle.get();
    GameObject* cam = camera_.get();
    if (!cradle || !cam) return;
    const glm::vec3 towards = cam->transform().position() - cradle->transform().position();
    if (glm::dot(towards, towards) > 0.0f) cradle->transform().SetRotation(math::LookRotation(towards));
}

void HeroUpgradeCollectible::OnCollect(UnitCore& unit) {
    if (triggered || !dynamic_cast<HeroUnitCore*>(&unit)) return;
    if (PlayerManager* players = PlayerManager::instance(world())) players->TryUpgrade(upgradeType);
    triggered = true;
    if (tweens_) tweens_->Scale(gameObject(), 0.0f, kShrinkSeconds).SetEase(Ease::InCubic).SetLink(*this);
    Invoke<&HeroUpgradeCollectible::ShrinkEffect>("ShrinkEffect", kEffectDelay);
    // Detached with its world placement kept; as a child it would inherit the item's scale and
    // vanish along with it.
    if (GameObject* effect = effectTransform.get()) effect->transform().SetParent(nullptr, true);
}

void HeroUpgradeCollectible::ShrinkEffect() {
    GameObject* effect = effectTransform.get();
    if (!effect || !tweens_) {
        Finish();
        return;
    }
    // The glow shrinks from about 0.05 s to 0.15 s after the contact, so Finish runs once the
    // item's own 0.1 s tween is over and no longer writes the scale.
    tweens_->Scale(*effect, 0.0f, kShrinkSeconds).SetEase(Ease::InCubic).SetLink(*this).OnComplete([this] { Finish(); });
}

void HeroUpgradeCollectible::Finish() {
    // The tween left the scale at 0, and a reused item would otherwise stay invisible.
    transform().localScale = glm::vec3(1.0f);
    if (GameObject* effect = effectTransform.get()) {
        Transform& e = effect->transform();
        // Reattached without keeping the world placement; the position and scale set next are
        // relative to the item, whose own scale is already back at 1.
        e.SetParent(&transform(), false);
        e.localPosition = kEffectLocalPosition;
        e.localScale = glm::vec3(kEffectLocalScale);
    }
    Collect(LootKind::HeroUpgrade, 1.0f);
}

} // namespace br::game
