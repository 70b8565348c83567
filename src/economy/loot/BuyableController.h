#pragma once
// A spot that sells something on the ground: a hero stepping onto it (a contact begin reported by
// the UnitCollisionSignaller on the spot's own object, filtered by its layer mask) buys it if the
// wallet can pay. Paying is strict, like the wallet's Spend: the balance must be greater than the
// price, so 10 gold cannot buy a 10-gold spot. Only the beginning of a contact counts: a hero who
// stands on an unaffordable spot while coins arrive must step off and on again.
//
// A purchase, in order: the kind's OnBuy applies it (false refuses it and nothing else happens),
// the price is taken, LootEvents::Bought is raised, the buy sound plays, and the spot's object is
// destroyed with its children at the end of the frame. Each kind also says, through
// CalculateWeight, how keenly a merchant should offer it given the party's state.
//
// Every frame the price tag (`billboard`) turns to face the main camera and, with `sway` on, the
// goods (`mesh`) spin about their own vertical axis and bob around `swayOffset`.
#include "economy/CostType.h"
#include "platform/audio/AudioAssets.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br {
class Text;
}

namespace br::game {

class LootEvents;
class UnitCore;

class BuyableController : public Behaviour {
public:
    static constexpr float kSpinSpeed = 90.0f; ///< degrees per second of game time, of `mesh`

    template <class C> static void Describe(TypeBuilder<C>& t) {
        t.Field("cost", &BuyableController::cost).Range(0.0, 1.0e6);
        t.Field("costType", &BuyableController::costType);
        t.Field("buySound", &BuyableController::buySound);
        t.Field("mesh", &BuyableController::mesh);
        t.Field("sway", &BuyableController::sway);
        t.Field("swaySpeed", &BuyableController::swaySpeed).Range(0.0, 100.0);
        t.Field("swayMultiplier", &BuyableController::swayMultiplier).Range(0.0, 100.0);
        t.Field("swayOffset", &BuyableController::swayOffset).Range(-100.0, 100.0);
        t.Field("billboard", &BuyableController::billboard);
        t.Field("coinObject", &BuyableController::coinObject);
        t.Field("diamondObject", &BuyableController::diamondObject);
        t.Field("costText", &BuyableController::costText);
    }

    int cost = 0;
    CostType costType = CostType::Gold;
    Ref<AudioClipAsset> buySound;
    Ref<GameObject> mesh;       ///< the goods on show
    bool sway = false;
    float swaySpeed = 1.0f;     ///< radians per second of game time, of the bob
    float swayMultiplier = 0.0f; ///< amplitude of the bob, world units
    float swayOffset = 0.0f;    ///< the goods' local height at the middle of the bob
    Ref<GameObject> billboard;  ///< the price tag
    Ref<GameObject> coinObject;    ///< the tag's gold icon, hidden for a diamond price
    Ref<GameObject> diamondObject; ///< the tag's diamond icon, hidden for a gold price
    Ref<Text> costText;
    Ref<GameObject> mainCam;    ///< the main camera's object, taken on creation

    /// The weight with which a merchant offers this spot, given the entry's base weight.
    virtual float CalculateWeight(float baseWeight) = 0;

    /// A unit began touching the spot: buys it if the wallet can pay and the kind accepts.
    void TryBuy(UnitCore& unit);

protected:
    /// Applies the purchase; false refuses it (nothing is paid).
    virtual bool OnBuy() = 0;

    /// Subclasses with creation steps of their own call this first.
    void OnCreate() override;
    /// Subclasses with first-frame steps of their own call this first.
    void OnStart() override;
    void OnUpdate() override;

private:
    void FindMainCamera();

    LootEvents* lootEvents_ = nullptr; // services outlive every object of their world
    bool sold_ = false;                // two heroes arriving in one frame buy it once
};

} // namespace br::game
