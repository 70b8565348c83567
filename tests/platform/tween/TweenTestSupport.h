#pragma once
// A world with a tween manager, stepped at a delta that lands exactly on the times the tests name.
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace br::test {

/// A stand-in for a UI element: an opacity, a colour and a shown flag.
class Picture : public Behaviour {
    BR_COMPONENT(Picture)
public:
    float alpha = 1.0f;
    glm::vec4 color{1.0f};
    bool shown = true;
    float opacity() const { return alpha; }
    void SetOpacity(float a) { alpha = a; }
};

/// 1/16 s is exact in binary, so sums of it hit 0.25, 0.375, 0.75 ... without rounding error.
inline constexpr float kStep = 0.0625f;

struct TweenWorld : ::testing::Test {
    World world;
    TweenManager& tweens = world.AddService<TweenManager>(world);

    void Run(float seconds, float dt = kStep) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    GameObject& Make(const char* name, const glm::vec3& localPosition = glm::vec3(0.0f)) {
        GameObject& g = world.CreateObject(name);
        g.transform().localPosition = localPosition;
        return g;
    }
    Picture& MakePicture(const char* name) { return *Make(name).AddComponent<Picture>(); }
};

} // namespace br::test
