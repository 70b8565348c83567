#include "ui/Cheater.h"

#include "platform/input/Input.h"
#include "platform/ui/Sprite.h"
#include "ui/DeveloperEvents.h"
#include "ui/PauseMenuController.h"
#include "ui/TransitionController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace br::game {

namespace {
// Light enough to read at 4.5:1 on the dark panel behind the areas.
constexpr glm::vec4 kLabelRed{1.0f, 0.45f, 0.45f, 1.0f};
constexpr glm::vec4 kFpsBlue{0.45f, 0.65f, 1.0f, 1.0f};
// The overlay's sizes follow the screen's height, which leaves a small landscape window (640 x
// 360) with six-pixel text and a phone in portrait with a column too narrow for the frame-time
// line. So no text is smaller than this, and no area narrower than half the screen's short side.
constexpr float kMinFontSize = 12.0f; ///< pixels
constexpr float kMinAreaShare = 0.5f; ///< of the screen's shorter side
float FontSize(float share, float screenHeight) { return std::max(share * screenHeight, kMinFontSize); }
} // namespace

void Cheater::Describe(TypeBuilder<Cheater>& t) {
    t.Field("visible", &Cheater::visible);
    t.Field("minLevelIndex", &Cheater::minLevelIndex).Range(0, 1000);
    t.Field("maxLevelIndex", &Cheater::maxLevelIndex).Range(0, 1000);
    t.Field("tapCount", &Cheater::tapCount).Range(1, 1000);
    t.Field("maxTapDelay", &Cheater::maxTapDelay).Range(0, 60);
    t.Field("frameCount", &Cheater::frameCount).Range(1, 1000);
    t.Field("labelBackground", &Cheater::labelBackground);
    t.Field("inputBlocker", &Cheater::inputBlocker);
}

void Cheater::OnStart() {
    input_ = world().service<Input>();
    events_ = world().service<DeveloperEvents>();
    selector = minLevelIndex;
    FollowScreen();
    // Tied to this component: a scene load that destroys it drops the subscription.
    if (auto* gui = world().service<DebugGui>()) gui->Draw.Subscribe(this, &Cheater::OnDraw);
}

void Cheater::FollowScreen() {
    const glm::vec2 screen = input_ ? input_->screenSize() : glm::vec2(0.0f);
    if (screen == screen_) return;
    screen_ = screen;
    xMargin = 0.8f * screen.x;
    yMargin = 0.2f * screen.y;
    const float H = screen.y;
    buttonStlye = GuiStyle::Button();
    buttonStlye.fontSize = FontSize(0.025f, H);
    labelStyle = GuiStyle::Label();
    labelStyle.fontSize = FontSize(0.025f, H);
    labelStyle.alignment = TextAlignment::Center;
    labelStyle.textColor = kLabelRed;
    fpsLabelStyle = GuiStyle::Label();
    fpsLabelStyle.fontSize = FontSize(0.0175f, H);
    fpsLabelStyle.alignment = TextAlignment::Center;
    fpsLabelStyle.textColor = kFpsBlue;
    areaStyle = GuiStyle::Area();
    areaStyle.background = labelBackground;
}

void Cheater::OnUpdate() {
    FollowScreen();
    if (!visible) CountCornerTap();
    ShowBlocker();
    MeasureFrame();
}

void Cheater::ShowBlocker() {
    // Followed here rather than where `visible` changes: the field is public, and a press
    // answered in the drawing phase closes the overlay after this frame's input was routed.
    if (GameObject* blocker = inputBlocker.get(); blocker && blocker->activeSelf() != visible) blocker->SetActive(visible);
}

void Cheater::CountCornerTap() {
    tapTimeCounter += world().time().deltaTime;
    if (input_ && input_->pointerDown()) {
        const glm::vec2 p = input_->pointerPosition();
        if (p.x > xMargin && p.y < yMargin) {
            tapTimeCounter = 0.0f;
            if (++currentTapCount >= tapCount) {
                currentTapCount = 0;
                visible = true;
            }
        }
    }
    if (tapTimeCounter > maxTapDelay) currentTapCount = 0;
}

void Cheater::MeasureFrame() {
    if (++currentFrameCount > frameCount) {
        // A measurement of frames that took no time at all (a paused fixed-step run) says nothing.
        if (accumulatedTime > 0.0f) {
            fps = static_cast<float>(frameCount) / accumulatedTime;
            avgFrameTime = accumulatedTime / static_cast<float>(frameCount);
        }
        currentFrameCount = 0;
        accumulatedTime = 0.0f;
    } else {
        accumulatedTime += world().time().unscaledDeltaTime;
    }
}

std::string Cheater::FpsText() const {
    char text[48];
    std::snprintf(text, sizeof text, "FPS: %.2f", static_cast<double>(fps));
    return text;
}

std::string Cheater::FrameTimeText() const {
    char text[64];
    std::snprintf(text, sizeof text, "Avg. Frame Time (ms): %.3f", static_cast<double>(avgFrameTime) * 1000.0);
    return text;
}

void Cheater::OnDraw(DebugGui& gui) {
    if (!visible || !isActiveAndEnabled()) return;
    const glm::vec2 screen = gui.screenSize();
    const float W = screen.x, H = screen.y;
    const float w = std::max(0.3f * W, kMinAreaShare * std::min(W, H)), h = 0.6f * H;
    const float left = std::floor(W / 2.0f) - w / 2.0f;
    const GuiOptions row{0.0f, 0.1f * H};

    gui.BeginArea({left, std::floor(H / 2.0f) - h / 2.0f, w, h}, areaStyle);
    gui.Label("Go To: " + std::to_string(selector), labelStyle, row);
    gui.BeginHorizontal();
    if (gui.Button("+", buttonStlye, row) && selector < maxLevelIndex) ++selector;
    if (gui.Button("-", buttonStlye, row) && selector > minLevelIndex) --selector;
    gui.EndHorizontal();
    gui.Label("\n", labelStyle, row);
    const bool go = gui.Button("Go To Stage", buttonStlye, row);
    const bool close = gui.Button("Close", buttonStlye, row);
    gui.EndArea();

    gui.BeginArea({left, 0.05f * H, w, h / 5.0f}, areaStyle);
    gui.Label(FpsText(), fpsLabelStyle);
    gui.Label(FrameTimeText(), fpsLabelStyle);
    gui.EndArea();

    // Acted on after the frame's areas are closed: loading a scene from inside one is harmless,
    // but the overlay must not be left half drawn.
    if (go) GoToScene(selector);
    else if (close) Close();
}

void Cheater::GoToScene(int index) {
    visible = false;
    if (index < 0 || index >= world().sceneCount()) return;
    if (events_) events_->StageSelected.Raise(index, StageSource::Overlay);
    // As the pause menu's Home does: time and sound come back first, since the curtains run on
    // game time and the next scene would otherwise start silent.
    if (PauseMenuController* pause = PauseMenuController::instance(world()); pause && pause->paused)
        pause->OnPressResume();
    World* w = &world();
    auto load = [w, index] { w->LoadScene(index); };
    if (TransitionController* curtains = TransitionController::instance(world())) curtains->Close(load);
    else load();
}

} // namespace br::game
