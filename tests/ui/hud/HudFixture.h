#pragma once
// HUD scenes: the heroes' fixture plus a main camera (1280 x 720 pixels, above and behind the
// field, looking down at it) reached through the camera manager, and the HUD's types.
#include "../../heroes/HeroesFixture.h"

#include "course/CameraManager.h"
#include "platform/camera/Camera.h"
#include "platform/math/MathUtil.h"
#include "ui/hud/HudTypes.h"

namespace br::game::test {

struct HudFixture : HeroesFixture {
    Camera* cam = nullptr;

    void SetUp() override {
        HeroesFixture::SetUp();
        RegisterHudTypes();
        GameObject& eye = Object("MainCamera", {0, 8, -10});
        eye.transform().SetRotation(math::LookRotation(glm::normalize(glm::vec3(5, 0, 5) - glm::vec3(0, 8, -10))));
        cam = eye.AddComponent<Camera>();
        cam->SetViewport(1280, 720);
        world->CreateObject("Cameras").AddComponent<CameraManager>()->mainCam = cam;
    }
    glm::vec2 screenSize() const { return {static_cast<float>(cam->pixelWidth), static_cast<float>(cam->pixelHeight)}; }
};

} // namespace br::game::test
