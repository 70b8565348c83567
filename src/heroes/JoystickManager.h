#pragma once
// The floating joystick: wherever the finger goes down, the base jumps under it; dragging moves
// the knob within a fixed radius, and the drag becomes a normalised input the party reads every
// frame. No dead zone here: the party's input curve shapes the speed.
//
// Pixels throughout, origin bottom-left, x right, y up; the joystick's canvas is drawn in that
// same space, so the base and knob are placed with these coordinates directly.
//
// A touch gives exactly one frame of Started, Touching for every frame it is held (moving or not),
// one frame of Ended, then NotTouching until the next. Nothing is read until the joystick is
// switched on (when the level starts) or while the level is not running; a press that lands on a
// button belongs to the interface for its whole gesture and is not a touch at all.
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>

namespace br {
class CanvasGroup;
class Input;
class TweenManager;
class UISystem;
} // namespace br

namespace br::game {

class JoystickManager final : public MonoSingleton<JoystickManager> {
    BR_COMPONENT(JoystickManager)
public:
    enum class TouchState { Started = 0, Touching = 1, Ended = 2, NotTouching = 3 };

    struct InputData {
        TouchState touchState = TouchState::NotTouching;
        /// The knob's displacement from the base, full deflection = length 1; z is always 0.
        glm::vec3 stickRelativeDelta{0.0f};
    };

    static constexpr float kFadeSeconds = 0.5f;

    static void Describe(TypeBuilder<JoystickManager>& t);

    glm::vec2 screenRestPosition{0.5f, 0.2f}; ///< the base at rest, as fractions of the screen size
    float screenRelativeStickRange = 0.25f;   ///< the knob's greatest travel, as a fraction of the screen's short side
    Ref<GameObject> cradle;                   ///< the base
    Ref<GameObject> stick;                    ///< the knob, a child of the base
    Ref<GameObject> directionIndicator;       ///< an arrow drawn pointing up, turned along the drag

    InputData inputData; ///< read by the party every frame
    Ref<CanvasGroup> canvas; ///< on this object; its alpha shows or hides the whole joystick
    glm::vec2 initialMousePos{0.0f};
    float absoluteStickRange = 0.0f; ///< pixels, measured on creation and at each press
    bool isActive = false;

    /// Switches reading on or off; on fades the joystick in, off clears the input and fades it out.
    void ToggleState(bool state);
    /// The pause menu's PauseEvent: false when the game pauses (hidden at once), true on resume.
    void OnPause(bool running);
    void SetStickToRestPosition();
    /// A pixel position as fractions of the screen width (both axes).
    glm::vec2 GetScreenRelativeTouchPos(glm::vec2 v) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void OnLevelStarted() { ToggleState(true); }
    void Press(glm::vec2 position);
    void Drag(glm::vec2 position);
    void Release();
    glm::vec2 screenSize() const;
    void MeasureRange();

    Input* input_ = nullptr;     // services outlive every object of their world
    UISystem* ui_ = nullptr;
    TweenManager* tweens_ = nullptr;
};

} // namespace br::game
