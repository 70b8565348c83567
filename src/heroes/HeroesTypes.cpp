#include "heroes/HeroesTypes.h"

#include "heroes/JoystickManager.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterHeroesTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<JoystickManager>();
}

} // namespace br::game
