/*
 * Draws a finished DrawList with OpenGL, on desktop or ES. Init must succeed first: it builds the
 * programs, the fixed shapes, the quad arrays and an empty atlas texture, and until then Draw does
 * nothing. Draw then clears, copies changed atlas rows, uploads the frame's mesh instances in one
 * block, and draws the mesh passes, the sky before the transparent one, the effects and last the
 * interface. The upload and the mesh passes must walk the groups in the same order, since a
 * running index is all that ties a group to its instances. Effects and interface share one index
 * buffer of quads.
 */
#include "platform/render/GlRenderer.h"

#include "platform/render/internal/Shaders.h"
#include "platform/render/SpriteAtlas.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <cstring>

namespace br {

namespace {

// With a buffer bound, GL reads the pointer arguments of attribute calls as byte offsets into that
// buffer, hence the cast.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

/// A float vertex attribute read from the bound buffer, `offset` bytes into each vertex.
void FloatAttribute(GLuint index, GLint components, GLsizei stride, std::size_t offset) {
    // Both the enable flag and the pointer are stored in the bound vertex array, and the pointer
    // also captures the buffer bound to GL_ARRAY_BUFFER at this moment. Bind both before calling.
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride, Offset(offset));
}

// Compiles the prelude and the body as one source, so the body can rely on whatever the prelude
// declares. On success the caller owns the shader in `out`; on failure the shader is deleted,
// `out` is untouched and `error` holds the stage and the log.
bool Compile(GLenum type, bool gles, const char* body, GLuint& out, std::string& error) {
    const GLuint s = glCreateShader(type);
    const char* parts[2] = {shaders::Prelude(gles), body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return false;
    }
    out = s;
    return true;
}

/// Grows a dynamic buffer to hold `bytes` (with headroom) and fills its start.
void Upload(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // Half as much again is reserved so that a slowly growing frame does not reallocate each
        // time: 1000 bytes reserve 1500, and a later 1200 fit without a new store. The buffer
        // keeps its name, so vertex arrays that point at it stay valid.
        capacity = bytes + bytes / 2;
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

} // namespace

GlRenderer::GlRenderer() = default;

// The context that Init ran on must still be current, since these names mean nothing outside it.
GlRenderer::~GlRenderer() {
    if (!ready_) return;
    for (Program* p : {&mesh_, &outline_, &sky_, &fx_, &ui_}) glDeleteProgram(p->id);
    for (Mesh& m : meshes_) DeleteMesh(m);
    for (auto& [serial, m] : generated_) DeleteMesh(m);
    const GLuint buffers[] = {instanceVbo_, fxVbo_, uiVbo_, quadIbo_};
    glDeleteBuffers(4, buffers);
    const GLuint vaos[] = {fxVao_, uiVao_, emptyVao_};
    glDeleteVertexArrays(3, vaos);
    glDeleteTextures(1, &atlasTexture_);
}

// Compiles and links one program, then looks up the uniforms of all programs by name. A program
// that lacks one gets -1, which GL ignores when set, so a single Program struct serves every
// shader pair.
bool GlRenderer::Build(Program& p, const char* vs, const char* fs, std::string& error) {
    GLuint v = 0, f = 0;
    if (!Compile(GL_VERTEX_SHADER, gles_, vs, v, error)) return false;
    if (!Compile(GL_FRAGMENT_SHADER, gles_, fs, f, error)) {
        // The vertex shader has already compiled and belongs to no program yet, so it has to be
        // freed here.
        glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // Attached shaders are only flagged here; GL frees them once the program itself goes.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        return false;
    }
    p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
    p.lightDirection = glGetUniformLocation(p.id, "uLightDirection");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.cameraPosition = glGetUniformLocation(p.id, "uCameraPosition");
    p.fogRange = glGetUniformLocation(p.id, "uFogRange");
    p.inverseViewProjection = glGetUniformLocation(p.id, "uInverseViewProjection");
    p.top = glGetUniformLocation(p.id, "uTop");
    p.horizon = glGetUniformLocation(p.id, "uHorizon");
    p.bottom = glGetUniformLocation(p.id, "uBottom");
    p.exponent = glGetUniformLocation(p.id, "uExponent");
    p.screen = glGetUniformLocation(p.id, "uScreen");
    p.atlas = glGetUniformLocation(p.id, "uAtlas");
    return true;
}

// Sets up everything Draw needs and returns false with a message in `error` at the first step that
// fails. The context must be current.
bool GlRenderer::Init(std::string& error) {
    // Set before any shader is compiled, because Compile picks the prelude by it.
    gles_ = !epoxy_is_desktop_gl();
    // Epoxy gives the version as ten times the major number plus the minor, so ES 3.0 reads as 30.
    if (epoxy_gl_version() < 30) {
        error = "OpenGL 3.3 or OpenGL ES 3.0 is needed, the context offers " + std::to_string(epoxy_gl_version());
        return false;
    }
    if (!BuildPrograms(error)) return false;
    UploadMeshes();
    MakeQuadArrays();
    MakeAtlasTexture();
    // GL keeps an error flagged until it is read, so one check here covers the set-up calls above.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    ready_ = true;
    return true;
}

// Stops at the first program that fails, so `error` keeps that program's message.
bool GlRenderer::BuildPrograms(std::string& error) {
    return Build(mesh_, shaders::kMeshVertex, shaders::kMeshFragment, error) &&
           Build(outline_, shaders::kOutlineVertex, shaders::kOutlineFragment, error) &&
           Build(sky_, shaders::kSkyVertex, shaders::kSkyFragment, error) &&
           Build(fx_, shaders::kFxVertex, shaders::kFxFragment, error) &&
           Build(ui_, shaders::kUiVertex, shaders::kUiFragment, error);
}

void GlRenderer::UploadMeshes() {
    glGenBuffers(1, &instanceVbo_);
    // Each shape is stored at the index of its MeshKind value; DrawMeshPasses uses the same index
    // for the instance groups.
    for (int k = 0; k < kMeshKindCount; ++k) meshes_[k] = MakeMesh(BuildMesh(static_cast<MeshKind>(k)));
}

// Uploads a mesh into buffers of its own and records its layout in a vertex array. Indices are 16
// bits wide, matching the GL_UNSIGNED_SHORT in DrawMeshGroup, so a mesh can address at most 65536
// vertices. The caller owns the result and frees it with DeleteMesh.
GlRenderer::Mesh GlRenderer::MakeMesh(const MeshData& data) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array's state, so this must happen while
    // `m.vao` is bound; drawing later needs only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    FloatAttribute(0, 3, stride, offsetof(MeshVertex, position));
    FloatAttribute(1, 3, stride, offsetof(MeshVertex, normal));
    FloatAttribute(2, 3, stride, offsetof(MeshVertex, hullNormal));
    FloatAttribute(14, 4, stride, offsetof(MeshVertex, color));
    // The per-instance attributes: DrawMeshGroup points them at the group it draws.
    for (GLuint a = 3; a <= 13; ++a) {
        // Locations 3 to 6 take the four columns of the model matrix and 7 to 13 the seven other
        // vectors. A divisor of 1 moves them on once per instance rather than per vertex.
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    m.indexCount = static_cast<int>(data.indices.size());
    // Unbound so that a later index buffer bind cannot change this mesh's array.
    glBindVertexArray(0);
    return m;
}

void GlRenderer::DeleteMesh(Mesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    // Zeroes the names. GL ignores deletion of name 0, so a second call on the same mesh does
    // nothing.
    m = {};
}

// Uploads a generated mesh the first time its serial is seen and reuses it afterwards. Changed
// vertices under a known serial are not noticed: new geometry needs a new serial. Each call also
// stamps the current frame, which keeps the mesh from DropUnseenMeshes.
const GlRenderer::Mesh& GlRenderer::GeneratedMeshFor(const GeneratedGroup& group) {
    auto [it, added] = generated_.try_emplace(group.serial);
    if (added) it->second = MakeMesh(*group.mesh);
    it->second.lastFrame = frame_;
    return it->second;
}

void GlRenderer::DropUnseenMeshes() {
    // A level's road and ground stay drawn while it runs; a mesh unseen for a few seconds belongs
    // to a scene that has gone (or a generator that rebuilt its mesh).
    constexpr std::uint64_t kKeepFrames = 300;
    for (auto it = generated_.begin(); it != generated_.end();) {
        // A mesh last drawn in frame 100 survives frame 400 (a difference of 300) and goes in
        // frame 401. If it is drawn again later, GeneratedMeshFor uploads it anew.
        if (frame_ - it->second.lastFrame > kKeepFrames) {
            DeleteMesh(it->second);
            it = generated_.erase(it);
        } else {
            ++it;
        }
    }
}

// Records the two quad layouts, effects and interface, each with its own vertex buffer but both
// with the same index buffer. The attribute numbers must match the inputs of the shaders.
void GlRenderer::MakeQuadArrays() {
    glGenVertexArrays(1, &fxVao_);
    glGenBuffers(1, &fxVbo_);
    glGenBuffers(1, &quadIbo_);
    glBindVertexArray(fxVao_);
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    {
        const auto stride = static_cast<GLsizei>(sizeof(FxVertex));
        FloatAttribute(0, 3, stride, offsetof(FxVertex, position));
        FloatAttribute(1, 2, stride, offsetof(FxVertex, uv));
        FloatAttribute(2, 4, stride, offsetof(FxVertex, color));
        FloatAttribute(3, 1, stride, offsetof(FxVertex, softness));
    }
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    {
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        FloatAttribute(0, 2, stride, offsetof(UiVertex, position));
        FloatAttribute(1, 2, stride, offsetof(UiVertex, uv));
        FloatAttribute(2, 4, stride, offsetof(UiVertex, color));
        FloatAttribute(3, 2, stride, offsetof(UiVertex, local));
        FloatAttribute(4, 2, stride, offsetof(UiVertex, fill));
    }
    glGenVertexArrays(1, &emptyVao_); // the sky's one triangle makes its corners in the shader
    glBindVertexArray(0);
    // Fills the index buffer the two arrays already refer to. Its first size covers 1024 quads,
    // which is 4096 vertices and 6144 indices.
    EnsureQuadIndices(1024);
}

void GlRenderer::MakeAtlasTexture() {
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // A null pointer reserves the storage without filling it; UploadAtlas copies the rows in
    // later.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SpriteAtlas::kSize, SpriteAtlas::kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps. Only level 0 exists here, so without this line
    // the texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Makes sure the shared index buffer covers at least `quads` quads, growing by doubling: a request
// for 1500 on a capacity of 1024 gives 2048. It leaves no vertex array bound, so callers bind
// theirs afterwards.
void GlRenderer::EnsureQuadIndices(std::size_t quads) {
    if (quads <= quadCapacity_) return;
    std::size_t n = quadCapacity_ ? quadCapacity_ : 1024;
    while (n < quads) n *= 2;
    quadIndices_.resize(n * 6);
    for (std::size_t q = 0; q < n; ++q) {
        const auto v = static_cast<std::uint32_t>(q * 4);
        // Two triangles over four corners given in order round the quad: quad 1 starts at vertex 4
        // and gets 4, 5, 6 and 4, 6, 7.
        const std::uint32_t idx[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::memcpy(&quadIndices_[q * 6], idx, sizeof idx);
    }
    // The index buffer is shared by the effect and interface arrays.
    glBindVertexArray(0);
    // With a vertex array still bound, this would replace that array's own index buffer, which is
    // why it is unbound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices_.size() * sizeof(std::uint32_t)),
                 quadIndices_.data(), GL_STATIC_DRAW);
    quadCapacity_ = n;
}

// Copies only the rows from `begin` up to but not including `end`, at full width. For rows 10 to
// 14 that is four rows, read from 10 * kSize * 4 bytes into the pixels, at four bytes a pixel.
void GlRenderer::UploadAtlas(SpriteAtlas& atlas) {
    const int begin = atlas.dirtyRowBegin(), end = atlas.dirtyRowEnd();
    if (begin == end) return;
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, begin, SpriteAtlas::kSize, end - begin, GL_RGBA, GL_UNSIGNED_BYTE,
                    atlas.pixels() + static_cast<std::size_t>(begin) * SpriteAtlas::kSize * 4);
    atlas.MarkUploaded();
}

// Draws `count` instances of one mesh, starting at `firstInstance` in the buffer UploadInstances
// filled. With batching off it calls itself once per instance, so `drawCalls_` then counts
// instances instead of groups.
void GlRenderer::DrawMeshGroup(const Mesh& m, std::size_t firstInstance, std::size_t count) {
    if (!batching_ && count > 1) {
        for (std::size_t i = 0; i < count; ++i) DrawMeshGroup(m, firstInstance + i, 1);
        return;
    }
    glBindVertexArray(m.vao);
    // The attribute pointers below capture this binding. It has to be set again each time, as
    // GeneratedMeshFor may just have left a mesh's vertex buffer bound.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // ES 3.0 has no base-instance draws: point the instance attributes at the group instead.
    const std::size_t base = firstInstance * sizeof(MeshInstance);
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(MeshInstance, model) + col * sizeof(glm::vec4)));
    // The order here decides the locations: the first field goes to 7, the last to 13. The
    // shaders' inputs and the enabled range in MakeMesh have to agree with it.
    const std::size_t fields[] = {offsetof(MeshInstance, base),    offsetof(MeshInstance, tint),
                                  offsetof(MeshInstance, shadow),  offsetof(MeshInstance, fresnel),
                                  offsetof(MeshInstance, fog),     offsetof(MeshInstance, flashColor),
                                  offsetof(MeshInstance, params)};
    for (GLuint i = 0; i < 7; ++i) glVertexAttribPointer(7 + i, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + fields[i]));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
    ++drawCalls_;
}

