#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace br {

using physics_detail::ColliderBody;
using physics_detail::RigidbodyState;

namespace {
std::unique_ptr<PhysicsWorld::Impl> NewImpl(World& world, const LayerCollisionMatrix& matrix, const PhysicsSettings& settings) {
    // Nothing outside this module makes Bullet objects, so the first world's engine state is the
    // first Bullet memory of the process: the pool goes in just before it.
    physics_detail::InstallEnginePool();
    return std::make_unique<PhysicsWorld::Impl>(world, matrix, settings);
}
} // namespace

PhysicsWorld::PhysicsWorld(World& world, const LayerCollisionMatrix& matrix, const PhysicsSettings& settings)
    : world_(world), impl_(NewImpl(world, matrix, settings)) {
    world_.AddSystem(FramePhase::Contacts, *this);
}

PhysicsWorld::~PhysicsWorld() { world_.RemoveSystem(FramePhase::Contacts, *this); }

void PhysicsWorld::Step(FramePhase phase) {
    if (phase != FramePhase::Contacts) return;
    impl_->Sync();
    impl_->StepDynamics(world_.time().deltaTime);
    impl_->contacts.Detect(*impl_->dynamics, *impl_->dispatcher);
    impl_->contacts.Report();
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

const LayerCollisionMatrix& PhysicsWorld::layerMatrix() const { return impl_->matrix; }

void PhysicsWorld::SetLayerMatrix(const LayerCollisionMatrix& matrix) {
    if (matrix == impl_->matrix) return;
    impl_->matrix = matrix;
    // Pairs are filtered when they form: every object rejoins the broadphase under the new table.
    for (ColliderBody* cb : impl_->colliders)
        if (!cb->body) {
            impl_->RemoveStandalone(*cb);
            impl_->InsertStandalone(*cb);
        }
    for (RigidbodyState* s : impl_->bodies) impl_->RefreshBody(*s);
}

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }
void PhysicsWorld::SetQueriesHitTriggers(bool on) { impl_->settings.queriesHitTriggers = on; }
std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::movingBodyCount() const { return impl_->movingBodies; }
std::uint64_t PhysicsWorld::dynamicsStepCount() const { return impl_->dynamicsSteps; }

} // namespace br
