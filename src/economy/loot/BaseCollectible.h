#pragma once
// A dropped item a hero picks up: the unit collision signaller on the item's own object reports
// the touching unit (filtered by its layer mask) to OnCollect, which each kind implements. A kind
// that accepts the contact ends with Collect: the collection sound, the announcement, and the
// item goes back to its pool (its collect effect shown where it was).
//
// The VacuumController below the item pulls it towards the first unit that entered its
// attraction zone; the level-ending arena reaches it through `vacuum` to pull everything left.
#include "economy/loot/BaseDroppable.h"
#include "economy/loot/LootEvents.h"
#include "platform/audio/AudioAssets.h"
#include "platform/core/Reflection.h"

namespace br::game {

class UnitCore;
class VacuumController;

class BaseCollectible : public BaseDroppable {
public:
    template <class C> static void Describe(TypeBuilder<C>& t) {
        BaseDroppable::Describe(t);
        t.Field("collectionSound", &BaseCollectible::collectionSound);
    }

    Ref<AudioClipAsset> collectionSound;
    Ref<VacuumController> vacuum; ///< below the item (inactive ones too); found on creation

    /// A unit touched the item.
    virtual void OnCollect(UnitCore& unit) = 0;

protected:
    /// Subclasses call this first from their own creation step.
    void OnCreate() override;
    /// The common ending of an accepted contact: sound, announcement, back to the pool.
    void Collect(LootKind kind, float amount);

private:
    void OnContact(UnitCore& unit) { OnCollect(unit); }
};

} // namespace br::game
