#pragma once
// The boss's clip moments, relayed to its brain and to its effects: the wake-up, each rock of the
// barrage (with the geyser burst and its sound), the end of the death clip, the glow in either
// hand as a rock is lifted, and the sound of a rock let go. The clips decide the rhythm: a barrage
// drops one rock per OnRockBarrage its clip calls.
#include "enemies/BossBrain.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/audio/AudioAssets.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"

namespace br::game {

class BossAnimationEvents final : public Behaviour {
    BR_COMPONENT(BossAnimationEvents)
public:
    static void Describe(TypeBuilder<BossAnimationEvents>& t) {
        t.Field("leftHandParticle", &BossAnimationEvents::leftHandParticle);
        t.Field("rightHandParticle", &BossAnimationEvents::rightHandParticle);
        t.Field("geyserEffect", &BossAnimationEvents::geyserEffect);
        t.Field("rockReleaseSound", &BossAnimationEvents::rockReleaseSound);
        t.Field("barrageSound", &BossAnimationEvents::barrageSound);
    }
    static void DescribeAnimationEvents(AnimationEventBuilder<BossAnimationEvents>& e) {
        e.On("OnBossWakeUp", &BossAnimationEvents::OnBossWakeUp);
        e.On("OnRockBarrage", &BossAnimationEvents::OnRockBarrage);
        e.On("OnBossDeath", &BossAnimationEvents::OnBossDeath);
        e.On("OnLeftBigRockParticle", &BossAnimationEvents::OnLeftBigRockParticle);
        e.On("OnRightBigRockParticle", &BossAnimationEvents::OnRightBigRockParticle);
        e.On("RockReleaseEvent", &BossAnimationEvents::RockReleaseEvent);
    }

    Ref<ParticleSystem> leftHandParticle;
    Ref<ParticleSystem> rightHandParticle;
    Ref<ParticleSystem> geyserEffect; ///< burst at the boss's feet with each barrage rock
    Ref<AudioClipAsset> rockReleaseSound;
    Ref<AudioClipAsset> barrageSound;
    /// On the model's object or the nearest one above it, found on creation.
    Ref<BossBrain> boss;

    void OnBossWakeUp() {
        if (BossBrain* b = boss.get()) b->OnWakeUp();
    }
    void OnRockBarrage() {
        if (BossBrain* b = boss.get()) b->TriggerBarrage();
        Play(geyserEffect);
        Sound(barrageSound);
    }
    void OnBossDeath() {
        if (BossBrain* b = boss.get()) b->OnBossDeath();
    }
    void OnLeftBigRockParticle() { Play(leftHandParticle); }
    void OnRightBigRockParticle() { Play(rightHandParticle); }
    void RockReleaseEvent() { Sound(rockReleaseSound); }

protected:
    void OnCreate() override { boss = GetComponentInParent<BossBrain>(true); }

private:
    static void Play(const Ref<ParticleSystem>& effect) {
        if (ParticleSystem* p = effect.get()) p->Play(true);
    }
    void Sound(const Ref<AudioClipAsset>& clip);
};

} // namespace br::game
