/*
 * Runs a battle directly on Bullet's broadphase and Detour's crowd and measures the cost of its
 * frames. Setup builds the wall bodies, bakes the level into a navigation mesh, and places the
 * units before any shots or pickups, which pick units at random for their start. A frame then goes
 * through fixed stages: units sense and request destinations, the crowd moves them, arrivals are
 * settled, and bodies follow their agents. Projectiles and pickups come next, and the broadphase
 * recomputes its pairs last. Unit positions and the collision boxes kept in step with them are the
 * state these stages share, so the order matters.
 */
#include "FloorBattle.h"
#include "ThreadCpuClock.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <btBulletCollisionCommon.h>
#pragma GCC diagnostic pop

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace br::bench {

namespace {

// The runtime's build settings (NavBuildSettings defaults) and crowd setup (DetourMesh.cpp).
constexpr float kCellSize = 0.3f, kCellHeight = 0.2f, kClimb = 0.4f, kSlope = 45.0f, kEdgeError = 1.3f;
constexpr float kMaxAgentRadius = 1.0f;
constexpr int kQueryNodes = 2048;
constexpr unsigned short kWalkFlag = 0x01;
// Half extents of the box searched around a destination, so a goal snaps to mesh up to 4 units
// away along an axis.
constexpr float kDestinationSearch[3] = {4.0f, 4.0f, 4.0f};

// Appends one box as 8 vertices and 12 triangles, with one area per triangle. The three arrays
// grow together, so the triangle at tris[3 * t] has its area at areas[t].
void AddBox(const BattleBox& b, bool walkable, std::vector<float>& verts, std::vector<int>& tris,
            std::vector<unsigned char>& areas) {
    const glm::vec3 lo = b.center - b.size * 0.5f, hi = b.center + b.size * 0.5f;
    // Indices are relative to the vertices already present: for the second box base is 8, so its
    // corner 4 becomes vertex 12.
    const int base = static_cast<int>(verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: 1 for high x, 2 for high z, 4 for high y. Corner 5 (4 +
        // 1) is thus high x, high y, low z, and the table of faces depends on this numbering.
        verts.push_back(i & 1 ? hi.x : lo.x);
        verts.push_back(i & 4 ? hi.y : lo.y);
        verts.push_back(i & 2 ? hi.z : lo.z);
    }
    // Outward winding (cross(b - a, c - a) out of the box), as Recast reads face normals.
    static const int faces[] = {4, 6, 7, 4, 7, 5, 0, 1, 3, 0, 3, 2, 0, 4, 5, 0, 5, 1,
                                2, 3, 7, 2, 7, 6, 1, 5, 7, 1, 7, 3, 0, 2, 6, 0, 6, 4};
    for (int f : faces) tris.push_back(base + f);
    // A wall's triangles still fill the heightfield and block the ground under them, but a null
    // area keeps its top from becoming a place to walk.
    for (int t = 0; t < 12; ++t) areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
}

// Ties a Recast object to its matching free function, so that a Check that throws halfway through
// the build still releases what came before. Copying is deleted because two owners would free the
// same object twice.
template <class T, void (*Free)(T*)> struct Owned {
    T* p;
    explicit Owned(T* q) : p(q) {
        if (!p) throw std::runtime_error("floor: out of memory");
    }
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T& operator*() const { return *p; }
};

// Turns a failed step into an exception; `what` completes the sentence "floor: could not ...".
void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("floor: could not ") + what);
}

/// Recast over the whole level in one piece, then Detour's mesh data.
dtNavMesh* BuildMesh(const BattleLayout& layout) {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    AddBox(layout.ground, true, verts, tris, areas);
    for (const BattleBox& w : layout.walls) AddBox(w, false, verts, tris, areas);
    const int nverts = static_cast<int>(verts.size() / 3), ntris = static_cast<int>(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = kCellSize;
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = kSlope;
    // Heights and radii become whole cells, rounded so the agent is not underestimated: height 2.0
    // / 0.2 gives 10 cells, and radius 0.5 / 0.3 = 1.67 gives 2. The climb rounds down instead,
    // 0.4 / 0.2 = 2, so no step above the limit is accepted.
    cfg.walkableHeight = static_cast<int>(std::ceil(layout.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(kClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(layout.agentRadius / cfg.cs));
    // Zero leaves long border edges unsplit.
    cfg.maxEdgeLen = 0;
    cfg.maxSimplificationError = kEdgeError;
    // Region areas count cells, not world units: 64 cells of 0.3 by 0.3 are 5.76 square units, and
    // 400 cells are 36.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    // Puts the floor of the grid a little under a cell below the geometry. The ground's underside
    // is at -1.0, so this gives about -1.0 - 0.2 + 0.01 = -1.19. It has to precede the grid size
    // and the heightfield, which both take these bounds.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - cfg.ch + 0.05f * cfg.ch; // as the runtime's origin
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    Check(rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch), "make the heightfield");
    // Drops the walkable mark from triangles that are too steep or face down, so the sides and
    // underside of the ground slab do not count as floor.
    rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, areas.data());
    Check(rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb),
          "rasterise");
    // The three filters change the walkable marks of the solid spans, so they must run before the
    // compact heightfield is built from those spans.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    Check(rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf), "compact");
    // Takes 2 cells, 0.6 units, off the borders of the walkable area. An agent's centre can then
    // follow the mesh edge without its 0.5 radius entering a wall.
    Check(rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf), "erode");
    // The region step partitions the area by this distance field, so it cannot be skipped or moved
    // after it.
    Check(rcBuildDistanceField(&ctx, *chf), "build the distance field");
    Check(rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea), "build regions");
    Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    Check(rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours), "trace contours");
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    Check(rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh), "build polygons");
    // Recast leaves the polygon flags at zero, and a query filter passes a polygon only if it
    // shares an include flag. Without this loop no path or nearest polygon would be found.
    for (int i = 0; i < pmesh.p->npolys; ++i) pmesh.p->flags[i] = pmesh.p->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    // No detail mesh: the ground is flat, and Detour fans the polygons themselves, as the tile
    // cache's meshes are built too.
    params.walkableHeight = layout.agentHeight;
    // These agent sizes are in world units, unlike the cell counts in cfg.
    params.walkableRadius = layout.agentRadius;
    params.walkableClimb = kClimb;
    rcVcopy(params.bmin, pmesh.p->bmin);
    rcVcopy(params.bmax, pmesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding volume tree lets polygon searches, such as those for destinations, skip most of
    // the tile.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    Check(dtCreateNavMeshData(&params, &data, &size), "make the mesh data");
    dtNavMesh* mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh takes over `data` once init succeeds. On failure the block
    // is still ours, so it is freed here along with the mesh.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        throw std::runtime_error("floor: could not set up the mesh");
    }
    return mesh;
}

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 Gl(const float* f) { return {f[0], f[1], f[2]}; }

