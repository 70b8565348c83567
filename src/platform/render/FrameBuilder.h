#pragma once
// Turns the world's active objects into a DrawList: walks the scene tree once from its roots
// (skipping inactive subtrees whole), composing world matrices on the way down, and resolves each
// renderer's property block against the scene's defaults. Interface trees are walked after, in
// their drawing order. Scratch storage is kept between frames.
#include "platform/camera/Camera.h"
#include "platform/core/Ref.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiTypes.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace br {

class BlobShadow;
class Canvas;
class GameObject;
class GeneratedMesh;
class ParticleSystem;
class Renderer;
class RenderSettings;
class SkyMaterial;
class SpriteAtlas;
class TrailRenderer;
class World;
struct ElementFrame;
struct GuiWidget;

/// Interned ids of every shader property the game writes.
struct ShaderProperties {
    int tint, fogColor, shadowColor, fresnelColor, shadowCutoff, fresnelCutoff;
    int flash, flashColor, innerOutlineColor, outerOutlineColor, innerThickness, outerThickness;
    int alpha, baseColor;
    static const ShaderProperties& Get();
};

/// The render layer of effects. Its meshes are signals (a ground telegraph, a summoning circle):
/// they keep their authored colours whatever the round's light, fog and tint.
inline constexpr int kEffectsLayer = 1;

/// Render layers whose objects get outlines: inner only, or inner and outer.
inline constexpr int kInnerOutlineLayer = 8;
inline constexpr int kOuterOutlineLayer = 13;

class FrameBuilder {
public:
    explicit FrameBuilder(SpriteAtlas& atlas);

    /// Fills `out` for a `viewport` of pixels. The main camera is the first active camera with a
    /// camera brain beside it, else the first active camera; its viewport is set to `viewport`.
    /// Without a camera only screen-space interface is drawn. The sky is the scene's sky material,
    /// else the lighting's default.
    void Build(World& world, const Lighting& settings, glm::ivec2 viewport, DrawList& out);

    /// Appends a developer overlay's laid-out widgets on top of everything built so far.
    void AddOverlay(const std::vector<GuiWidget>& widgets, DrawList& out);

    Camera* mainCamera() const { return camera_.get(); }

private:
    struct Mapper;
    /// The sky's colours, and its sun and fog where it sets them.
    static void ApplySky(const SkyMaterial& sky, DrawList& out);
    void Visit(GameObject& object, const glm::mat4& parentToWorld, bool insideCanvas, DrawList& out);
    void AddRenderer(const Renderer& r, const glm::mat4& model, int layer, MeshKind kind, const GeneratedMesh* generated,
                     DrawList& out);
    void AddBlobShadow(const BlobShadow& blob, const glm::vec3& origin);
    void AddParticles(const ParticleSystem& system, const glm::vec4& tint, float softness, bool additive, DrawList& out);
    void AddTrail(const TrailRenderer& trail, const glm::vec3& head, DrawList& out);
    void AddCanvas(const Canvas& canvas, DrawList& out);
    void VisitElement(const GameObject& element, const ElementFrame& frame, float alpha, const Mapper& map, DrawList& out);
    void EmitText(const ElementFrame& frame, const Mapper& map, const std::string& text, float lineHeight,
                  TextAlignment alignment, const glm::vec4& color, DrawList& out);
    void EmitQuad(const ElementFrame& frame, const Mapper& map, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin,
                  glm::vec2 uvMax, const glm::vec4& color, glm::vec2 fill, DrawList& out);
    void FindCamera(World& world);

    SpriteAtlas& atlas_;
    const Lighting* settings_ = nullptr;
    const RenderSettings* scene_ = nullptr; ///< the scene's sky, once the world has one
    Ref<Camera> camera_;
    glm::vec3 cameraRight_{1, 0, 0}, cameraUp_{0, 1, 0}, cameraPos_{0.0f};
    glm::vec2 screen_{1.0f};
    double now_ = 0.0;
    std::vector<GameObject*> roots_;
    std::vector<const Canvas*> canvases_;
    std::vector<Camera*> cameras_; ///< scratch while no camera is known
    std::vector<FxVertex> shadows_; ///< this frame's blob shadows, four vertices each
    glm::vec4 fogFallback_{0.0f};   ///< this frame's fog for renderers whose block sets none
    float fogStart_ = 0.0f, fogEnd_ = 1.0f;
};

} // namespace br
