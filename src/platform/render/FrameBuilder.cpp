/*
 * Turns the live world into one DrawList: Build settles light, fog and camera, walks the object
 * tree from each root, then lays out the canvases met on the way. The walk reads the camera's
 * position and axes and the fog range from members, so these are set before it starts. Shadows and
 * canvases are held back until the walk ends, because their place in the output matters.
 * AddOverlay appends to the same interface quads and uses the screen size of the last Build, so it
 * has to come after it.
 */
#include "platform/render/FrameBuilder.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/fx/GeneratedMesh.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Renderer.h"
#include "platform/fx/Sky.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/render/MeshLook.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/debug/DebugGui.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstring>

namespace br {

// The names are looked up on the first call and the ids kept from then on. The values are
// positional, so their order must match that of the struct's members.
const ShaderProperties& ShaderProperties::Get() {
    static const ShaderProperties ids{
        PropertyBlock::PropertyToID("_tint"),          PropertyBlock::PropertyToID("_fogColor"),
        PropertyBlock::PropertyToID("_shadowColor"),   PropertyBlock::PropertyToID("_fresnelColor"),
        PropertyBlock::PropertyToID("_shadowCutoff"),  PropertyBlock::PropertyToID("_fresnelCutoff"),
        PropertyBlock::PropertyToID("_flash"),         PropertyBlock::PropertyToID("_flashColor"),
        PropertyBlock::PropertyToID("_innerOutlineColor"), PropertyBlock::PropertyToID("_outerOutlineColor"),
        PropertyBlock::PropertyToID("_innerThickness"), PropertyBlock::PropertyToID("_outerThickness"),
        PropertyBlock::PropertyToID("_alpha"),         PropertyBlock::PropertyToID("_BaseColor")};
    return ids;
}

/// Own coordinates of an element to screen pixels, for either kind of canvas.
struct FrameBuilder::Mapper {
    const Camera* camera = nullptr; ///< world-space canvases only
    bool world = false;