// Draws one frame. Without a camera the meshes, sky and effects are skipped and the interface lies
// on the cleared background.
void GlRenderer::Draw(const DrawList& list, SpriteAtlas& atlas) {
    drawCalls_ = 0;
    if (!ready_) return;
    // Counted before any drawing, so meshes used in this frame are stamped with its number and
    // DropUnseenMeshes sees an age of 0 for them.
    ++frame_;
    BeginFrame(list, atlas);
    if (list.hasCamera) {
        const glm::mat4 viewProjection = list.projection * list.view;
        UploadInstances(list);
        DrawMeshPasses(list, viewProjection); // the sky between the opaque and the see-through passes
        DrawEffects(list, viewProjection);
    }
    DrawInterface(list);
    // The see-through passes leave depth writes off, and a depth clear has no effect while they
    // are off.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    DropUnseenMeshes();
}

void GlRenderer::BeginFrame(const DrawList& list, SpriteAtlas& atlas) {
    glViewport(0, 0, list.viewport.x, list.viewport.y);
    const glm::vec4 clear = list.sky.horizon;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // The depth clear below obeys the write mask, so writes must be on first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    UploadAtlas(atlas);
}

void GlRenderer::DrawSky(const DrawList& list, const glm::mat4& viewProjection) {
    // Drawn after the opaque meshes, on the far plane, only where none of them is: on a software
    // rasteriser a full-screen sky under the ground cost a fifth of the home scene's frame.
    glEnable(GL_DEPTH_TEST);
    // The depth buffer is cleared to the far plane, where the sky lies too. GL_LESS would reject
    // it everywhere; GL_LEQUAL lets it pass where no mesh has written.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_.id);
    glUniformMatrix4fv(sky_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProjection)));
    glUniform3fv(sky_.cameraPosition, 1, glm::value_ptr(list.cameraPosition));
    glUniform4fv(sky_.top, 1, glm::value_ptr(list.sky.top));
    glUniform4fv(sky_.horizon, 1, glm::value_ptr(list.sky.horizon));
    glUniform4fv(sky_.bottom, 1, glm::value_ptr(list.sky.bottom));
    glUniform1f(sky_.exponent, list.sky.exponent);
    // The core profile refuses to draw without a vertex array, even when no attribute is read.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
}

