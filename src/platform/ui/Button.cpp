/*
 * Raises onClick only when the button itself accepts presses; a refused press reaches no listener.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

namespace br {

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Raise();
    return true;
}

} // namespace br