/// Turns `yaw` toward `goal` by at most `step` (radians).
float TurnToward(float yaw, float goal, float step) {
    // The remainder is within half a turn either way, so the turn goes the short way round, even
    // when yaw has grown past a full turn. From 3.0 to -3.0 the difference -6.0 becomes +0.28, and
    // a step of 0.105 gives 3.105.
    float d = std::remainder(goal - yaw, 2.0f * glm::pi<float>());
    d = std::clamp(d, -step, step);
    return yaw + d;
}

// One fighter: its crowd agent, its collision body and the timers Think counts down. The sense and
// replan timers start at zero, so both run in the first frame.
struct Unit {
    int side = 0;
    int agent = -1;
    // The collision world keeps a pointer to this body, so a unit must not move in memory once it
    // has been placed.
    btCollisionObject body;
    glm::vec3 position{0.0f};
    float yaw = 0.0f; ///< radians about +y; 0 faces +z
    int target = -1;  ///< index of the unit chosen, -1 for none
    float senseLeft = 0.0f;
    float replanLeft = 0.0f;
    float attackLeft = 0.0f;
    // True from an accepted move request until Arrive ends the walk.
    bool walking = false;
};

/// A projectile: a small kinematic sphere flying straight from one side toward the other.
struct Shot {
    int side = 0; ///< who shot it: it looks for the other side's bodies
    btCollisionObject body;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float left = 0.0f; ///< seconds of flight
};

