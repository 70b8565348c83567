#pragma once
// A live world with scripted input and the interface service, and helpers to build elements.
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <gtest/gtest.h>

namespace br::test {

inline constexpr glm::vec2 kScreen{1080.0f, 1920.0f};

struct UiWorld {
    World world;
    ScriptedInputSource source{kScreen};
    Input& input = world.AddService<Input>(world, source);
    UISystem& ui = world.AddService<UISystem>(world, input);

    GameObject& MakeCanvas(const char* name, int sortOrder = 0,
                           CanvasRenderMode mode = CanvasRenderMode::ScreenSpace) {
        GameObject& g = world.CreateObject(name);
        g.AddComponent<RectTransform>();
        auto* c = g.AddComponent<Canvas>();
        c->sortOrder = sortOrder;
        c->renderMode = mode;
        return g;
    }
    /// An element anchored at one point of its parent, `size` big, pivot at its centre.
    GameObject& MakeElement(const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 position,
                            glm::vec2 size) {
        GameObject& g = world.CreateObject(name, &parent.transform());
        auto* rt = g.AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(position);
        return g;
    }
    /// A button in the bottom-left based pixel space of a full-screen canvas; counts its presses.
    Button& MakeButton(const char* name, GameObject& parent, glm::vec2 center, glm::vec2 size, int* clicks) {
        GameObject& g = MakeElement(name, parent, {0, 0}, center, size);
        auto* b = g.AddComponent<Button>();
        if (clicks) b->onClick.Subscribe([clicks] { ++*clicks; });
        return *b;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
    }
    /// Taps at `at`: down in the next frame, up in the one after.
    void Tap(glm::vec2 at) {
        const double t = source.lastPollTime() + 1.0 / 60.0;
        source.Press(t, at).Release(t + 1.0 / 60.0);
        Frames(2);
    }
};

} // namespace br::test
