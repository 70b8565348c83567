/*
 * Checks that the scene at each build index is the kind the game expects to load by that number.
 * An index is mapped to a role, and the scene's root objects are searched for the component that
 * marks the role, then for the markers of other roles. Findings are returned as content errors
 * against the build list, at most one per index, besides one for a wrong length.
 */
#include "app/SceneNumbers.h"

#include "flow/Analytics.h"
#include "flow/GameManager.h"
#include "flow/ProgressData.h"
#include "platform/core/GameObject.h"
#include "ui/MainMenuController.h"
#include "ui/TutorialController.h"

#include <string>

namespace br::app {

namespace {

struct Role {
    const char* what;               ///< "the home scene"
    const char* marker;             ///< the component its scenes carry ("" none)
    bool (*has)(const GameObject&); ///< whether the object or one below it has it
};

// Passed as a plain function pointer, so one table of roles can test for different component
// types.
template <class T> bool Has(const GameObject& g) { return g.GetComponentInChildren<T>(true) != nullptr; }
bool HasNothing(const GameObject&) { return false; }

const Role kEntry{"the entry scene", "Analytics", &Has<game::Analytics>};
const Role kDevMenu{"the developer menu", "", &HasNothing};
const Role kTutorial{"the tutorial", "TutorialController", &Has<game::TutorialController>};
const Role kLevel{"a level", "GameManager", &Has<game::GameManager>};
const Role kHome{"the home scene", "MainMenuController", &Has<game::MainMenuController>};

// The home scene is the fallback, not a test of its own. The caller stops at index 13, so with
// levels at 3 to 12 only 13 gets that far.
const Role& RoleOf(int index) {
    if (index == 0) return kEntry;
    if (index == 1) return kDevMenu;
    if (index == game::ProgressData::tutorialIndex) return kTutorial;
    if (index >= game::ProgressData::levelOffset && index <= game::ProgressData::lastLevelIndex) return kLevel;
    return kHome;
}

bool Carries(const std::vector<const GameObject*>& roots, const Role& role) {
    for (const GameObject* r : roots)
        if (role.has(*r)) return true;
    return false;
}

} // namespace

std::vector<ContentError> CheckSceneNumbers(const ContentLibrary& content) {
    // The numbers live in several classes; these stop the build if they drift apart, since the
    // count and the roles below rely on their agreeing.
    static_assert(game::Analytics::kHomeScene == game::GameManager::kHomeScene);
    static_assert(game::Analytics::kTutorialScene == game::ProgressData::tutorialIndex);
    static_assert(game::ProgressData::lastLevelIndex + 1 == game::Analytics::kHomeScene);
    constexpr int kCount = game::Analytics::kHomeScene + 1;
    std::vector<ContentError> errors;
    const auto& list = content.project().buildList;
    if (static_cast<int>(list.size()) != kCount)
        errors.push_back({"project.json", "/buildList",
                          "the build list holds " + std::to_string(list.size()) + " scenes; the game loads them by number and needs " +
                              std::to_string(kCount) + ": the entry scene 0, the developer menu 1, the tutorial 2, the levels 3 to 12, home 13 (see content/README.md)"});
    // The developer menu is left out because it has no marker to find it by. The entries point at
    // the same constants RoleOf returns, so comparing addresses is enough to skip a scene's own
    // role.
    const Role* others[] = {&kEntry, &kTutorial, &kLevel, &kHome};
    // Bounded by both lengths: a short list is checked as far as it goes, and scenes past index 13
    // are covered by the length error alone.
    for (int i = 0; i < static_cast<int>(list.size()) && i < kCount; ++i) {
        const auto* roots = content.SceneRoots(i);
        if (!roots) continue;
        const Role& role = RoleOf(i);
        const std::string at = "/buildList/" + std::to_string(i);
        const std::string scene = list[static_cast<std::size_t>(i)].file;
        // An empty marker skips this test, so the developer menu is only checked for markers that
        // belong elsewhere.
        if (*role.marker && !Carries(*roots, role)) {
            errors.push_back({"project.json", at, "build index " + std::to_string(i) + " must be " + role.what + ", but " + scene +
                                                      " has no " + role.marker});
            continue;
        }
        for (const Role* other : others) {
            // The tutorial is played as a level too: it carries a GameManager.
            if (other == &role || (&role == &kTutorial && other == &kLevel)) continue;
            // The tutorial's exception works one way: a level carrying a TutorialController is
            // still an error.
            if (Carries(*roots, *other)) {
                errors.push_back({"project.json", at, "build index " + std::to_string(i) + " must be " + role.what + ", but " +
                                                          scene + " has a " + other->marker + " (" + other->what + ")"});
                break;
            }
        }
    }
    return errors;
}

} // namespace br::app
