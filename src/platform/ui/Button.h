#pragma once
// Button: a rectangle that the player presses. Listeners are called when a press that began on
// the button is released over it (a finger that slides off before lifting cancels), during the
// input phase of that frame.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"

namespace br {

class Button final : public Component {
    BR_COMPONENT(Button)
public:
    static void Describe(TypeBuilder<Button>& t) { t.Field("interactable", &Button::interactable); }

    /// Off: the button still lies in the way of the pointer but accepts no presses.
    bool interactable = true;

    /// Raised on every accepted press.
    Event<> onClick;

    /// Presses the button as a release over it would, if the button itself accepts presses (on,
    /// enabled, interactable). Canvas groups are the UISystem's business. Returns whether it did.
    bool Click();
};

} // namespace br