void GlRenderer::UploadInstances(const DrawList& list) {
    // Every mesh group of the frame in one upload, pass by pass: the shapes in kind order, then
    // the generated meshes of that pass (the order DrawMeshPasses walks them in).
    instances_.clear();
    for (std::size_t pass = 0; pass < list.meshes.size(); ++pass) {
        for (const auto& group : list.meshes[pass]) instances_.insert(instances_.end(), group.begin(), group.end());
        // Only the first `generatedCount` entries belong to this frame's list; DrawMeshPasses
        // stops at the same count.
        for (std::size_t g = 0; g < list.generatedCount; ++g) {
            const GeneratedGroup& group = list.generated[g];
            if (static_cast<std::size_t>(group.pass) == pass)
                instances_.insert(instances_.end(), group.instances.begin(), group.instances.end());
        }
    }
    Upload(GL_ARRAY_BUFFER, instanceVbo_, instanceCapacity_, instances_.data(), instances_.size() * sizeof(MeshInstance));
}

void GlRenderer::DrawMeshPasses(const DrawList& list, const glm::mat4& viewProjection) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    // Our meshes wind counter-clockwise seen from outside in a left-handed world; the view
    // matrix mirrors Z, so on screen their fronts are clockwise.
    glFrontFace(GL_CW);
    // Moves on by the size of each group drawn and is not reset between passes. With shape groups
    // of 3 and 2 and a generated group of 4, they start at 0, 3 and 5, and the next pass starts at
    // 9. Skipped empty groups add nothing in either walk.
    std::size_t first = 0; // where the pass's groups start in the uploaded instances
    for (std::size_t pass = 0; pass < static_cast<std::size_t>(MeshPass::Count); ++pass) {
        if (static_cast<MeshPass>(pass) == MeshPass::Transparent) {
            // What is seen through lies over the sky as over anything else.
            DrawSky(list, viewProjection);
            // DrawSky changed the depth test and turned culling off; both are put back for the
            // transparent meshes.
            glDepthFunc(GL_LESS);
            glEnable(GL_CULL_FACE);
        }
        // Chosen anew for each pass, since the outline pass and the sky switch to programs of
        // their own.
        UseMeshProgram(static_cast<MeshPass>(pass), list, viewProjection);
        SetPassState(static_cast<MeshPass>(pass));
        for (int k = 0; k < kMeshKindCount; ++k) {
            const auto& group = list.meshes[pass][static_cast<std::size_t>(k)];
            if (group.empty()) continue;
            // Flat shapes are seen from both sides.
            const bool flat = k == static_cast<int>(MeshKind::Plane) || k == static_cast<int>(MeshKind::Quad);
            if (flat) glDisable(GL_CULL_FACE);
            DrawMeshGroup(meshes_[k], first, group.size());
            // Culling goes back on at once, as the closed shapes and generated meshes that follow
            // count on it.
            if (flat) glEnable(GL_CULL_FACE);
            first += group.size();
        }
        for (std::size_t g = 0; g < list.generatedCount; ++g) {
            const GeneratedGroup& group = list.generated[g];
            if (static_cast<std::size_t>(group.pass) != pass || group.instances.empty()) continue;
            DrawMeshGroup(GeneratedMeshFor(group), first, group.instances.size());
            first += group.instances.size();
        }
    }
}

