#pragma once
// The hidden corner overlay of any scene that carries it: ten quick taps in the bottom-right
// corner of the screen open a stage selector and a frame-rate readout, drawn through the world's
// developer overlay (DebugGui). Nothing in the game's menus leads here; it is for developers who
// need to jump to a level on a phone without a keyboard.
//
// Corner taps are counted while the overlay is hidden. A pause longer than `maxTapDelay` between
// two corner taps starts the count again; taps elsewhere neither count nor restart the clock. The
// frame-rate readout measures every frame, shown or not, from real (unscaled) time, so a paused
// game still reads its true frame rate.
//
// The overlay is found on the first frame rather than on creation: the windowed front end adds
// its overlay to the world after the first scene has been built. A world without one (a test
// world, say) counts taps and measures frames but draws nothing.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/debug/DebugGui.h"

#include <string>

namespace br {
class Input;
class Sprite;
} // namespace br

namespace br::game {

class DeveloperEvents;

class Cheater final : public Behaviour {
    BR_COMPONENT(Cheater)
public:
    static void Describe(TypeBuilder<Cheater>& t);

    bool visible = false;       ///< the overlay is shown
    int minLevelIndex = 2;      ///< lowest build index the selector offers [>= 0]
    int maxLevelIndex = 12;     ///< highest build index the selector offers [>= minLevelIndex]
    int tapCount = 10;          ///< corner taps that open the overlay [>= 1]
    float maxTapDelay = 3.0f;   ///< seconds allowed between two corner taps before the count restarts
    int frameCount = 3;         ///< frames per frame-rate measurement [>= 1]
    Ref<Sprite> labelBackground; ///< behind the overlay's areas; none: the overlay's plain look
    /// Shown with the overlay and hidden with it: an invisible raycast target over the whole
    /// screen, so that a tap on the overlay's buttons does not also press the menu below or
    /// steer the joystick. None: taps reach the game as well.
    Ref<GameObject> inputBlocker;

    // Set on the first frame from the screen (pixels), and followed when the window is resized.
    float xMargin = 0.0f; ///< a corner tap is right of this
    float yMargin = 0.0f; ///< a corner tap is below this (pointer y counts up from the bottom)
    int currentTapCount = 0;
    GuiStyle buttonStlye;
    GuiStyle labelStyle;
    GuiStyle fpsLabelStyle;
    GuiStyle areaStyle;
    int selector = 0;           ///< the build index the selector shows
    float tapTimeCounter = 0.0f; ///< seconds since the last corner tap
    int currentFrameCount = 0;
    float accumulatedTime = 0.0f; ///< real seconds of the frames of this measurement
    float fps = 0.0f;             ///< last measurement: frames per second
    float avgFrameTime = 0.0f;    ///< last measurement: seconds per frame

    /// Hides the overlay and loads the scene with this build index, behind the curtains when the
    /// scene has them.
    void GoToScene(int index);
    void Close() { visible = false; }

    /// The two readout lines as the overlay shows them.
    std::string FpsText() const;
    std::string FrameTimeText() const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void FollowScreen();
    void ShowBlocker();
    void CountCornerTap();
    void MeasureFrame();
    void OnDraw(DebugGui& gui);

    const Input* input_ = nullptr;       // services outlive every object of their world
    DeveloperEvents* events_ = nullptr;
    glm::vec2 screen_{0.0f};             ///< the screen the margins and styles were made for
};

} // namespace br::game
