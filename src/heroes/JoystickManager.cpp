/*
 * Turns the pointer's down, held and up reports into inputData, taking one branch per update:
 * Press anchors initialMousePos and the base, Drag measures from that anchor, and Release puts
 * base, knob and arrow back to rest. The party's steering reads inputData and never writes it.
 * Drag relies on an earlier Press for its anchor and an up-to-date range.
 */
#include "heroes/JoystickManager.h"

#include "flow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UISystem.h"
#include "ui/PauseMenuController.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace br::game {

void JoystickManager::Describe(TypeBuilder<JoystickManager>& t) {
    t.Field("screenRestPosition", &JoystickManager::screenRestPosition);
    t.Field("screenRelativeStickRange", &JoystickManager::screenRelativeStickRange).Range(0.0, 1.0);
    t.Field("cradle", &JoystickManager::cradle);
    t.Field("stick", &JoystickManager::stick);
    t.Field("directionIndicator", &JoystickManager::directionIndicator);
}

// The services come first because MeasureRange and SetStickToRestPosition read the screen size
// through input_; without it the size counts as zero, and so do the range and the rest position.
void JoystickManager::OnCreate() {
    MonoSingleton<JoystickManager>::OnCreate();
    input_ = world().service<Input>();
    ui_ = world().service<UISystem>();
    tweens_ = world().service<TweenManager>();
    canvas = GetComponent<CanvasGroup>();
    if (CanvasGroup* c = canvas.get()) c->SetAlpha(0.0f);
    inputData.touchState = TouchState::NotTouching;
    MeasureRange();
    inputData.stickRelativeDelta = glm::vec3(0.0f);
    SetStickToRestPosition();
    if (GameObject* arrow = directionIndicator.get()) arrow->SetActive(false);
}

// Looked up here and not in OnCreate, when a singleton placed later in the scene may not have
// registered yet.
void JoystickManager::OnStart() {
    if (GameManager* gm = GameManager::instance(world())) gm->LevelStartedEvent.Subscribe(this, &JoystickManager::OnLevelStarted);
    if (PauseMenuController* pause = PauseMenuController::instance(world())) pause->PauseEvent.Subscribe(this, &JoystickManager::OnPause);
}

void JoystickManager::MeasureRange() {
    // The short side: the width of a phone held upright, the height of a desktop window, where a
    // range taken from the width would carry the knob far outside its ring.
    const glm::vec2 screen = screenSize();
    // With a fraction of 0.25, a 1080 x 2400 phone and a 1920 x 1080 window both give 270 pixels.
    absoluteStickRange = screenRelativeStickRange * std::min(screen.x, screen.y);
}

glm::vec2 JoystickManager::screenSize() const { return input_ ? input_->screenSize() : glm::vec2(0.0f); }

// Asking for the present state returns early, so a fade is not started twice.
void JoystickManager::ToggleState(bool state) {
    if (state == isActive) return;
    isActive = state;
    if (!state) {
        inputData.touchState = TouchState::NotTouching;
        inputData.stickRelativeDelta = glm::vec3(0.0f);
    }
    // The input is already cleared at this point, so a missing canvas or tween service costs only
    // the fade.
    CanvasGroup* group = canvas.get();
    if (!group || !tweens_) return;
    tweens_->Float(*group, &CanvasGroup::alpha, &CanvasGroup::SetAlpha, state ? 1.0f : 0.0f, kFadeSeconds);
}

void JoystickManager::OnPause(bool running) {
    if (CanvasGroup* group = canvas.get()) group->SetAlpha(running ? 1.0f : 0.0f);
}

// The default (0.5, 0.2) on a 1080 x 2400 screen puts the base at pixel (540, 480).
void JoystickManager::SetStickToRestPosition() {
    const glm::vec2 screen = screenSize();
    if (GameObject* base = cradle.get())
        base->transform().localPosition = {screenRestPosition.x * screen.x, screenRestPosition.y * screen.y, 0.0f};
}

// Dividing both axes by the width keeps distances in proportion, so y can pass 1 on an upright
// screen: 1200 / 1080 is about 1.11. A zero width gives zero and not a division by it.
glm::vec2 JoystickManager::GetScreenRelativeTouchPos(glm::vec2 v) const {
    const float width = screenSize().x;
    return width > 0.0f ? v / width : glm::vec2(0.0f);
}

void JoystickManager::OnUpdate() {
    const GameManager* gm = GameManager::instance(world());
    if (!isActive && !(gm && gm->isLevelActive)) return;
    // A press on a button is the interface's from down to up: for the joystick nothing happens.
    const bool ours = input_ && !(ui_ && ui_->pointerCapturedByUi());
    // Down is tested before held, so a frame that reports both still gives Started.
    if (ours && input_->pointerDown()) {
        Press(input_->pointerPosition());
    } else if (ours && input_->pointerHeld()) {
        Drag(input_->pointerPosition());
    } else if (ours && input_->pointerUp()) {
        Release();
    } else {
        // Also ends the single frame of Ended: the first update after a release with no new press
        // lands here.
        inputData.touchState = TouchState::NotTouching;
    }
}

void JoystickManager::Press(glm::vec2 position) {
    MeasureRange(); // the window may have been resized since the last touch; the ring follows it
    initialMousePos = position;
    if (GameObject* base = cradle.get()) base->transform().localPosition = {position, 0.0f};
    if (GameObject* arrow = directionIndicator.get()) arrow->SetActive(true);
    inputData.touchState = TouchState::Started;
    inputData.stickRelativeDelta = glm::vec3(0.0f);
}

void JoystickManager::Drag(glm::vec2 position) {
    inputData.touchState = TouchState::Touching;
    const glm::vec2 d = position - initialMousePos;
    // Back exactly on the press point there is no direction to turn the arrow to; written as a
    // negation, the test catches NaN as well.
    if (!(glm::dot(d, d) > 0.0f)) {
        inputData.stickRelativeDelta = glm::vec3(0.0f);
        return;
    }
    const float length = glm::length(d);
    // Scales the drag back onto the ring and keeps its direction. With a range of 270, a drag of
    // (300, 400) has length 500 and becomes (162, 216), which is (0.6, 0.8) once normalised below.
    const glm::vec2 c = length > absoluteStickRange ? d * (absoluteStickRange / length) : d;
    // The knob is a child of the base, which sits where the finger went down.
    if (GameObject* knob = stick.get()) knob->transform().localPosition = {c, 0.0f};
    if (GameObject* arrow = directionIndicator.get()) {
        // Measured from up because the arrow is drawn pointing up. The unclamped drag serves as
        // well as c, since both have the same direction.
        const float degrees = math::SignedAngle({0.0f, 1.0f, 0.0f}, {d, 0.0f}, {0.0f, 0.0f, 1.0f});
        arrow->transform().localRotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
    }
    // With a range of zero the delta stays at the zero Press gave it.
    if (absoluteStickRange > 0.0f) inputData.stickRelativeDelta = {c / absoluteStickRange, 0.0f};
}

void JoystickManager::Release() {
    SetStickToRestPosition();
    if (GameObject* arrow = directionIndicator.get()) {
        arrow->SetActive(false);
        arrow->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    if (GameObject* knob = stick.get()) knob->transform().localPosition = glm::vec3(0.0f);
    inputData.touchState = TouchState::Ended;
    inputData.stickRelativeDelta = glm::vec3(0.0f);
}

} // namespace br::game
