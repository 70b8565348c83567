#include "platform/debugimgui/ImGuiDebugGui.h"

#include "platform/input/Input.h"
#include "platform/render/SpriteAtlas.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace br {

namespace {
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Baked once; a style's size is drawn from the next larger bake, so text is only ever scaled
// down (a scaled-up bitmap font blurs). 64 covers a 0.025 × height font on a 2,400-pixel phone.
constexpr float kBakedSizes[] = {16.0f, 32.0f, 64.0f};
constexpr float kTextInset = 4.0f; ///< air between a widget's side and its text, pixels

ImVec2 V(glm::vec2 v) { return {v.x, v.y}; }
ImU32 Color(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// The plain look, when a style has no background picture. The same tones as the renderer's own
// overlay, so the two backends are told apart only by their text.
const glm::vec4 kAreaBack{0.08f, 0.08f, 0.1f, 0.85f};
const glm::vec4 kButtonBack{0.25f, 0.28f, 0.35f, 0.95f};
const glm::vec4 kButtonHover{0.33f, 0.37f, 0.46f, 0.95f};
const glm::vec4 kButtonHeld{0.17f, 0.19f, 0.25f, 0.95f};

/// Text of a size, measured as the renderer's overlay measures it (descent to ascent).
float TextPixels(float fontSize) { return fontSize * 1.2f; }
/// The line step DebugGui lays out with.
float LineStep(float fontSize) { return std::round(fontSize * 1.25f); }
} // namespace

ImGuiDebugGui::ImGuiDebugGui(World& world, const Input* input) : DebugGui(world, input), world_(world) {}

ImGuiDebugGui::~ImGuiDebugGui() { Shutdown(); }

bool ImGuiDebugGui::Init(const char* glslVersion, std::string& error, const std::string& fontPath) {
    if (context_) return true;
    fontPath_ = fontPath.empty() ? kDefaultFont : fontPath;
    std::error_code ec;
    // ImGui asserts on a font file it cannot open; say so instead.
    if (!std::filesystem::is_regular_file(fontPath_, ec)) {
        error = "overlay font not found: " + fontPath_;
        return false;
    }
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing of the overlay is worth remembering between runs
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    for (float size : kBakedSizes) {
        ImFont* font = io.Fonts->AddFontFromFileTTF(fontPath_.c_str(), size);
        if (!font) {
            error = "overlay font could not be read: " + fontPath_;
            Shutdown();
            ImGui::SetCurrentContext(previous);
            return false;
        }
        fonts_.push_back(font);
    }
    glReady_ = ImGui_ImplOpenGL3_Init(glslVersion ? glslVersion : "#version 300 es");
    if (!glReady_ || !ImGui_ImplOpenGL3_CreateDeviceObjects()) {
        error = "overlay: ImGui's OpenGL objects could not be made in this context";
        Shutdown();
        ImGui::SetCurrentContext(previous);
        return false;
    }
    sprites_ = std::make_unique<SpriteAtlas>(fontPath_);
    glGenTextures(1, &spriteTexture_);
    glBindTexture(GL_TEXTURE_2D, spriteTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SpriteAtlas::kSize, SpriteAtlas::kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprites_->pixels());
    glBindTexture(GL_TEXTURE_2D, 0);
    sprites_->MarkUploaded();
    return true;
}

void ImGuiDebugGui::Shutdown() {
    if (!context_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    if (frameOpen_) ImGui::EndFrame();
    frameOpen_ = false;
    if (glReady_) ImGui_ImplOpenGL3_Shutdown();
    glReady_ = false;
    if (spriteTexture_) glDeleteTextures(1, &spriteTexture_);
    spriteTexture_ = 0;
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
    context_ = nullptr;
    fonts_.clear();
    sprites_.reset();
}

GuiPointer ImGuiDebugGui::PointerFrom(const Input& input) {
    const glm::vec2 p = input.pointerPosition();
    return {{p.x, input.screenSize().y - p.y}, input.pointerHeld(), input.pointerDown(), input.pointerUp()};
}

void ImGuiDebugGui::FeedPointer(const GuiPointer& p) {
    // Only edges are queued; a frame without one repeats the held state once the queue is empty.
    if (p.down && p.up) {
        // Both edges since the last frame: held now means it came up and went down again.
        if (p.held) buttonStates_.insert(buttonStates_.end(), {false, true});
        else buttonStates_.insert(buttonStates_.end(), {true, false});
    } else if (p.down || p.up) {
        buttonStates_.push_back(p.held);
    } else if (buttonStates_.empty()) {
        buttonStates_.push_back(p.held);
    }
    // A long run of quick taps must not leave the overlay lagging: keep the last few edges.
    while (buttonStates_.size() > 4) buttonStates_.pop_front();
}

void ImGuiDebugGui::NewFrame(glm::ivec2 framebufferSize, const GuiPointer& pointer) {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    if (frameOpen_) ImGui::EndFrame(); // a frame that was never rendered
    ImGuiIO& io = ImGui::GetIO();
    const glm::vec2 fb = glm::max(glm::vec2(framebufferSize), glm::vec2(1.0f));
    // Widgets are laid out in the overlay's screen pixels; the framebuffer may be denser (HiDPI).
    const glm::vec2 screen = screenSize().x > 0.0f && screenSize().y > 0.0f ? screenSize() : fb;
    io.DisplaySize = V(screen);
    io.DisplayFramebufferScale = V(fb / screen);
    io.DeltaTime = std::max(world_.time().unscaledDeltaTime, 1.0f / 1000.0f);
    FeedPointer(pointer);
    io.MouseDown[0] = buttonStates_.front();
    buttonStates_.pop_front();
    io.MousePos = pointer.position.x >= 0.0f ? V(pointer.position) : ImVec2(-FLT_MAX, -FLT_MAX);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    frameOpen_ = true;
}

void ImGuiDebugGui::Present(const std::vector<GuiWidget>&) {
    // Nothing to do yet: the frame is drawn by Render, after the scene, from lastFrame().
}

ImFont* ImGuiDebugGui::FontFor(float pixelHeight) const {
    for (ImFont* f : fonts_)
        if (f->FontSize >= pixelHeight) return f;
    return fonts_.back();
}

bool ImGuiDebugGui::DrawBackground(const GuiWidget& w, const glm::vec4& tint) {
    const Sprite* sprite = w.style.background.get();
    if (!sprite) return false;
    const AtlasRect* uv = sprites_->SpriteRect(*sprite);
    if (!uv) return false; // the atlas is full: the plain look
    // The atlas counts rows bottom-up, ImGui top-down: the rectangle's top-left takes the top of
    // the sprite's texels.
    ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(spriteTexture_)),
                                         ImVec2(w.rect.x, w.rect.y),
                                         ImVec2(w.rect.x + w.rect.width, w.rect.y + w.rect.height),
                                         ImVec2(uv->uvMin.x, uv->uvMax.y), ImVec2(uv->uvMax.x, uv->uvMin.y), Color(tint));
    return true;
}