/// A pickup: a trigger sphere (its attraction zone) moving toward a point near a hero.
struct Pickup {
    btCollisionObject body;
    glm::vec3 position{0.0f};
    glm::vec3 goal{0.0f};
    int heroesInZone = 0; ///< the last overlap query's
};

} // namespace

// Holds both worlds and the state of the battle. The Detour objects are raw pointers that the
// destructor frees, while the collision world refers to bodies owned by the vectors here.
struct FloorBattle::Impl {
    BattleLayout layout;
    // Bullet: a collision world on the dynamic tree broadphase, as the runtime's.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    // Uses the three members above by address, so they must stay declared before it: they are then
    // built earlier and destroyed later.
    btCollisionWorld collisions{&dispatcher, &broadphase, &config};
    btSphereShape bodyShape;
    std::vector<std::unique_ptr<btBoxShape>> wallShapes;
    std::vector<std::unique_ptr<btCollisionObject>> wallObjects;
    // Detour.
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;

    std::vector<Unit> units;
    // Search overwrites this on each call, so a result must be used before the next one.
    std::vector<int> found;                  ///< one search's units, reused
    std::vector<float> foundDistance;
    long long targets = 0, strikes = 0;
    std::array<int, 2> sideStart{}, sideCount{}; ///< the units of each side: a run of `units`

    // Projectiles and pickups, when the battle has them.
    FloorLoad load;
    btSphereShape shotShape{0.15f};
    btSphereShape zoneShape{1.0f};
    std::vector<Shot> shots;
    std::vector<Pickup> pickups;
    // Must not be zero, since xorshift would then yield zero forever.
    unsigned random = 12345u;
    long long shotHits = 0, pickupsArrived = 0;

    Impl(std::array<int, 2> counts, const FloorLoad& extra, const BattleLayout& l)
        : layout(l), bodyShape(l.bodyRadius), load(extra), shotShape(extra.shotRadius), zoneShape(extra.zoneRadius) {
        // Nothing here asks the world to refresh all its boxes; whatever moves an object calls
        // updateSingleAabb for it.
        collisions.setForceUpdateAllAabbs(false);
        for (const BattleBox& w : layout.walls) {
            auto shape = std::make_unique<btBoxShape>(Bt(w.size * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape.get());
            btTransform t = btTransform::getIdentity();
            t.setOrigin(Bt(w.center));
            o->setWorldTransform(t);
            // A user index of -1 marks a body that is not a unit; for units it is the position in
            // `units`.
            o->setUserIndex(-1);
            // Adding an object computes its box from its current transform, so the transform is
            // set first. The group is the layer's bit, and the mask of -1 accepts every other
            // group.
            collisions.addCollisionObject(o.get(), 1 << kWallLayer, -1);
            wallShapes.push_back(std::move(shape));
            wallObjects.push_back(std::move(o));
        }
        mesh = BuildMesh(layout);
        query = dtAllocNavMeshQuery();
        crowd = dtAllocCrowd();
        if (!query || dtStatusFailed(query->init(mesh, kQueryNodes)) || !crowd ||
            !crowd->init(counts[0] + counts[1], kMaxAgentRadius, mesh))
            throw std::runtime_error("floor: could not set up the crowd");
        // Preset 0 supplies the values not set here. The four sets differ in their sampling
        // density; AgentParams selects number 1, with 5 divisions, 2 rings and depth 2.
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
        const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < 4; ++i) {
            p.velBias = 0.5f;
            p.adaptiveDivs = presets[i][0];
            p.adaptiveRings = presets[i][1];
            p.adaptiveDepth = presets[i][2];
            crowd->setObstacleAvoidanceParams(i, &p);
        }
        // The crowd steers with its own filter while Think snaps destinations with `filter`. Both
        // need the walk flag, or they would disagree on what is ground.
        crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
        filter.setIncludeFlags(kWalkFlag);

        // Sized once, before any Place, because the world stores the bodies' addresses and Place
        // works out a unit's index from its address.
        units.resize(static_cast<std::size_t>(counts[0] + counts[1]));
        sideStart = {0, counts[0]};
        sideCount = counts;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < counts[static_cast<std::size_t>(side)]; ++i)
                Place(units[static_cast<std::size_t>(sideStart[static_cast<std::size_t>(side)] + i)], side, i);
        // Room for the largest sensor cache in the layout, 12, so searches do not allocate during
        // measured frames.
        found.reserve(32);
        foundDistance.reserve(32);

