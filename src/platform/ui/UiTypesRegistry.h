#pragma once
namespace br {
/// Registers every interface component type (Canvas, RectTransform, CanvasGroup, Image, Text,
/// Button) with the TypeRegistry, and the "sprites" asset kind with the content loader. Safe to
/// call more than once; call it before loading content.
void RegisterUiTypes();
} // namespace br
