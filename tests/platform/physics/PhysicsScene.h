#pragma once
// Small scenes built in code: a world with physics, and objects with one collider each.
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <string>
#include <vector>

namespace br::test {

/// Writes "self>other" for every contact its object hears about, into a log shared by the scene.
class ContactLog final : public Behaviour {
    BR_COMPONENT(ContactLog)
public:
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Component& other) override { log->push_back(gameObject().name + ">" + other.gameObject().name); }
};

struct PhysicsScene {
    explicit PhysicsScene(const LayerCollisionMatrix& matrix = {}, const PhysicsSettings& settings = {})
        : physics(world.AddService<PhysicsWorld>(world, matrix, settings)) {}

    GameObject& Object(const std::string& name, const glm::vec3& position, int layer = 0, Transform* parent = nullptr) {
        GameObject& g = world.CreateObject(name, parent);
        g.transform().SetPosition(position);
        g.SetLayer(layer);
        return g;
    }
    template <class C>
    C& With(GameObject& g, bool trigger = false, bool listen = true) {
        if (listen) g.AddComponent<ContactLog>()->log = &log;
        C& c = *g.AddComponent<C>();
        c.isTrigger = trigger;
        return c;
    }
    BoxCollider& Box(const std::string& name, const glm::vec3& p, const glm::vec3& size, int layer = 0, bool trigger = false) {
        GameObject& g = Object(name, p, layer);
        g.AddComponent<ContactLog>()->log = &log;
        auto* c = g.AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        physics.SyncTransforms(); // the authored size was set after the collider joined
        return *c;
    }
    SphereCollider& Sphere(const std::string& name, const glm::vec3& p, float radius, int layer = 0, bool trigger = false) {
        GameObject& g = Object(name, p, layer);
        g.AddComponent<ContactLog>()->log = &log;
        auto* c = g.AddComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        physics.SyncTransforms();
        return *c;
    }

    /// Every collider found by a sphere query, by object name, in the order returned.
    std::vector<std::string> SphereNames(const glm::vec3& c, float r, std::uint32_t mask = 0xFFFFFFFFu,
                                         QueryTriggers t = QueryTriggers::WorldSetting) {
        Collider* buffer[16] = {};
        const int n = physics.OverlapSphere(c, r, mask, buffer, t);
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back(buffer[i]->gameObject().name);
        return names;
    }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }

    World world;
    PhysicsWorld& physics;
    std::vector<std::string> log;
};

/// The twelve triangles of an axis-aligned box of the given full size, centred on the origin.
inline void BoxMesh(const glm::vec3& size, std::vector<glm::vec3>& v, std::vector<int>& idx) {
    const glm::vec3 h = size * 0.5f;
    v.clear();
    for (int i = 0; i < 8; ++i) v.emplace_back(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    idx = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
}

} // namespace br::test
