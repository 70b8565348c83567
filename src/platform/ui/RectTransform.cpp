/*
 * Reads and writes the anchored position directly in the Transform's local x and y, so local z
 * survives a move.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Transform.h"

namespace br {

glm::vec2 RectTransform::anchoredPosition() const {
    const glm::vec3& p = transform().localPosition;
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    glm::vec3& local = transform().localPosition;
    local.x = p.x;
    local.y = p.y;
}

} // namespace br
