/*
 * Decides once per input phase whether the pointer belongs to the interface, and which button a
 * release presses. Canvases enrol here while enabled; a hit test sorts the root ones from bottom
 * to top and walks each tree in drawing order, letting later hits overwrite earlier ones. A press
 * stores its result in the captured flag and the pressed button, and the release repeats the hit
 * test against that button.
 */
#include "platform/ui/UISystem.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cassert>

namespace br {

UISystem::UISystem(World& world, Input& input) : world_(world), input_(input) {
    canvases_.reserve(64);
    drawOrder_.reserve(64);
    world_.AddSystem(FramePhase::Input, *this);
}

// Canvases unregister in OnDisable, which the world runs for every object before any service goes.
UISystem::~UISystem() { world_.RemoveSystem(FramePhase::Input, *this); }

UiView UISystem::view() const {
    UiView v;
    v.screenSize = input_.screenSize();
    v.project = project_ ? &project_ : nullptr;
    return v;
}

void UISystem::Register(Canvas& canvas) {
    // Every registration takes a new serial, so switching a canvas off and on moves it above
    // others of equal sort order.
    canvas.enableSerial_ = ++nextSerial_;
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UISystem::Unregister(Canvas& canvas) { std::erase(canvases_, &canvas); }

void UISystem::Traverse(const GameObject& object, const ElementFrame& frame, const UiView& view, bool interactable,
                        glm::vec2 pixel, Hit& best, bool& found) const {
    if (!object.activeInHierarchy()) return;
    if (const CanvasGroup* g = object.GetComponent<CanvasGroup>(); g && g->enabled()) {
        // Leaves the whole subtree unvisited, so a nested group cannot turn raycasts back on.
        if (!g->blocksRaycasts) return;
        // Once an outer group clears this, inner groups cannot set it again.
        interactable = interactable && g->interactable;
    }
    Button* button = object.GetComponent<Button>();
    if (button && !button->enabled()) button = nullptr;
    const Image* image = object.GetComponent<Image>();
    const bool target = button || (image && image->enabled() && image->raycastTarget);
    // Later elements draw over earlier ones, so the last hit of the walk is the top-most.
    if (target && ScreenQuadOf(frame, view).Contains(pixel)) {
        // Replaces the whole hit, so an image covering a button also clears the button found below
        // it.
        best.object = const_cast<GameObject*>(&object);
        best.button = button;
        best.accepts = button && interactable && button->interactable;
        found = true;
    }
    // One frame is reused for all siblings, which works because ChildFrame assigns every field.
    ElementFrame childFrame;
    for (const Transform* child : object.transform().children()) {
        ChildFrame(frame, child->gameObject(), childFrame);
        Traverse(child->gameObject(), childFrame, view, interactable, pixel, best, found);
    }
}

bool UISystem::HitTest(glm::vec2 pixel, Hit& out) const {
    drawOrder_.clear();
    for (Canvas* c : canvases_) {
        // A canvas inside another one is walked as part of its root.
        const GameObject* up = c->gameObject().parentObject();
        bool nested = false;
        for (; up && !nested; up = up->parentObject()) nested = up->GetComponent<Canvas>() != nullptr;
        if (!nested && c->isActiveAndEnabled()) drawOrder_.push_back(c);
    }
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Canvas* a, const Canvas* b) {
        const bool aScreen = a->renderMode == CanvasRenderMode::ScreenSpace;
        const bool bScreen = b->renderMode == CanvasRenderMode::ScreenSpace;
        // World-space canvases sort first, so screen-space ones are walked later and win.
        if (aScreen != bScreen) return bScreen;
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->enableSerial() < b->enableSerial();
    });

    const UiView v = view();
    Hit best;
    bool found = false;
    ElementFrame frame;
    for (const Canvas* c : drawOrder_) {
        CanvasFrame(*c, v.screenSize, frame);
        Traverse(c->gameObject(), frame, v, true, pixel, best, found);
    }
    out = best;
    return found;
}

bool UISystem::TakesPresses(const Button& button) const {
    if (!button.interactable || !button.isActiveAndEnabled()) return false;
    // Starts at the button's own object, since a group may sit beside the button as well as above
    // it.
    for (const GameObject* at = &button.gameObject(); at; at = at->parentObject())
        if (const CanvasGroup* g = at->GetComponent<CanvasGroup>(); g && g->enabled() && !g->takesInput()) return false;
    return true;
}

void UISystem::Step(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    assert(input_.sampledFrame() == world_.time().frameCount && "UISystem must be added after the Input service");
    // The reset waits for the input step after the release, so code later in the release frame
    // still sees the pointer as captured. It must come before the press handling below, or it
    // would wipe out a new press.
    if (gestureEnded_) {
        captured_ = false;
        pressed_.Reset();
        gestureEnded_ = false;
    }
    const glm::vec2 at = input_.pointerPosition();
    if (input_.pointerDown()) {
        Hit hit;
        // A raycast image or a button that refuses presses still captures the gesture; only
        // pressed_ stays null.
        captured_ = HitTest(at, hit);
        pressed_ = hit.accepts ? hit.button.get() : nullptr;
    }
    if (input_.pointerUp() && captured_) {
        gestureEnded_ = true;
        if (Button* b = pressed_.get()) {
            Hit hit;
            // The state is tested afresh at release: a group switched off while the finger was
            // down cancels the press, as does ending over another element.
            if (HitTest(at, hit) && hit.button.get() == b && hit.accepts && b->Click()) ButtonClicked.Raise(*b);
        }
    }
}

} // namespace br
