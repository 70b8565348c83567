#pragma once
// Image: a sprite drawn over its rectangle, tinted by a colour; optionally only partly filled (HP
// and shield bars). Shown while the component is enabled and its object active.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTypes.h"

namespace br {

class Image final : public Component {
    BR_COMPONENT(Image)
public:
    static void Describe(TypeBuilder<Image>& t) {
        t.Field("sprite", &Image::sprite);
        t.Field("color", &Image::color_);
        t.Field("type", &Image::type);
        t.Field("fillMethod", &Image::fillMethod);
        t.Field("fillAmount", &Image::fillAmount_);
        t.Field("raycastTarget", &Image::raycastTarget);
    }

    Ref<Sprite> sprite; ///< none: a plain rectangle of the colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Whether the image stops presses from reaching what lies below it (a modal backdrop). Off
    /// by default: pictures are decoration, and a full-screen fader must not eat the joystick.
    bool raycastTarget = false;

    const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    /// Fraction shown by a filled image, always within [0, 1]: out-of-range values are clamped.
    float fillAmount() const { return math::Clamp01(fillAmount_); }
    void SetFillAmount(float f) { fillAmount_ = math::Clamp01(f); }

    void SetSprite(Sprite* s) { sprite = s; }

private:
    glm::vec4 color_{1.0f};
    float fillAmount_ = 1.0f;
};

} // namespace br
