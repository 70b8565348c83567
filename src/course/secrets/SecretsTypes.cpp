/*
 * Keeps the includes of four component classes in one place, so a caller can have them registered
 * through a single function without seeing their headers.
 */
#include "course/secrets/SecretsTypes.h"

#include "course/secrets/SecretPathCamController.h"
#include "course/secrets/SecretPathPropFader.h"
#include "course/secrets/SecretTorch.h"
#include "course/secrets/SpecialSecret.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterSecretsTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<SecretPathCamController>();
    r.Register<SecretPathPropFader>();
    r.Register<SecretTorch>();
    r.Register<SpecialSecret>();
}

} // namespace br::game