    // Returns false for a point of a world-space canvas that is not beyond the near plane. The
    // output is written even then, so callers must check the result before using it. Screen-space
    // points always succeed.
    bool operator()(const ElementFrame& f, glm::vec2 p, glm::vec2& out) const {
        if (!world) {
            out = f.toScreen(p);
            return true;
        }
        const glm::vec4 w = f.canvasToWorld * glm::vec4(f.toCanvas(p), 0.0f, 1.0f);
        const glm::vec3 s = camera->WorldToScreenPoint(glm::vec3(w));
        out = {s.x, s.y};
        return s.z > camera->nearClipPlane;
    }
};

FrameBuilder::FrameBuilder(SpriteAtlas& atlas) : atlas_(atlas) {}

// Keeps the cached camera while it stays enabled and active, so the world is searched only after
// it drops out. The search prefers an enabled camera with a CameraBrain on its object, then takes
// the first enabled one. With none the reference stays null, and only screen-space canvases are
// drawn.
void FrameBuilder::FindCamera(World& world) {
    if (Camera* c = camera_.get(); c && c->enabled() && c->gameObject().activeInHierarchy()) return;
    camera_ = nullptr;
    cameras_.clear();
    world.FindObjectsOfType(cameras_);
    for (Camera* c : cameras_)
        if (c->enabled() && c->gameObject().GetComponent<CameraBrain>()) {
            camera_ = c;
            return;
        }
    for (Camera* c : cameras_)
        if (c->enabled()) {
            camera_ = c;
            return;
        }
}

void FrameBuilder::Build(World& world, const Lighting& settings, glm::ivec2 viewport, DrawList& out) {
    out.Clear();
    settings_ = &settings;
    now_ = world.time().time;
    // At least one pixel each way, so a minimised window cannot hand the camera an empty viewport.
    viewport = glm::max(viewport, glm::ivec2(1));
    screen_ = glm::vec2(viewport);
    out.viewport = viewport;
    // Asked for again on each build until the world has the service, then kept.
    if (!scene_) scene_ = world.service<RenderSettings>();
    // The lighting settings go in first as defaults; the scene's sky then replaces just the values
    // it sets.
    out.sky = settings.defaultSky;
    out.lightDirection = glm::normalize(settings.lightDirection);
    out.lightColor = settings.lightColor;
    out.fogStart = settings.fogStart;
    out.fogEnd = settings.fogEnd;
    fogFallback_ = settings.fogColor;
    if (const SkyMaterial* sky = scene_ ? scene_->sky() : nullptr) {
        ApplySky(*sky, out);
        // A sky with a haze of its own fogs what no look has coloured into its horizon, so the
        // ground melts into the sky instead of ending at an edge.
        if (sky->fogEnd > 0.0f) fogFallback_ = glm::vec4(glm::vec3(sky->horizonColor), 1.0f);
    }

    // Copied once the sky has had its say, so blob shadows fade over the same range the renderer
    // is given.
    fogStart_ = out.fogStart;
    fogEnd_ = out.fogEnd;
    FindCamera(world);
    Camera* camera = camera_.get();
    if (camera) {
        // Set before the matrices are read, so that they fit this frame's viewport.
        camera->SetViewport(viewport.x, viewport.y);
        out.view = camera->ViewMatrix();
        out.projection = camera->ProjectionMatrix();
        const glm::quat rot = camera->transform().rotation();
        cameraPos_ = camera->transform().position();
        // The camera's right and up axes in world space span the particle quads, which makes them
        // face the viewer.
        cameraRight_ = rot * glm::vec3(1, 0, 0);
        cameraUp_ = rot * glm::vec3(0, 1, 0);
        out.cameraPosition = cameraPos_;
        out.hasCamera = true;
    }

    canvases_.clear();
    shadows_.clear();
    roots_.clear();
    world.RootObjects(roots_);
    // Roots start from the identity and each object passes its matrix down, so no object has to
    // climb to its root for its world pose.
    for (GameObject* root : roots_) Visit(*root, glm::mat4(1.0f), false, out);

    // World-space canvases lie below screen-space ones; then sort order, then the order they
    // were switched on (the interface's own pointer rules use the same order).
    // (std::sort: enable serials are unique, and stable_sort would allocate every frame.)
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        const bool aw = a->renderMode == CanvasRenderMode::WorldSpace, bw = b->renderMode == CanvasRenderMode::WorldSpace;
        if (aw != bw) return aw;
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->enableSerial() < b->enableSerial();
    });
    for (const Canvas* c : canvases_) AddCanvas(*c, out);

    // Shadows lie on the ground under everything else that blends: first in the alpha quads.
    out.fxAlpha.insert(out.fxAlpha.begin(), shadows_.begin(), shadows_.end());

    // Faded props blend over what lies behind them: farthest first.
    const auto farthestFirst = [this](std::vector<MeshInstance>& group) {
        if (group.size() < 2) return;
        std::sort(group.begin(), group.end(), [this](const MeshInstance& a, const MeshInstance& b) {
            // The matrix's fourth column is the object's origin, and squared distances are enough
            // to order by. Origins 3 and 5 units away give 9 and 25, so the second is drawn first.
            const glm::vec3 da = glm::vec3(a.model[3]) - cameraPos_, db = glm::vec3(b.model[3]) - cameraPos_;
            return glm::dot(da, da) > glm::dot(db, db);
        });
    };
    // Each group is sorted by itself, since it is a single instanced draw. Opaque and outline
    // groups keep the order of the walk.
    for (auto& group : out.meshes[static_cast<std::size_t>(MeshPass::Transparent)]) farthestFirst(group);
    for (std::size_t i = 0; i < out.generatedCount; ++i)
        if (out.generated[i].pass == MeshPass::Transparent) farthestFirst(out.generated[i].instances);
}

