#pragma once
// UISystem: pointer presses on the interface.
//
// How the interface and the joystick share the one pointer:
//   - A press that goes down on an element that takes the pointer (an enabled button, or an
//     image marked as a raycast target) belongs to the interface for its whole gesture: from the
//     frame it went down through the frame it is released, pointerCapturedByUi() is true, and the
//     joystick treats the pointer as untouched (no start, no drag, no end).
//   - A press that goes down anywhere else belongs to the joystick for its whole gesture, even if
//     the finger later slides over a button; lifting it there presses nothing.
//   - A button's listeners run when its press is released over the same button, in the input
//     phase of that frame; sliding off first cancels the press.
//
// Which element takes a press: the top-most one under the pointer. World-space canvases lie below
// screen-space ones, higher sort order above lower, later-enabled canvases above earlier ones with
// the same order, and within a canvas later siblings above earlier ones and children above their
// parent. Elements under a canvas group with `blocksRaycasts` off are not there for the pointer;
// a button under a group with `interactable` off (or itself not interactable) still takes the
// press away from the joystick but does nothing. Alpha plays no part: fading a panel out does not
// stop its buttons, switching its group's input off does.
//
// Add this service after the Input service so that it runs after it in the input phase.
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"

#include <vector>

namespace br {

class Canvas;
class Input;

class UISystem final : public FrameSystem {
public:
    UISystem(World& world, Input& input);
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    void Step(FramePhase phase) override;

    /// The projection of world-space canvases (the main camera's). Without one they take no presses.
    void SetWorldToScreen(WorldToScreen project) { project_ = std::move(project); }
    UiView view() const;

    struct Hit {
        Ref<GameObject> object; ///< the top-most element under the point
        Ref<Button> button;     ///< its button, when it is one
        bool accepts = false;   ///< the button would accept a press now
    };
    /// The top-most element under `pixel` that takes the pointer. False when there is none.
    bool HitTest(glm::vec2 pixel, Hit& out) const;
    /// Whether presses on this button would be accepted now: the button is on and interactable
    /// and every canvas group above it takes input.
    bool TakesPresses(const Button& button) const;

    /// True from the frame a press went down on the interface through the frame it was released.
    bool pointerCapturedByUi() const { return captured_; }
    /// The button the current press went down on, if it accepts presses.
    Button* pressedButton() const { return pressed_.get(); }

    /// Raised after a button's listeners ran for a press (for traces and tests).
    Event<Button&> ButtonClicked;

    // Canvases register themselves while they are switched on.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    std::size_t canvasCount() const { return canvases_.size(); }

private:
    void Traverse(const GameObject& object, const ElementFrame& frame, const UiView& view, bool interactable,
                  glm::vec2 pixel, Hit& best, bool& found) const;

    World& world_;
    Input& input_;
    WorldToScreen project_;
    std::vector<Canvas*> canvases_;            ///< switched-on canvases (they unregister on disable)
    mutable std::vector<Canvas*> drawOrder_;   ///< scratch, sized once, for hit tests
    std::uint64_t nextSerial_ = 0;
    Ref<Button> pressed_;
    bool captured_ = false;
    bool gestureEnded_ = false;
};

} // namespace br
