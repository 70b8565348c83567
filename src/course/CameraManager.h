#pragma once
// Owns the scene's rendering camera and its four views. Other code takes the main camera from
// here (labels turn to face it, crosshairs project through it, the rain follows it); the game
// view is picked when the level starts and kept for the rest of the scene.
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"

#include <array>

namespace br::game {

class CameraManager final : public MonoSingleton<CameraManager> {
    BR_COMPONENT(CameraManager)
public:
    /// Also the slot of each view in vcamArr.
    enum class CamType : int { Menu = 0, Game = 1, Win = 2, Fail = 3 };
    static constexpr int kCamTypeCount = 4;
    static constexpr int kLivePriority = 50; ///< the shown view's priority; the others get 0

    static void Describe(TypeBuilder<CameraManager>& t);

    Ref<Camera> mainCam;
    Ref<VirtualCamera> menuCam;
    Ref<VirtualCamera> gameCam;
    Ref<VirtualCamera> winCam;
    Ref<VirtualCamera> failCam;
    std::array<Ref<VirtualCamera>, kCamTypeCount> vcamArr; ///< by CamType, built on creation

    /// Makes that view the shown one: priority 50 for it, 0 for the other three.
    void SetCam(CamType camType);
    VirtualCamera* GetCam(CamType camType) const;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void OnLevelStarted();
};

} // namespace br::game

template <>
struct br::EnumNames<br::game::CameraManager::CamType> {
    using CamType = br::game::CameraManager::CamType;
    static constexpr std::pair<CamType, const char*> members[] = {
        {CamType::Menu, "Menu"}, {CamType::Game, "Game"}, {CamType::Win, "Win"}, {CamType::Fail, "Fail"}};
};