// A value counts as unset when the sun colour has no alpha, the sun direction has almost no length
// or fogEnd is not above zero; the default already in the list then stays.
void FrameBuilder::ApplySky(const SkyMaterial& sky, DrawList& out) {
    out.sky = {sky.topColor, sky.horizonColor, sky.bottomColor, sky.exponent};
    if (sky.sunColor.a > 0.0f) out.lightColor = sky.sunColor;
    // The length is tested first because normalizing a zero vector would give NaN.
    if (glm::dot(sky.sunDirection, sky.sunDirection) > 1e-8f) out.lightDirection = glm::normalize(sky.sunDirection);
    if (sky.fogEnd > 0.0f) {
        // A start beyond the end is pulled back to it: 80 and 50 become 50 and 50, and
        // AddBlobShadow then leaves out its fade.
        out.fogStart = std::min(sky.fogStart, sky.fogEnd);
        out.fogEnd = sky.fogEnd;
    }
}

// Adds what one object shows, then goes on to its children with this object's matrix as their
// parent. An inactive object ends the walk for everything below it. The canvas flag is passed by
// value, so a canvas affects its own subtree and not its siblings.
void FrameBuilder::Visit(GameObject& object, const glm::mat4& parentToWorld, bool insideCanvas, DrawList& out) {
    if (!object.activeInHierarchy()) return;
    const Transform& t = object.transform();
    const glm::mat4 model = parentToWorld * glm::translate(glm::mat4(1.0f), t.localPosition) *
                            glm::mat4_cast(t.localRotation) * glm::scale(glm::mat4(1.0f), t.localScale);

    // One pass over the components finds the drawable ones and their render-side companions.
    const Renderer* renderer = nullptr;
    const TrailRenderer* trail = nullptr;
    const ParticleSystem* particles = nullptr;
    const Renderer* particleRenderer = nullptr;
    const MeshShape* shape = nullptr;
    const GeneratedMesh* generated = nullptr;
    const ParticleLook* look = nullptr;
    const Canvas* canvas = nullptr;
    const BlobShadow* blob = nullptr;
    // Each match overwrites the pointer, so of several components that qualify for one role the
    // last on the object wins.
    for (const auto& c : object.components()) {
        Component* comp = c.get();
        if (auto* r = dynamic_cast<const Renderer*>(comp)) {
            if (!r->enabled()) continue;
            if (r->kind == RendererKind::Trail) trail = dynamic_cast<const TrailRenderer*>(r);
            else if (r->kind == RendererKind::Particle) particleRenderer = r;
            else renderer = r;
        } else if (auto* p = dynamic_cast<const ParticleSystem*>(comp)) {
            particles = p;
        } else if (auto* s = dynamic_cast<const MeshShape*>(comp)) {
            shape = s;
        } else if (auto* g = dynamic_cast<const GeneratedMesh*>(comp)) {
            // A GeneratedMesh without data is passed over, which leaves the object its MeshShape
            // or the renderer's own mesh.
            if (g->mesh()) generated = g;
        } else if (auto* l = dynamic_cast<const ParticleLook*>(comp)) {
            look = l;
        } else if (auto* cv = dynamic_cast<const Canvas*>(comp)) {
            if (cv->enabled()) canvas = cv;
        } else if (auto* b = dynamic_cast<const BlobShadow*>(comp)) {
            blob = b;
        }
    }
    if (blob && out.hasCamera) AddBlobShadow(*blob, glm::vec3(model[3]));
    if (renderer && out.hasCamera) {
        // The geometry is the generated mesh if there is one, then the MeshShape, then what
        // MeshKindOf makes of the renderer's mesh. The comma expression stores the shape's kind
        // and yields true; if MeshKindOf returns false, no mesh is drawn.
        MeshKind kind = MeshKind::Box;
        if (generated) AddRenderer(*renderer, model, object.layer(), kind, generated, out);
        else if (shape ? (kind = shape->shape, true) : MeshKindOf(renderer->mesh, kind))
            AddRenderer(*renderer, model, object.layer(), kind, nullptr, out);
    }
    if (particles && particles->particleCount() > 0 && out.hasCamera) {
        // Particles are drawn even without an enabled particle renderer, just untinted. Without a
        // ParticleLook they take its default softness and go to the alpha quads.
        const glm::vec4 tint = particleRenderer ? particleRenderer->color : glm::vec4(1.0f);
        const float softness = look ? look->softness : ParticleLook{}.softness;
        AddParticles(*particles, tint, softness, look && look->blend == ParticleBlend::Additive, out);
    }
    if (trail && out.hasCamera) AddTrail(*trail, glm::vec3(model[3]), out);
    // Only the outermost enabled canvas is collected. AddCanvas walks all active elements below
    // it, so a nested canvas collected as well would be drawn twice.
    if (canvas && !insideCanvas) {
        canvases_.push_back(canvas);
        insideCanvas = true;
    }
    // The walk goes on below a canvas too, so meshes, particles and trails placed there are still
    // found.
    for (Transform* child : t.children()) Visit(child->gameObject(), model, insideCanvas, out);
}

