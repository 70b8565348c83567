#pragma once
// Keeps its object at the offset it had from followTarget when it was created: translation only,
// its rotation is its own. Moved in the late frame step, after everything that moves the target.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>

namespace br::game {

class SimpleFollow final : public Behaviour {
    BR_COMPONENT(SimpleFollow)
public:
    static void Describe(TypeBuilder<SimpleFollow>& t);

    Ref<GameObject> followTarget; ///< authored
    glm::vec3 offset{0.0f};       ///< own position minus the target's, taken on creation

protected:
    void OnCreate() override;
    void OnLateUpdate() override;
};

} // namespace br::game
