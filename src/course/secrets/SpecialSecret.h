#pragma once
// The special secret: one path with two entrances, one from the merchant's side and one from the
// shortcut's. Which one the party came in by decides, at each entry, what the path counts as:
// entered nearer shortcutEntrance it is the shortcut (the path's first entry marks the shortcut
// found), otherwise the merchant. Its own trigger, further along, is where the party reaches the
// other half of the secret: the first unit reported there marks the kind the entry did not (the
// merchant after a shortcut entry, the shortcut after a merchant one) and shows the found label
// once. It registers with the HUD tally as a merchant, besides its path's own registration.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br::game {

class PartyView;
class SecretPathCamController;
class UnitCollisionSignaller;
class UnitCore;

class SpecialSecret final : public Behaviour {
    BR_COMPONENT(SpecialSecret)
public:
    static void Describe(TypeBuilder<SpecialSecret>& t) {
        t.Field("shortcutEntrance", &SpecialSecret::shortcutEntrance);
        t.Field("merchantEntrance", &SpecialSecret::merchantEntrance);
    }

    Ref<SecretPathCamController> secretPath; ///< the path above, found on creation
    Ref<GameObject> shortcutEntrance;        ///< authored
    Ref<GameObject> merchantEntrance;        ///< authored
    bool shortcutFlag = false;               ///< the last entry came in by the shortcut

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void OnSecretEntered();
    void OnUnitCollision(UnitCore& unit);

    PartyView* party_ = nullptr; // services outlive every object of their world
    Ref<UnitCollisionSignaller> signaller_;
};

} // namespace br::game