// Takes each shader value from the renderer's property block, or else from the renderer, the
// lighting settings or a constant, and files the instance by pass. An opaque prop on an outline
// layer can add hull instances as well.
void FrameBuilder::AddRenderer(const Renderer& r, const glm::mat4& model, int layer, MeshKind kind,
                               const GeneratedMesh* generated, DrawList& out) {
    const ShaderProperties& id = ShaderProperties::Get();
    const PropertyBlock& b = r.propertyBlock();
    const Lighting& s = *settings_;
    const auto color = [&](int property, const glm::vec4& fallback) {
        return b.HasColor(property) ? b.GetColor(property) : fallback;
    };
    const auto number = [&](int property, float fallback) { return b.HasFloat(property) ? b.GetFloat(property) : fallback; };

    MeshInstance m;
    m.model = model;
    m.base = color(id.baseColor, r.color);
    // The two alphas multiply, and the product picks the pass: a colour alpha of 0.8 with "_alpha"
    // at 0.5 gives 0.4, so the instance goes to Transparent.
    m.base.a *= std::clamp(number(id.alpha, 1.0f), 0.0f, 1.0f);
    m.tint = color(id.tint, glm::vec4(1.0f));
    m.shadow = color(id.shadowColor, s.shadowColor);
    m.fresnel = color(id.fresnelColor, s.fresnelColor);
    m.fog = color(id.fogColor, fogFallback_);
    m.flashColor = color(id.flashColor, glm::vec4(1.0f));
    m.params = {std::clamp(number(id.flash, 0.0f), 0.0f, 1.0f), number(id.shadowCutoff, s.shadowCutoff),
                number(id.fresnelCutoff, s.fresnelCutoff), layer == kEffectsLayer ? 1.0f : 0.0f};
    // A fully faded object stops here, so it costs no draw and leaves no outline behind.
    if (m.base.a <= 0.0f) return;
    // The small margin counts a fade that ends just short of 1, such as 0.9995, as opaque, so the
    // prop gets its outline back.
    const bool transparent = m.base.a < 0.999f;
    const MeshPass pass = transparent ? MeshPass::Transparent : MeshPass::Opaque;
    if (generated) {
        // Takes the colour of the sky now in effect but keeps the fog's own alpha, which is its
        // strength.
        if (generated->fogIsHorizon()) m.fog = glm::vec4(glm::vec3(out.sky.horizon), m.fog.a);
        out.OfGenerated(pass, generated->mesh(), generated->serial()).push_back(m);
        return; // generated meshes are ground and roads: flat, never outlined
    }
    out.Of(pass, kind).push_back(m);

    // Outlines are hulls grown around the surface; a fading prop, or a flat shape, shows none.
    if (transparent || (layer != kInnerOutlineLayer && layer != kOuterOutlineLayer)) return;
    if (kind == MeshKind::Plane || kind == MeshKind::Quad) return;
    // Negative thickness counts as none. The inner value is needed on both outline layers, because
    // the outer hull is measured from it.
    const float inner = std::max(0.0f, number(id.innerThickness, 0.0f));
    const glm::vec4 innerColor = color(id.innerOutlineColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    if (layer == kOuterOutlineLayer) {
        const float outer = std::max(0.0f, number(id.outerThickness, 0.0f));
        const glm::vec4 outerColor = color(id.outerOutlineColor, glm::vec4(1.0f));
        // The outer band starts where the inner one ends.
        if (outer > 0.0f && outerColor.a > 0.0f) {
            MeshInstance o;
            o.model = model;
            o.base = outerColor;
            // An inner thickness of 0.02 and an outer one of 0.03 make a hull of 0.05, which
            // reaches 0.03 beyond the inner hull.
            o.params.x = inner + outer;
            out.Of(MeshPass::Outline, kind).push_back(o);
        }
    }
    // Both outline layers get here, so an object on the outer layer can add two hulls and one on
    // the inner layer at most one.
    if (inner > 0.0f && innerColor.a > 0.0f) {
        MeshInstance o;
        o.model = model;
        o.base = innerColor;
        o.params.x = inner;
        out.Of(MeshPass::Outline, kind).push_back(o);
    }
}

// Lays a flat quad along the world's x and z axes. Only the object's world position counts, so
// turning or scaling the object leaves the shadow's shape alone.
void FrameBuilder::AddBlobShadow(const BlobShadow& blob, const glm::vec3& origin) {
    if (blob.radius <= 0.0f || blob.color.a <= 0.0f) return;
    const glm::vec3 c = origin + glm::vec3(0.0f, blob.groundOffset + BlobShadow::kLift, 0.0f);
    // Effect quads take no fog: a far shadow fades as the ground under it does.
    glm::vec4 color = blob.color;
    // An empty fog range means no fading, and the test also keeps the division below from dividing
    // by zero.
    if (fogEnd_ > fogStart_) {
        // With fog from 20 to 60 and a shadow 40 away, fog is 0.5; at full fog strength the shadow
        // keeps half its alpha.
        const float fog = std::clamp((glm::distance(c, cameraPos_) - fogStart_) / (fogEnd_ - fogStart_), 0.0f, 1.0f);
        color.a *= 1.0f - fog * fogFallback_.a;
    }
    if (color.a <= 0.0f) return;
    const glm::vec3 x{blob.radius, 0.0f, 0.0f}, z{0.0f, 0.0f, blob.radius};
    constexpr float kSoftness = 0.55f; // a dark middle fading out over the outer half
    // The corners go round the quad in the same order as those of the particle quads, since both
    // end up in one vertex list.
    shadows_.push_back({c - x - z, {0, 0}, color, kSoftness});
    shadows_.push_back({c + x - z, {1, 0}, color, kSoftness});
    shadows_.push_back({c + x + z, {1, 1}, color, kSoftness});
    shadows_.push_back({c - x + z, {0, 1}, color, kSoftness});
}

// Makes a camera-facing quad of each visible particle. Positions are used as world coordinates,
// without the object's matrix.
void FrameBuilder::AddParticles(const ParticleSystem& system, const glm::vec4& tint, float softness, bool additive,
                                DrawList& out) {
    auto& verts = additive ? out.fxAdditive : out.fxAlpha;
    for (const Particle& p : system.particles()) {
        const glm::vec4 c = system.ColorOf(p) * tint;
        if (c.a <= 0.0f || p.size <= 0.0f) continue;
        // Half the size goes to each side of the centre, so a particle of size 2 reaches 1 unit
        // left, right, up and down.
        const glm::vec3 r = cameraRight_ * (p.size * 0.5f);
        const glm::vec3 u = cameraUp_ * (p.size * 0.5f);
        verts.push_back({p.position - r - u, {0, 0}, c, softness});
        verts.push_back({p.position + r - u, {1, 0}, c, softness});
        verts.push_back({p.position + r + u, {1, 1}, c, softness});
        verts.push_back({p.position - r + u, {0, 1}, c, softness});
    }
}

// The object's current position is added as the last point, and each point after the first closes
// a quad with the one before it. Three recorded points thus give four positions and three quads.
void FrameBuilder::AddTrail(const TrailRenderer& trail, const glm::vec3& head, DrawList& out) {
    const auto& pts = trail.points();
    // The age of a point is divided by time below, so a trail of zero duration must stop here.
    if (pts.empty() || trail.time <= 0.0f) return;
    const float halfWidth = trail.width * 0.5f;
    // A ribbon from the oldest point to the object itself, thinning and fading towards its tail.
    auto pointAt = [&](std::size_t i) { return i < pts.size() ? pts[i].position : head; };
    auto lifeAt = [&](std::size_t i) {
        // The index past the recorded points is the object itself, which is always at full life.
        if (i >= pts.size()) return 1.0f;
        // In a trail of 2 seconds, a point born 0.5 seconds ago has life 0.75. One older than the
        // trail's time is held at 0 and so has neither width nor alpha.
        return std::clamp(1.0f - static_cast<float>(now_ - pts[i].birth) / trail.time, 0.0f, 1.0f);
    };
    const std::size_t n = pts.size() + 1;
    glm::vec3 prevL{0.0f}, prevR{0.0f};
    glm::vec4 prevC{0.0f};
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = pointAt(i);
        // The direction runs from the previous point to the next, which evens out corners. At
        // either end the point itself stands in for the missing neighbour.
        const glm::vec3 dir = pointAt(i + 1 < n ? i + 1 : i) - pointAt(i > 0 ? i - 1 : i);
        // At right angles to both the ribbon and the line of sight, so the ribbon turns its broad
        // side to the camera.
        glm::vec3 side = glm::cross(dir, cameraPos_ - p);
        const float len = glm::length(side);
        // The cross product vanishes where points coincide or the trail runs straight at the
        // camera; the camera's right axis then replaces it and avoids a division by zero.
        side = len > 1e-6f ? side / len : cameraRight_;
        const float life = lifeAt(i);
        const glm::vec3 l = p - side * (halfWidth * life), rr = p + side * (halfWidth * life);
        glm::vec4 c = trail.color;
        c.a *= life;
        if (i > 0) {
            // Only the second uv coordinate changes, and only across the ribbon, so neighbouring
            // quads meet with equal values.
            out.fxAlpha.push_back({prevL, {0.5f, 0.0f}, prevC, 0.0f});
            out.fxAlpha.push_back({prevR, {0.5f, 1.0f}, prevC, 0.0f});
            out.fxAlpha.push_back({rr, {0.5f, 1.0f}, c, 0.0f});
            out.fxAlpha.push_back({l, {0.5f, 0.0f}, c, 0.0f});
        }
        // The next quad starts from exactly these edge points and this colour, which leaves no gap
        // or colour jump between segments.
        prevL = l;
        prevR = rr;
        prevC = c;
    }
}