void ImGuiDebugGui::DrawText(const GuiWidget& w) {
    if (w.text.empty()) return;
    const float pixels = TextPixels(w.style.fontSize);
    const float step = LineStep(w.style.fontSize);
    ImFont* font = FontFor(pixels);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const auto align = static_cast<int>(w.style.alignment);
    const int column = align % 3; // left, centre, right
    const int row = align / 3;    // top, middle, bottom
    const float lines = static_cast<float>(1 + std::count(w.text.begin(), w.text.end(), '\n'));
    const float block = (lines - 1.0f) * step + pixels;
    float y = w.rect.y;
    if (row == 1) y += (w.rect.height - block) * 0.5f;
    else if (row == 2) y += w.rect.height - block;
    const ImU32 color = Color(w.style.textColor);
    const ImVec4 clip(w.rect.x, w.rect.y, w.rect.x + w.rect.width, w.rect.y + w.rect.height);
    const char* begin = w.text.c_str();
    const char* const end = begin + w.text.size();
    while (begin <= end) {
        const char* lineEnd = std::find(begin, end, '\n');
        if (lineEnd > begin) {
            const float width = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, begin, lineEnd).x;
            const float room = w.rect.width - 2.0f * kTextInset;
            float x = w.rect.x + kTextInset;
            if (column == 1) x += (room - width) * 0.5f;
            else if (column == 2) x += room - width;
            draw->AddText(font, pixels, ImVec2(std::round(x), std::round(y)), color, begin, lineEnd, 0.0f, &clip);
        }
        y += step;
        begin = lineEnd + 1;
    }
}

void ImGuiDebugGui::DrawWidget(const GuiWidget& w) {
    const ImVec2 min(w.rect.x, w.rect.y);
    const ImVec2 max(w.rect.x + w.rect.width, w.rect.y + w.rect.height);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    switch (w.kind) {
    case GuiWidget::Kind::Area:
        if (!DrawBackground(w, glm::vec4(1.0f))) draw->AddRectFilled(min, max, Color(kAreaBack));
        break;
    case GuiWidget::Kind::Label:
        break;
    case GuiWidget::Kind::Button: {
        if (w.rect.width <= 0.0f || w.rect.height <= 0.0f) return; // ImGui takes no zero-sized item
        // Keyed by the overlay's id ("Close#0"), which stays the same from frame to frame while
        // the label's text may carry ImGui's own "##" markers.
        ImGui::PushID(static_cast<int>(std::hash<std::string>{}(w.id) & 0x7fffffffu));
        ImGui::SetCursorScreenPos(min);
        const bool clicked = ImGui::InvisibleButton("button", ImVec2(w.rect.width, w.rect.height));
        const bool held = ImGui::IsItemActive();
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        const glm::vec4 tint = held ? glm::vec4(0.75f, 0.75f, 0.75f, 1.0f) : glm::vec4(1.0f);
        if (!DrawBackground(w, tint))
            draw->AddRectFilled(min, max, Color(held ? kButtonHeld : hovered ? kButtonHover : kButtonBack));
        if (clicked) QueuePress(w.id);
        break;
    }
    }
    DrawText(w);
}

void ImGuiDebugGui::UploadAtlas() {
    const int begin = sprites_->dirtyRowBegin(), end = sprites_->dirtyRowEnd();
    if (end <= begin) return;
    // The scene's renderer may count on its texture still being bound.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, spriteTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const std::size_t offset = static_cast<std::size_t>(begin) * SpriteAtlas::kSize * 4;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, begin, SpriteAtlas::kSize, end - begin, GL_RGBA, GL_UNSIGNED_BYTE,
                    sprites_->pixels() + offset);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    sprites_->MarkUploaded();
}

void ImGuiDebugGui::Render() {
    if (!context_ || !frameOpen_) return;
    ImGui::SetCurrentContext(context_);
    frameOpen_ = false;
    const std::vector<GuiWidget>& widgets = lastFrame();
    if (!widgets.empty()) {
        // One transparent window over the whole screen holds every widget at its laid-out place.
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                           ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                                           ImGuiWindowFlags_NoScrollWithMouse;
        ImGui::Begin("##developer overlay", nullptr, flags);
        for (const GuiWidget& w : widgets) DrawWidget(w);
        ImGui::End();
        ImGui::PopStyleVar(2);
    }
    ImGui::Render();
    UploadAtlas();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace br
