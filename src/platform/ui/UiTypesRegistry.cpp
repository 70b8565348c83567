/*
 * Puts the interface components into the shared TypeRegistry and ties the "sprites" asset kind to
 * ParseSprite, the function that kind is registered with, so both must be in place before content
 * needs them.
 */
#include "platform/ui/UiTypesRegistry.h"

#include "platform/content/AssetKinds.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace br {

void RegisterUiTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<Canvas>();
    r.Register<RectTransform>();
    r.Register<CanvasGroup>();
    r.Register<Image>();
    r.Register<Text>();
    r.Register<Button>();
    AssetKinds::Register({"sprites", "Sprite", &ParseSprite});
}

} // namespace br
