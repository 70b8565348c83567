#pragma once
// Text: a string drawn in the project's font inside its rectangle.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/UiTypes.h"

#include <string>

namespace br {

class Text final : public Component {
    BR_COMPONENT(Text)
public:
    static void Describe(TypeBuilder<Text>& t) {
        t.Field("text", &Text::text);
        t.Field("fontSize", &Text::fontSize);
        t.Field("color", &Text::color_);
        t.Field("alignment", &Text::alignment);
    }

    std::string text;
    /// Height of a line in canvas units (pixels on an unscaled screen canvas). [> 0]
    float fontSize = 32.0f;
    TextAlignment alignment = TextAlignment::Center;

    void SetText(std::string s) { text = std::move(s); }
    const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

private:
    glm::vec4 color_{1.0f};
};

} // namespace br
