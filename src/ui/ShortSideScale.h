#pragma once
// Keeps an element a fixed share of the screen's short side, on a canvas laid out in screen pixels
// (the joystick's: its manager places the base where the finger goes down, so that canvas cannot
// take a CanvasScaler). The element is authored at its size for a screen whose short side is
// `referenceShortSide` pixels; on any other it is scaled by shortSide / referenceShortSide, within
// [minScale, maxScale]. Scaling the element's own transform scales its picture and its children
// about its pivot, never where it sits in its parent, so a knob whose position is set in pixels
// keeps going where the finger is.
//
// Why the short side: on a phone held upright it is the width the layout was drawn for; on a
// desktop window or a turned phone it is the height, and a size taken from the width would fill it.
// Applied on creation and again whenever the short side changes (a resized window).
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br {
class Input;
}

namespace br::game {

class ShortSideScale final : public Behaviour {
    BR_COMPONENT(ShortSideScale)
public:
    static void Describe(TypeBuilder<ShortSideScale>& t) {
        t.Field("referenceShortSide", &ShortSideScale::referenceShortSide).Range(1.0, 8192.0);
        t.Field("minScale", &ShortSideScale::minScale).Range(0.01, 100.0);
        t.Field("maxScale", &ShortSideScale::maxScale).Range(0.01, 100.0);
    }

    float referenceShortSide = 540.0f; ///< pixels: the short side the element's sizes were authored for [1, 8192]
    float minScale = 0.25f;            ///< smallest scale, however small the screen [0.01, 100]
    float maxScale = 4.0f;             ///< largest scale, however large the screen [0.01, 100]

    /// The scale for a screen of `size` pixels (1 for an empty screen: nothing to measure).
    float ScaleFor(glm::vec2 size) const;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void Apply();

    const Input* input_ = nullptr; // services outlive every object of their world
    float appliedShortSide_ = -1.0f;
};

} // namespace br::game