void GlRenderer::UseMeshProgram(MeshPass pass, const DrawList& list, const glm::mat4& viewProjection) {
    const Program& p = pass == MeshPass::Outline ? outline_ : mesh_;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The outline program is given the matrix alone; light, camera and fog go to the mesh program.
    if (&p == &mesh_) {
        glUniform3fv(p.lightDirection, 1, glm::value_ptr(list.lightDirection));
        glUniform4fv(p.lightColor, 1, glm::value_ptr(list.lightColor));
        glUniform3fv(p.cameraPosition, 1, glm::value_ptr(list.cameraPosition));
        glUniform2f(p.fogRange, list.fogStart, list.fogEnd);
    }
}

// Sets culling side, depth writes and blending in every branch, so no pass depends on what the one
// before it left behind.
void GlRenderer::SetPassState(MeshPass pass) {
    if (pass == MeshPass::Outline) {
        glCullFace(GL_FRONT); // the inside of the grown hull is what shows round the edge
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    } else if (pass == MeshPass::Transparent) {
        glCullFace(GL_BACK);
        // See-through meshes are still tested against the opaque ones but do not write depth, so
        // they cannot hide others drawn after them.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glCullFace(GL_BACK);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

// Draws the blended quads, then the additive ones. Depth testing is still on from DrawMeshPasses,
// so meshes hide effects behind them, while writes are off so effects do not cut into each other.
void GlRenderer::DrawEffects(const DrawList& list, const glm::mat4& viewProjection) {
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glUseProgram(fx_.id);
    glUniformMatrix4fv(fx_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    for (int additive = 0; additive < 2; ++additive) {
        const auto& verts = additive ? list.fxAdditive : list.fxAlpha;
        if (verts.empty()) continue;
        // Additive quads keep the full colour beneath and add to it; the others cover it by their
        // alpha.
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // Must come before the array is bound, because growing the indices unbinds it.
        EnsureQuadIndices(verts.size() / 4);
        glBindVertexArray(fxVao_);
        // Both rounds reuse the same buffer. GL runs commands in order, so the first draw still
        // sees its own vertices.
        Upload(GL_ARRAY_BUFFER, fxVbo_, fxCapacity_, verts.data(), verts.size() * sizeof(FxVertex));
        // Four vertices make six indices: 40 vertices are 10 quads and 60 indices.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(verts.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
}

// Draws the whole interface in one call. With no depth test the order in the list decides: later
// quads lie over earlier ones.
void GlRenderer::DrawInterface(const DrawList& list) {
    if (list.ui.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_.id);
    glUniform2f(ui_.screen, static_cast<float>(list.viewport.x), static_cast<float>(list.viewport.y));
    // The sampler takes the number of a texture unit, not a texture name; 0 matches GL_TEXTURE0
    // below.
    glUniform1i(ui_.atlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    EnsureQuadIndices(list.ui.size() / 4);
    glBindVertexArray(uiVao_);
    Upload(GL_ARRAY_BUFFER, uiVbo_, uiCapacity_, list.ui.data(), list.ui.size() * sizeof(UiVertex));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(list.ui.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

// Reads the bound framebuffer into tightly packed RGBA, top row first. `rgba` is resized and
// overwritten.
void GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    std::vector<std::uint8_t> rows(rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: with a height of 3, output
    // row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<std::size_t>(y) * stride], &rows[static_cast<std::size_t>(height - 1 - y) * stride],
                    stride);
}

} // namespace br
