/*
 * Keeps the row of secret icons, the background behind it and the found pulse. Icons start hidden;
 * EnableSecretIcon shows one, lays out the row and steps bgCount, while MarkSecretIconAsFound
 * changes only the icon's sprite and scale. Both reach the icon through IconOf, and a kind whose
 * icon is not set is passed over, though registering it still counts toward the background.
 */
#include "ui/hud/SecretPathIconController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"

namespace br::game {

void SecretPathIconController::Describe(TypeBuilder<SecretPathIconController>& t) {
    t.Field("chestIcon", &SecretPathIconController::chestIcon);
    t.Field("merchantIcon", &SecretPathIconController::merchantIcon);
    t.Field("shortcutIcon", &SecretPathIconController::shortcutIcon);
    t.Field("chestFoundIcon", &SecretPathIconController::chestFoundIcon);
    t.Field("merchantFoundIcon", &SecretPathIconController::merchantFoundIcon);
    t.Field("shortcutFoundIcon", &SecretPathIconController::shortcutFoundIcon);
    t.Field("bgs", &SecretPathIconController::bgs);
    t.Field("iconSpacing", &SecretPathIconController::iconSpacing).Range(0.0, 1000.0);
}

void SecretPathIconController::OnCreate() {
    MonoSingleton<SecretPathIconController>::OnCreate();
    tweens_ = world().service<TweenManager>();
    pulses_ = {}; // a copy starts with no pulse of the original's
    fade_ = {};
    // Hidden here because LayOutIcons takes the active state as the sign that a kind is
    // registered.
    for (const Ref<Image>* icon : {&chestIcon, &merchantIcon, &shortcutIcon})
        if (Image* image = icon->get()) image->gameObject().SetActive(false);
}

Image* SecretPathIconController::IconOf(SecretType type) const {
    switch (type) {
    case SecretType::Chest: return chestIcon.get();
    case SecretType::Merchant: return merchantIcon.get();
    case SecretType::Shortcut: return shortcutIcon.get();
    }
    return nullptr;
}

Sprite* SecretPathIconController::FoundPictureOf(SecretType type) const {
    switch (type) {
    case SecretType::Chest: return chestFoundIcon.get();
    case SecretType::Merchant: return merchantFoundIcon.get();
    case SecretType::Shortcut: return shortcutFoundIcon.get();
    }
    return nullptr;
}

void SecretPathIconController::EnableSecretIcon(SecretType type) {
    if (Image* icon = IconOf(type)) icon->gameObject().SetActive(true);
    LayOutIcons();
    ++bgCount;
    // Every background is set on each call, so the one shown before goes off in the same pass.
    // With two backgrounds, the third call leaves none on.
    for (std::size_t i = 0; i < bgs.size(); ++i)
        if (GameObject* bg = bgs[i].get()) bg->SetActive(bgCount == static_cast<int>(i) + 1);
}

void SecretPathIconController::LayOutIcons() {
    if (iconSpacing <= 0.0f) return;
    std::array<Image*, 3> shown{};
    int count = 0;
    // Goes by visible icons, not by bgCount: after two chests the count is 2, yet the single chest
    // icon stands at x = 0.
    for (SecretType type : {SecretType::Chest, SecretType::Merchant, SecretType::Shortcut})
        if (Image* icon = IconOf(type); icon && icon->gameObject().activeSelf()) shown[static_cast<std::size_t>(count++)] = icon;
    // Offsets are taken from the middle of the row: a spacing of 40 gives -40, 0 and 40 for three
    // icons, -20 and 20 for two.
    for (int i = 0; i < count; ++i)
        shown[static_cast<std::size_t>(i)]->transform().localPosition.x =
            (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * iconSpacing;
}

void SecretPathIconController::MarkSecretIconAsFound(SecretType type) {
    Image* icon = IconOf(type);
    if (icon == nullptr) return;
    icon->SetSprite(FoundPictureOf(type));
    // The enum value is the index, so the three kinds have to stay within 0 to 2.
    Tween& pulse = pulses_[static_cast<std::size_t>(type)];
    // Otherwise the earlier pulse would keep writing the same scale as the new one.
    pulse.Kill();
    GameObject& object = icon->gameObject();
    object.transform().localScale = glm::vec3(kFoundScale);
    if (tweens_) pulse = tweens_->Scale(object, 1.0f, kFoundSeconds).SetLink(*this);
}

void SecretPathIconController::FadeOut() {
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (group == nullptr || tweens_ == nullptr) return;
    // A repeated call replaces the running fade, so two never drive the same alpha.
    fade_.Kill();
    fade_ = tweens_->Float(*group, &CanvasGroup::alpha, &CanvasGroup::SetAlpha, 0.0f, kFadeOutSeconds).SetLink(*this);
}

} // namespace br::game