// A world-space canvas needs a camera to reach the screen and is skipped without one; a
// screen-space canvas does not. The element walk starts at full alpha.
void FrameBuilder::AddCanvas(const Canvas& canvas, DrawList& out) {
    Mapper map;
    if (canvas.renderMode == CanvasRenderMode::WorldSpace) {
        if (!camera_.get()) return;
        map.world = true;
        map.camera = camera_.get();
    }
    ElementFrame frame;
    CanvasFrame(canvas, screen_, frame);
    VisitElement(canvas.gameObject(), frame, 1.0f, map, out);
}

// Adds the element's image, then its text, then its children in order, so text covers its image
// and later siblings cover earlier ones. Alpha is a copy, so what a group takes away reaches its
// descendants but not its siblings.
void FrameBuilder::VisitElement(const GameObject& element, const ElementFrame& frame, float alpha, const Mapper& map,
                                DrawList& out) {
    const Image* image = nullptr;
    const Text* text = nullptr;
    for (const auto& c : element.components()) {
        Component* comp = c.get();
        if (auto* g = dynamic_cast<const CanvasGroup*>(comp)) {
            // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. Image and text are drawn after
            // this loop, so a group fades them wherever it stands among the components.
            if (g->enabled()) alpha *= g->alpha();
        } else if (auto* i = dynamic_cast<const Image*>(comp)) {
            if (i->enabled()) image = i;
        } else if (auto* tx = dynamic_cast<const Text*>(comp)) {
            if (tx->enabled()) text = tx;
        }
    }
    if (alpha <= 0.0f) return; // nothing below a fully faded group shows
    if (image) {
        glm::vec4 c = image->color();
        c.a *= alpha;
        if (c.a > 0.0f) {
            const AtlasRect* rect = nullptr;
            if (const Sprite* s = image->sprite.get()) rect = atlas_.SpriteRect(*s);
            // With no sprite, or one the atlas has no rectangle for, the white rectangle gives a
            // plain quad in the image's colour.
            if (!rect) rect = &atlas_.whiteRect();
            glm::vec2 fill{0.0f};
            // The method is sent one higher than its enum value, which leaves 0 free to mean no
            // fill.
            if (image->type == ImageType::Filled)
                fill = {static_cast<float>(image->fillMethod) + 1.0f, image->fillAmount()};
            EmitQuad(frame, map, frame.min, frame.max, rect->uvMin, rect->uvMax, c, fill, out);
        }
    }
    if (text) {
        glm::vec4 c = text->color();
        c.a *= alpha;
        EmitText(frame, map, text->text, text->fontSize, text->alignment, c, out);
    }
    for (const Transform* child : element.transform().children()) {
        const GameObject& go = child->gameObject();
        if (!go.activeInHierarchy()) continue;
        ElementFrame childFrame;
        ChildFrame(frame, go, childFrame);
        VisitElement(go, childFrame, alpha, map, out);
    }
}

