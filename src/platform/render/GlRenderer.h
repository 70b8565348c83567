#pragma once
// Draws a DrawList with OpenGL 3.3 core or OpenGL ES 3.0 into the framebuffer bound when Draw is
// called (a window's, or an offscreen one). Needs a current context from construction to
// destruction.
//
// Draw order: opaque meshes, outline hulls, the sky (on the far plane, only where no mesh is: a
// full-screen sky under the ground costs a software rasteriser a fifth of a frame), transparent
// meshes, alpha-blended then additive effects, then the interface on top. Each non-empty mesh group is one instanced draw: every prop
// of one shape in one pass costs one call, generated meshes one call per mesh and pass.
#include "platform/render/DrawList.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace br {

class SpriteAtlas;

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the programs and uploads the meshes. False with a message when the context cannot.
    bool Init(std::string& error);
    bool gles() const { return gles_; }

    void Draw(const DrawList& list, SpriteAtlas& atlas);
    int lastDrawCalls() const { return drawCalls_; }

    /// Off, every instance is drawn by a call of its own: the same picture at the cost the
    /// batching saves (a developer's comparison; on by default).
    void SetBatching(bool on) { batching_ = on; }
    /// Generated meshes uploaded and kept (each dropped after a few seconds unseen).
    std::size_t generatedMeshesHeld() const { return generated_.size(); }

    /// The bound framebuffer's pixels, RGBA, top row first (as image files store them).
    void ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;

private:
    struct Program {
        unsigned id = 0;
        int viewProjection = -1, lightDirection = -1, lightColor = -1, cameraPosition = -1, fogRange = -1;
        int inverseViewProjection = -1, top = -1, horizon = -1, bottom = -1, exponent = -1, screen = -1, atlas = -1;
    };
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        std::uint64_t lastFrame = 0; ///< generated meshes: the frame that last drew it
    };
    // Init.
    bool Build(Program& p, const char* vs, const char* fs, std::string& error);
    bool BuildPrograms(std::string& error);
    void UploadMeshes();
    static Mesh MakeMesh(const MeshData& data);
    static void DeleteMesh(Mesh& m);
    const Mesh& GeneratedMeshFor(const GeneratedGroup& group);
    void DropUnseenMeshes();
    void MakeQuadArrays();
    void MakeAtlasTexture();
    void EnsureQuadIndices(std::size_t quads);

    // Draw, pass by pass.
    void BeginFrame(const DrawList& list, SpriteAtlas& atlas);
    void UploadAtlas(SpriteAtlas& atlas);
    void DrawSky(const DrawList& list, const glm::mat4& viewProjection);
    void UploadInstances(const DrawList& list);
    void DrawMeshPasses(const DrawList& list, const glm::mat4& viewProjection);
    void UseMeshProgram(MeshPass pass, const DrawList& list, const glm::mat4& viewProjection);
    static void SetPassState(MeshPass pass);
    void DrawMeshGroup(const Mesh& m, std::size_t firstInstance, std::size_t count);
    void DrawEffects(const DrawList& list, const glm::mat4& viewProjection);
    void DrawInterface(const DrawList& list);

    bool gles_ = false;
    bool ready_ = false;
    Program mesh_, outline_, sky_, fx_, ui_;
    Mesh meshes_[kMeshKindCount];
    std::unordered_map<std::uint64_t, Mesh> generated_; ///< by GeneratedMesh serial
    std::uint64_t frame_ = 0;
    bool batching_ = true;
    unsigned instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;
    unsigned fxVao_ = 0, fxVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, quadIbo_ = 0, emptyVao_ = 0;
    std::size_t fxCapacity_ = 0, uiCapacity_ = 0, quadCapacity_ = 0;
    unsigned atlasTexture_ = 0;
    std::vector<MeshInstance> instances_; ///< every group of the frame, concatenated
    std::vector<std::uint32_t> quadIndices_;
    int drawCalls_ = 0;
};

} // namespace br