        shots.resize(static_cast<std::size_t>(load.shots));
        for (std::size_t i = 0; i < shots.size(); ++i) {
            Shot& s = shots[i];
            s.side = static_cast<int>(i % 2);
            s.body.setCollisionShape(&shotShape);
            s.body.setUserIndex(-1);
            s.body.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Launch starts from a unit's position, so the units must be placed by now. It also
            // sets the transform that the box is computed from when the shot is added.
            Launch(s);
            // Spread over their flight so they do not all relaunch in one frame.
            s.left *= static_cast<float>(i + 1) / static_cast<float>(shots.size());
            collisions.addCollisionObject(&s.body, 1 << load.shotLayer, -1);
        }
        pickups.resize(static_cast<std::size_t>(load.pickups));
        for (Pickup& pickup : pickups) {
            pickup.body.setCollisionShape(&zoneShape);
            pickup.body.setUserIndex(-1);
            pickup.body.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            Drop(pickup);
            collisions.addCollisionObject(&pickup.body, 1 << load.pickupLayer, -1);
        }
    }

    // Bodies leave the world here because the vectors of units, shots and pickups are destroyed
    // before it, and its own destructor still visits the objects it lists. The crowd and the query
    // go before the mesh they point into.
    ~Impl() {
        for (auto& o : wallObjects) collisions.removeCollisionObject(o.get());
        for (Unit& u : units) collisions.removeCollisionObject(&u.body);
        for (Shot& s : shots) collisions.removeCollisionObject(&s.body);
        for (Pickup& p : pickups) collisions.removeCollisionObject(&p.body);
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    dtCrowdAgentParams AgentParams() const {
        dtCrowdAgentParams p{};
        p.radius = layout.agentRadius;
        p.height = layout.agentHeight;
        p.maxAcceleration = layout.acceleration;
        p.maxSpeed = layout.speed;
        // Ranges scale with the radius: at 0.5 neighbours count within 4 units and path shortcuts
        // within 15.
        p.collisionQueryRange = p.radius * 8.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                        DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        p.obstacleAvoidanceType = 1;
        p.queryFilterType = 0;
        return p;
    }

    void Place(Unit& u, int side, int i) {
        u.side = side;
        const dtCrowdAgentParams params = AgentParams();
        const glm::vec3 start = BattleLayout::Start(side, i);
        u.agent = crowd->addAgent(&start.x, &params);
        if (u.agent < 0) throw std::runtime_error("floor: the crowd is full");
        // The crowd moves a new agent onto the mesh, so the position is read back from it rather
        // than taken from `start`.
        u.position = Gl(crowd->getAgent(u.agent)->npos);
        // Yaw 0 faces +z and a quarter turn faces +x, which is where side 1 stands as seen from
        // side 0.
        u.yaw = side == 0 ? glm::half_pi<float>() : -glm::half_pi<float>(); // facing the other side
        u.attackLeft = layout.attackCooldown;
        u.body.setCollisionShape(&bodyShape);
        // The index is the unit's offset in `units`, which holds only while `u` is an element of
        // that vector.
        u.body.setUserIndex(static_cast<int>(&u - units.data()));
        Pose(u);
        collisions.addCollisionObject(&u.body, 1 << layout.sides[static_cast<std::size_t>(side)].layer, -1);
    }

    glm::quat Rotation(const Unit& u) const { return glm::angleAxis(u.yaw, glm::vec3(0, 1, 0)); }

    // Sets the transform alone; the broadphase keeps the old box until the body is added or
    // updateSingleAabb runs.
    void Pose(Unit& u) {
        btTransform t;
        const glm::quat q = Rotation(u);
        t.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
        t.setOrigin(Bt(u.position));
        u.body.setWorldTransform(t);
    }

    /// The foes inside `sensor` of `u` whose sight line is clear, nearest first when it sorts.
    void Search(const Unit& u, const BattleSensor& sensor, int foeLayer) {
        const glm::vec3 eye = u.position + Rotation(u) * sensor.offset;
        found.clear();
        // Receives the bodies whose boxes meet the search box and keeps those the sensor sphere
        // really touches.
        struct Collect final : btBroadphaseAabbCallback {
            Impl& w;
            glm::vec3 centre;
            float reach; ///< sensor radius plus body radius: spheres touch within it
            int mask, cache;
            int kept = 0;
            Collect(Impl& wi, const glm::vec3& c, float r, int m, int k) : w(wi), centre(c), reach(r), mask(m), cache(k) {}
            bool process(const btBroadphaseProxy* proxy) override {
                // The cache takes bodies in the order the tree gives them, not by distance, and
                // before sight lines are tested. A foe behind a wall therefore uses up a place.
                // Once the cache is full the rest are passed over.
                if (kept >= cache || !(proxy->m_collisionFilterGroup & mask)) return true;
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                // The index is used directly, so the foe layer's group must hold unit bodies
                // alone.
                const Unit& other = w.units[static_cast<std::size_t>(o->getUserIndex())];
                const glm::vec3 d = other.position - centre;
                // Compares squares to avoid a root. A hero's sight reaches 7 + 0.5 = 7.5, so a foe
                // counts up to 56.25; with the eye 1.2 above the feet that is about 7.4 along the
                // ground.
                if (glm::dot(d, d) > reach * reach) return true;
                ++kept;
                w.found.push_back(o->getUserIndex());
                return true;
            }
        } collect(*this, eye, sensor.radius + layout.bodyRadius, 1 << foeLayer, sensor.cache);
        // The body radius is not added here because the bodies' own boxes in the tree already
        // include it.
        const btVector3 half(sensor.radius, sensor.radius, sensor.radius);
        broadphase.aabbTest(Bt(eye) - half, Bt(eye) + half, collect);
        // Sight lines: a wall between the eye and the unit's chest hides it.
        std::size_t seen = 0;
        // Compacts in place: `seen` never passes the element being read, so no unread index is
        // overwritten, and the visible ones keep their order.
        for (int idx : found) {
            const glm::vec3 aim = units[static_cast<std::size_t>(idx)].position + glm::vec3(0, kSightHeight, 0);
            btCollisionWorld::ClosestRayResultCallback ray(Bt(eye), Bt(aim));
            ray.m_collisionFilterGroup = -1;
            // Restricts the ray to walls, so other units, shots and pickups do not block the view.
            ray.m_collisionFilterMask = 1 << kWallLayer;
            collisions.rayTest(Bt(eye), Bt(aim), ray);
            if (!ray.hasHit()) found[seen++] = idx;
        }
        found.resize(seen);
        if (sensor.sort && found.size() > 1)
            std::sort(found.begin(), found.end(), [&](int a, int b) {
                const glm::vec3 da = units[static_cast<std::size_t>(a)].position - eye;
                const glm::vec3 db = units[static_cast<std::size_t>(b)].position - eye;
                return glm::dot(da, da) < glm::dot(db, db);
            });
    }

    // Runs one unit's three timers. Each restarts from its full delay when it fires, so the
    // overshoot is dropped rather than carried over.
    void Think(Unit& u, float dt) {
        const BattleSide& side = layout.sides[static_cast<std::size_t>(u.side)];
        u.senseLeft -= dt;
        if (u.senseLeft < 0.0f) {
            u.senseLeft = layout.senseDelay;
            Search(u, side.sight, side.foes);
            // The sight sensor sorts, so the front is the nearest visible foe.
            const int choice = found.empty() ? -1 : found.front();
            // Counts changes of target: keeping the same foe adds nothing, but finding it again
            // after losing sight does.
            if (choice >= 0 && choice != u.target) ++targets;
            u.target = choice;
        }
        u.replanLeft -= dt;
        if (u.replanLeft <= 0.0f) {
            u.replanLeft = layout.replan;
            // Without a target no new request is made, and a walk already under way goes on to its
            // old goal.
            if (u.target >= 0) {
                const glm::vec3 goal = units[static_cast<std::size_t>(u.target)].position;
                dtPolyRef ref = 0;
                float snapped[3];
                // The search can succeed and still find no polygon, which shows as a zero `ref`,
                // so both are checked before the request.
                if (dtStatusSucceed(query->findNearestPoly(&goal.x, kDestinationSearch, &filter, &ref, snapped)) && ref &&
                    crowd->requestMoveTarget(u.agent, ref, snapped))
                    u.walking = true;
            }
        }
        u.attackLeft -= dt;
        if (u.attackLeft < 0.0f) {
            // Replaces the sight results in `found`, whose choice is already stored in u.target.
            Search(u, side.reach, side.foes);
            // A strike costs the full 1.0 s cooldown, while an empty reach is tried again after
            // 0.1 s. Several foes in reach still count as one strike.
            u.attackLeft = found.empty() ? layout.attackRetry : layout.attackCooldown;
            if (!found.empty()) ++strikes;
        }
    }

    /// Ends a walk within the stopping distance of its goal (the path left, corner to corner).
    void Arrive(Unit& u) {
        const dtCrowdAgent* ag = crowd->getAgent(u.agent);
        // A request stays pending until the crowd has a path; before that the corners do not
        // describe the way to the new goal.
        if (!u.walking || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
        float left = 0.0f;
        const float* prev = ag->npos;
        for (int i = 0; i < ag->ncorners; ++i) {
            left += dtVdist(prev, &ag->cornerVerts[i * 3]);
            prev = &ag->cornerVerts[i * 3];
        }
        // The crowd keeps just the next few corners. If the last one is not the end of the path,
        // the straight line from it to the target stands in for the rest. With 0.6 to the last
        // corner and 0.3 beyond, 0.9 is within the stopping distance of 1.0 and the walk ends.
        if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
            left += dtVdist(prev, ag->corridor.getTarget());
        if (left <= layout.stoppingDistance) {
            crowd->resetMoveTarget(u.agent);
            u.walking = false;
        }
    }

    void Follow(Unit& u, float dt) {
        const dtCrowdAgent* ag = crowd->getAgent(u.agent);
        u.position = Gl(ag->npos);
        // Faces the target, or the direction of travel without one. Units earlier in the loop have
        // already moved this frame, later ones have not.
        glm::vec3 look = u.target >= 0 ? units[static_cast<std::size_t>(u.target)].position - u.position : Gl(ag->vel);
        look.y = 0.0f;
        // A look vector of almost no length has no direction, so the unit keeps its yaw.
        if (glm::dot(look, look) > 1e-10f)
            u.yaw = TurnToward(u.yaw, std::atan2(look.x, look.z), glm::radians(layout.turnRate) * dt);
        Pose(u);
        // Later searches use the boxes in the tree, so this must follow each Pose of a moving
        // unit.
        collisions.updateSingleAabb(&u.body);
    }

    float Uniform() { // xorshift: the same sequence every run, no state outside
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        // The low 24 bits fit a float exactly, and dividing by 2 to the 24th gives a value from 0
        // up to but not including 1.
        return static_cast<float>(random & 0xFFFFFFu) / static_cast<float>(0x1000000);
    }
    const Unit& AnyOf(int side) {
        const auto s = static_cast<std::size_t>(side);
        // Scales the random number to the side's run: 0.75 of 10 units gives 7, the eighth unit
        // after sideStart.
        const int i = std::min(static_cast<int>(Uniform() * static_cast<float>(sideCount[s])), sideCount[s] - 1);
        return units[static_cast<std::size_t>(sideStart[s] + i)];
    }

    /// From a unit of the shooter's side toward one of the other, chest high, at its side's speed.
    void Launch(Shot& s) {
        const glm::vec3 up(0.0f, kSightHeight, 0.0f);
        s.position = AnyOf(s.side).position + up;
        glm::vec3 to = AnyOf(1 - s.side).position + up - s.position;
        // Guards normalize against a zero vector when the two points coincide, by sending the shot
        // along +z.
        if (glm::dot(to, to) < 1e-6f) to = {0.0f, 0.0f, 1.0f};
        s.velocity = glm::normalize(to) * load.shotSpeed[static_cast<std::size_t>(s.side)];
        s.left = load.shotLifetime;
        Place(s.body, s.position);
    }
    /// On a ring around a hero, heading for that hero's feet.
    void Drop(Pickup& p) {
        const glm::vec3 hero = AnyOf(0).position;
        const float angle = Uniform() * 2.0f * glm::pi<float>();
        // The radius runs evenly from dropNear to dropFar, so a random value of 0.5 lands halfway
        // between them.
        const float r = load.dropNear + Uniform() * (load.dropFar - load.dropNear);
        p.position = hero + glm::vec3(std::cos(angle) * r, 0.5f, std::sin(angle) * r);
        // A copy of the position at this moment: the pickup does not follow the hero afterwards.
        p.goal = hero;
        Place(p.body, p.position);
    }
    // Moves the transform only; Fly and Pull refresh the box, and the constructor gets it by
    // adding the body.
    void Place(btCollisionObject& body, const glm::vec3& at) {
        btTransform t = btTransform::getIdentity();
        t.setOrigin(Bt(at));
        body.setWorldTransform(t);
    }

    /// The units of `side` whose body a sphere at `centre` of `radius` touches: Bullet's broadphase,
    /// then the exact sphere test.
    int Overlaps(const glm::vec3& centre, float radius, int side) {
        struct Count final : btBroadphaseAabbCallback {
            Impl& w;
            glm::vec3 centre;
            float reach;
            int mask;
            int n = 0;
            Count(Impl& wi, const glm::vec3& c, float r, int m) : w(wi), centre(c), reach(r), mask(m) {}
            bool process(const btBroadphaseProxy* proxy) override {
                if (!(proxy->m_collisionFilterGroup & mask)) return true;
                const int idx = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
                // Bodies that are not units carry -1 and have no entry in `units`.
                if (idx < 0) return true;
                const glm::vec3 d = w.units[static_cast<std::size_t>(idx)].position - centre;
                if (glm::dot(d, d) <= reach * reach) ++n;
                return true;
            }
        } count(*this, centre, radius + layout.bodyRadius, 1 << layout.sides[static_cast<std::size_t>(side)].layer);
        // The box is looser than the sphere, taller by the sight height. It gathers candidates, so
        // the extra room cannot raise the count, which the distance test decides.
        const btVector3 half(radius + layout.bodyRadius, radius + layout.bodyRadius + kSightHeight, radius + layout.bodyRadius);
        broadphase.aabbTest(Bt(centre) - half, Bt(centre) + half, count);
        return count.n;
    }

    void Fly(Shot& s, float dt) {
        s.position += s.velocity * dt;
        s.left -= dt;
        Place(s.body, s.position);
        collisions.updateSingleAabb(&s.body);
        // The shot's contact: a foe's body around its point (bodies are spheres at the feet, so
        // the point is looked at a chest's height lower too).
        const int foes = Overlaps(s.position - glm::vec3(0.0f, kSightHeight, 0.0f), load.shotRadius, 1 - s.side);
        // One hit per shot, however many foes it touches. A shot at height 1.0 was tested at
        // height 0, where the centres of the bodies are.
        if (foes > 0) ++shotHits;
        // A spent shot is launched again in place, so the number of shots, and with it the load
        // per frame, stays constant.
        if (foes > 0 || s.left <= 0.0f) Launch(s);
    }

    void Pull(Pickup& p, float dt) {
        const glm::vec3 d = p.goal - p.position;
        const float dist = glm::length(d), step = load.pullSpeed * dt;
        // Arriving when the rest is no longer than a step prevents overshoot, and it also keeps a
        // zero distance out of the division below.
        if (dist <= step) {
            ++pickupsArrived;
            Drop(p);
        } else {
            p.position += d * (step / dist);
            Place(p.body, p.position);
        }
        collisions.updateSingleAabb(&p.body);
        // Counted after the move and the refresh, so the zone is tested where the pickup now is,
        // including just after a new drop.
        p.heroesInZone = Overlaps(p.position, load.zoneRadius, 0);
    }

    // Think must come before the crowd update, which acts on its requests, and Arrive and Follow
    // after it, as they read the new positions and corners. The pairs come last, once the boxes
    // have moved. The fixed time step keeps the simulated time per frame the same however long a
    // frame takes.
    void Frame() {
        const float dt = kBattleDt;
        for (Unit& u : units) Think(u, dt);
        crowd->update(dt, nullptr);
        for (Unit& u : units) Arrive(u);
        for (Unit& u : units) Follow(u, dt);
        for (Shot& s : shots) Fly(s, dt);
        for (Pickup& p : pickups) Pull(p, dt);
        collisions.computeOverlappingPairs();
    }
};

FloorBattle::FloorBattle(int perSide, const BattleLayout& layout)
    : impl_(std::make_unique<Impl>(std::array<int, 2>{perSide, perSide}, FloorLoad{}, layout)) {}
FloorBattle::FloorBattle(int heroes, int enemies, const FloorLoad& load, const BattleLayout& layout)
    : impl_(std::make_unique<Impl>(std::array<int, 2>{heroes, enemies}, load, layout)) {}
// Defined here, where Impl is a complete type, because destroying impl_ needs its destructor.
FloorBattle::~FloorBattle() = default;

void FloorBattle::Frame() { impl_->Frame(); }

// Returns the mean wall time of a frame in microseconds and, if `cpuUs` is not null, stores the
// mean thread CPU time there. 100 frames taking 25000 µs give 250. The divisor is at least 1, so
// zero frames do not divide by zero.
double FloorBattle::MeasureFrames(int frames, double* cpuUs) {
    const double cpuStart = ThreadCpuMicros();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) impl_->Frame();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    if (cpuUs) *cpuUs = (ThreadCpuMicros() - cpuStart) / std::max(frames, 1);
    return took.count() / std::max(frames, 1);
}

int FloorBattle::unitCount() const { return static_cast<int>(impl_->units.size()); }
int FloorBattle::agentsInCrowd() const {
    int n = 0;
    // getAgentCount is the crowd's capacity, not its population, so inactive slots have to be left
    // out.
    for (int i = 0; i < impl_->crowd->getAgentCount(); ++i) n += impl_->crowd->getAgent(i)->active ? 1 : 0;
    return n;
}
long long FloorBattle::targetsChosen() const { return impl_->targets; }
long long FloorBattle::strikes() const { return impl_->strikes; }
// The size of the pool is the number in flight, since a shot that ends is relaunched at once;
// pickups work the same way.
int FloorBattle::shotsInFlight() const { return static_cast<int>(impl_->shots.size()); }
int FloorBattle::pickupsOut() const { return static_cast<int>(impl_->pickups.size()); }
long long FloorBattle::shotHits() const { return impl_->shotHits; }
long long FloorBattle::pickupsArrived() const { return impl_->pickupsArrived; }

} // namespace br::bench
