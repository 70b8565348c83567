/*
 * Fills the process-wide type registries by calling one registration function for each platform
 * and game module, platform first. Content loading looks its types up there, so this has to run
 * before any world loads content. A module with new types needs both its header and its call here.
 */
#include "app/catalogue/Catalogue.h"

#include "arenas/ArenasTypes.h"
#include "audio/AudioTypes.h"
#include "combat/CombatTypes.h"
#include "course/CourseTypes.h"
#include "course/track/TrackTypes.h"
#include "course/secrets/SecretsTypes.h"
#include "economy/EconomyTypes.h"
#include "economy/loot/LootTypes.h"
#include "effects/EffectsTypes.h"
#include "enemies/EnemiesTypes.h"
#include "flow/FlowTypes.h"
#include "heroes/HeroesTypes.h"
#include "pooling/PoolingTypes.h"
#include "ui/ScreenTypes.h"
#include "ui/hud/HudTypes.h"
#include "units/UnitTypes.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioAssets.h"
#include "platform/camera/CameraSystem.h"
#include "platform/content/ContentLibrary.h"
#include "platform/fx/FxSystem.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#ifdef BR_HAS_WINDOW
#include "platform/render/MeshLook.h"
#endif
#include "platform/ui/UiTypesRegistry.h"

namespace br::app {

void RegisterEverything() {
    // Process-wide, like the registries it fills: they are read by every world's content loading
    // and filled once, before the first world loads any.
    static bool done = false;
    if (done) return;
    // Set before the registrations run, so a repeated or nested call returns above and nothing is
    // registered twice.
    done = true;
    RegisterContentTypes();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
    RegisterCameraTypes();
    RegisterFxTypes();
    RegisterUiTypes();
    RegisterAudioTypes();
#ifdef BR_HAS_WINDOW
    // Under the same condition as the include of MeshLook.h above; the two must change together,
    // or a build without a window would meet a call it has no declaration for.
    RegisterRenderTypes();
#endif
    game::RegisterFlowTypes();
    game::RegisterUiTypes();
    game::RegisterAudioTypes();
    game::RegisterCourseTypes();
    game::RegisterPoolingTypes();
    game::RegisterEffectsTypes();
    game::RegisterUnitTypes();
    game::RegisterCombatTypes();
    game::RegisterHeroesTypes();
    game::RegisterEconomyTypes();
    game::RegisterHudTypes();
    game::RegisterTrackTypes();
    game::RegisterSecretsTypes();
    game::RegisterEnemiesTypes();
    game::RegisterLootTypes();
    game::RegisterArenasTypes();
}

} // namespace br::app