// Places the text as one block of lines in the frame, with a quad for each visible glyph. Lines
// break at newlines alone, so a long one may run past the frame.
void FrameBuilder::EmitText(const ElementFrame& frame, const Mapper& map, const std::string& s, float lineHeight,
                            TextAlignment alignment, const glm::vec4& c, DrawList& out) {
    if (s.empty() || c.a <= 0.0f || lineHeight <= 0.0f || !atlas_.fontLoaded()) return;
    // Fits the font's ascent-to-descent span to the line height. An ascent of 800, a descent of
    // -200 and a line height of 20 give 0.02, which puts the first baseline 16 below the top.
    const float scale = lineHeight / (atlas_.fontAscent() - atlas_.fontDescent());
    // A newline at the end counts as well, so "a\n" makes a block two lines high.
    int lines = 1;
    for (char ch : s) lines += ch == '\n' ? 1 : 0;
    const auto a = static_cast<int>(alignment);
    // This relies on the alignment values running row by row from the top left, three to a row: 5
    // is column 2 of row 1, the right edge at middle height.
    const int column = a % 3, row = a / 3; // 0 left/top, 1 centre, 2 right/bottom
    const float blockHeight = lineHeight * static_cast<float>(lines);
    float top = frame.max.y;
    // In a frame from 0 to 100, a block 40 high gets its top at 70 and so spans 30 to 70.
    if (row == 1) top = (frame.min.y + frame.max.y + blockHeight) * 0.5f;
    if (row == 2) top = frame.min.y + blockHeight;
    std::size_t start = 0;
    for (int line = 0; line < lines; ++line) {
        std::size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        // Each line is measured on its own, so lines of different lengths are centred or
        // right-aligned one by one.
        const float width = atlas_.LineWidth(s.data() + start, end - start) * scale;
        float x = frame.min.x;
        if (column == 1) x = (frame.min.x + frame.max.x - width) * 0.5f;
        if (column == 2) x = frame.max.x - width;
        const float baseline = top - lineHeight * static_cast<float>(line) - atlas_.fontAscent() * scale;
        // The loop has no increment because NextCodepoint moves i past the bytes it reads, which
        // can be several for one character.
        for (std::size_t i = start; i < end;) {
            const GlyphQuad g = atlas_.Glyph(NextCodepoint(s.data(), end, i));
            if (g.visible)
                EmitQuad(frame, map, glm::vec2(x, baseline) + g.min * scale, glm::vec2(x, baseline) + g.max * scale,
                         g.uv.uvMin, g.uv.uvMax, c, glm::vec2(0.0f), out);
            // The pen moves on for glyphs without a visible quad too, which keeps the gaps between
            // words.
            x += g.advance * scale;
        }
        // Steps over the newline. After the last line this lies beyond the string, but the line
        // count ends the loop before it is used.
        start = end + 1;
    }
}

