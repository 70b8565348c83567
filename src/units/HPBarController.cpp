#include "units/HPBarController.h"

#include "course/CameraManager.h"
#include "platform/core/World.h"
#include "platform/math/MathUtil.h"
#include "platform/tween/TweenManager.h"
#include "units/UnitCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace br::game {

namespace {
// A full bar still counts as full after float arithmetic (9.9999995 of 10 is not a hit).
constexpr float kFullEpsilon = 1e-5f;
} // namespace

std::string HPBarController::FormatMarker(char sign, float amount) {
    // Seven significant digits, as many as a float holds: 0.33 reads "3.3", not "3.3000002".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%c%.7g", sign, static_cast<double>(amount * kShownScale));
    return buffer;
}

void HPBarController::OnCreate() {
    tweens_ = world().service<TweenManager>();
    coreUnit = GetComponentInParent<UnitCore>(true);
    if (UnitCore* core = coreUnit.get()) {
        core->DamageEvent.Subscribe(this, &HPBarController::OnDamage);
        core->HealEvent.Subscribe(this, &HPBarController::OnHeal);
        core->DeathEvent.Subscribe(this, &HPBarController::OnDeath);
    }
    if (Text* hit = hitMarker.get()) {
        hitMarkerRect = hit->gameObject().GetComponent<RectTransform>();
        hitMarkerStartPos = hit->transform().localPosition;
        hit->gameObject().SetActive(false);
    }
    if (Text* heal = healMarker.get()) {
        healMarkerRect = heal->gameObject().GetComponent<RectTransform>();
        heal->gameObject().SetActive(false);
    }
}

void HPBarController::OnStart() {
    UpdateHPBar();
    EnsurePops();
}

void HPBarController::EnsurePops() {
    // Normally built on the first frame; a hit that lands between creation and the first frame
    // (a unit spawned into a blast) builds them then, or its label would never be hidden again.
    if (popsBuilt_) return;
    popsBuilt_ = true;
    if (Text* hit = hitMarker.get()) hitMarkerTween = BuildPop(*hit);
    if (Text* heal = healMarker.get()) healMarkerTween = BuildPop(*heal);
}

Sequence HPBarController::BuildPop(Text& label) {
    if (!tweens_) return {};
    GameObject& object = label.gameObject();
    Sequence pop = tweens_->Sequence();
    pop.Append(tweens_->Float(label, &Text::alpha, &Text::SetAlpha, 1.0f, kPopFadeIn).From(0.0f))
        .Join(tweens_->Scale(object, 1.0f, kPopShrink).From(kPopStartScale))
        .Append(tweens_->Float(label, &Text::alpha, &Text::SetAlpha, 0.0f, kPopFadeOut).From(1.0f));
    pop.SetAutoKill(false).SetLink(*this);
    Ref<GameObject> hide = &object;
    pop.OnComplete([hide] {
        if (GameObject* o = hide.get()) o->SetActive(false);
    });
    pop.Rewind();
    return pop;
}

void HPBarController::UpdateHPBar() {
    UnitCore* core = coreUnit.get();
    if (!core) return;
    // Image clamps its fill to [0, 1]: a broken (negative) shield shows empty. A unit that never
    // has a shield (maxShield 0) shows none rather than dividing by zero.
    const float hp = core->maxHP > 0.0f ? core->currentHP / core->maxHP : 0.0f;
    const float shield = core->maxShield > 0.0f ? core->currentShield / core->maxShield : 0.0f;
    if (Image* fill = fillImage.get()) fill->SetFillAmount(hp);
    if (Image* s = shieldImage.get()) s->SetFillAmount(shield);

    GameObject* bar = hpBarCanvas.get();
    if (!bar) return;
    bar->SetActive(true);
    const float shownShield = shieldImage ? shieldImage->fillAmount() : math::Clamp01(shield);
    const float shownHP = fillImage ? fillImage->fillAmount() : math::Clamp01(hp);
    if (shownShield > 0.0f) return;
    if (std::abs(shownHP - 1.0f) <= kFullEpsilon) bar->SetActive(false);
}

void HPBarController::OnDamage(UnitCore& /*unit*/, float damage) {
    UpdateHPBar();
    Text* label = hitMarker.get();
    if (!label) return;
    label->SetText(FormatMarker('-', damage));
    Random& random = world().random();
    Transform& t = label->transform();
    t.localRotation = math::Euler({0.0f, 0.0f, random.Range(-kMaxHitTilt, kMaxHitTilt)});
    label->gameObject().SetActive(true);
    // Sideways either way, but only upwards, so the number never covers the bar.
    const glm::vec2 jump = random.InsideUnitCircle();
    t.localPosition = hitMarkerStartPos + glm::vec3(jump.x, std::max(0.0f, jump.y), 0.0f);
    EnsurePops();
    hitMarkerTween.Restart();
}

void HPBarController::OnHeal(UnitCore& /*unit*/, float heal) {
    UpdateHPBar();
    Text* label = healMarker.get();
    if (!label) return;
    label->gameObject().SetActive(true);
    label->SetText(FormatMarker('+', heal));
    EnsurePops();
    healMarkerTween.Restart();
}

void HPBarController::OnDeath(UnitCore& /*unit*/) {
    hitMarkerTween.Kill();
    healMarkerTween.Kill();
}

void HPBarController::OnDestroy() {
    // Kept alive for replays, the pops would outlive the bar's records otherwise.
    hitMarkerTween.Kill();
    healMarkerTween.Kill();
}

void HPBarController::OnUpdate() {
    if (!cam_) {
        if (CameraManager* cameras = CameraManager::instance(world()); cameras && cameras->mainCam)
            cam_ = &cameras->mainCam->gameObject();
    }
    // Parallel to the screen, the way the camera looks, so the bar reads the right way round.
    if (GameObject* cam = cam_.get()) transform().SetRotation(cam->transform().rotation());
}

} // namespace br::game
