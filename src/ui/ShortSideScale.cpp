/*
 * Turns the screen's short side into a uniform scale, and writes it to the transform only when
 * that side changes.
 */
#include "ui/ShortSideScale.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

#include <algorithm>

namespace br::game {

float ShortSideScale::ScaleFor(glm::vec2 size) const {
    const float shortSide = std::min(size.x, size.y);
    // Written as negated comparisons so that NaN also ends up at 1, as zero and negative sizes do.
    if (!(shortSide > 0.0f) || !(referenceShortSide > 0.0f)) return 1.0f;
    // A misordered pair (min above max) holds at max: never larger than promised.
    return std::clamp(shortSide / referenceShortSide, std::min(minScale, maxScale), maxScale);
}

void ShortSideScale::OnCreate() {
    input_ = world().service<Input>();
    Apply();
}

void ShortSideScale::OnLateUpdate() { Apply(); }

void ShortSideScale::Apply() {
    if (!input_) return;
    const glm::vec2 size = input_->screenSize();
    const float shortSide = std::min(size.x, size.y);
    // Changing the reference or the limits at run time therefore shows only after the next change
    // of the short side.
    if (shortSide == appliedShortSide_) return;
    appliedShortSide_ = shortSide;
    const float s = ScaleFor(size);
    transform().localScale = {s, s, 1.0f};
}

} // namespace br::game