// Widgets are added in list order behind the canvases' quads, so they lie on top of the interface
// and later ones cover earlier ones.
void FrameBuilder::AddOverlay(const std::vector<GuiWidget>& widgets, DrawList& out) {
    const Mapper map; // screen pixels
    for (const GuiWidget& w : widgets) {
        // Widgets are placed from the top-left; the screen's pixels count from the bottom-left.
        ElementFrame f;
        // On a screen 600 pixels high, a widget at y 10 with height 30 spans 560 to 590 from the
        // bottom.
        f.min = {w.rect.x, screen_.y - w.rect.y - w.rect.height};
        f.max = {w.rect.x + w.rect.width, screen_.y - w.rect.y};
        // A label is text alone and gets no background quad.
        if (w.kind != GuiWidget::Kind::Label) {
            const AtlasRect* rect = nullptr;
            if (const Sprite* s = w.style.background.get()) rect = atlas_.SpriteRect(*s);
            glm::vec4 back = w.kind == GuiWidget::Kind::Area ? glm::vec4(0.08f, 0.08f, 0.1f, 0.85f)
                                                             : glm::vec4(0.25f, 0.28f, 0.35f, 0.95f);
            // White leaves a background sprite in its own colours; the dark fills above are for
            // the plain rectangle.
            if (rect) back = glm::vec4(1.0f);
            else rect = &atlas_.whiteRect();
            EmitQuad(f, map, f.min, f.max, rect->uvMin, rect->uvMax, back, glm::vec2(0.0f), out);
        }
        if (!w.text.empty()) {
            // A little air between a widget's edge and its text.
            ElementFrame inner = f;
            inner.min.x += 4.0f;
            inner.max.x -= 4.0f;
            EmitText(inner, map, w.text, w.style.fontSize * 1.2f, w.style.alignment, w.style.textColor, out);
        }
    }
}

// All four corners are mapped before any vertex is added, so a corner that cannot be placed drops
// the whole quad and the list stays a multiple of four.
void FrameBuilder::EmitQuad(const ElementFrame& frame, const Mapper& map, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin,
                            glm::vec2 uvMax, const glm::vec4& color, glm::vec2 fill, DrawList& out) {
    // This table and the two below go round the corners in the same order, so index k means one
    // corner in all three.
    const glm::vec2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    const glm::vec2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    const glm::vec2 locals[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glm::vec2 px[4];
    for (int k = 0; k < 4; ++k)
        if (!map(frame, corners[k], px[k])) return;
    for (int k = 0; k < 4; ++k) out.ui.push_back({px[k], uvs[k], color, locals[k], fill});
}

} // namespace br
