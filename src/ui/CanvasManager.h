#pragma once
// The panels of a level scene (game, success, fail) and the black screen fader. Its start routine
// is what starts a level by itself: it fades the scene in, shows the Game panel with the level
// caption, and one frame later starts the game.
#include "platform/core/Event.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"

#include <array>
#include <functional>
#include <string>

namespace br {
class CanvasGroup;
class Image;
class Text;
class TweenManager;
} // namespace br

namespace br::game {

class LevelEvents;

class CanvasManager final : public MonoSingleton<CanvasManager> {
    BR_COMPONENT(CanvasManager)
public:
    /// Also the index of each panel in canvasArray.
    enum class PanelType : int { MainMenu = 0, Game = 1, Success = 2, Fail = 3 };
    static constexpr int kPanelCount = 4;

    static constexpr float kPanelFade = 0.75f;     ///< seconds a panel takes to fade in or out
    static constexpr float kSceneFadeIn = 1.0f;    ///< seconds from black when the level appears
    static constexpr float kLeaveFade = 0.5f;      ///< seconds to black on restart and continue
    static constexpr int kTutorialScene = 2;
    static constexpr int kFirstLevelScene = 3;     ///< build index of "LEVEL 1"

    static void Describe(TypeBuilder<CanvasManager>& t);
    /// "MainMenu", "Game", "Success", "Fail".
    static const char* PanelName(PanelType panel);

    Ref<CanvasGroup> mainMenuCanvasGroup;
    Ref<CanvasGroup> gameCanvasGroup;
    Ref<CanvasGroup> successCanvasGroup;
    Ref<CanvasGroup> failCanvasGroup;
    Ref<Image> screenFader; ///< full-screen black cover
    Ref<Text> levelText;    ///< the Game panel's level caption, on its plate; hidden while it is empty
    std::array<Ref<CanvasGroup>, kPanelCount> canvasArray; ///< by PanelType, built by the start routine

    /// (panel name, shown): a panel was asked to show or to hide and that changed what it is
    /// asked to be. Raised once per change, as the fade starts, after the world's LevelEvents.
    Event<const std::string&, bool> PanelEvent;

    void ShowPanel(int panelId);
    void ShowPanel(PanelType panel) { ShowPanel(static_cast<int>(panel)); }
    /// Fades to alpha 1; the panel takes pointer input at once.
    void FadePanelIn(CanvasGroup& panel);
    /// Fades to alpha 0; the panel stops taking pointer input at once.
    void FadePanelOut(CanvasGroup& panel);

    void OnTapStart();
    void OnTapRestart();
    void OnTapContinue();

    void FadeOutScreen(float duration);
    void FadeOutScreen(std::function<void()> callback, float duration);
    void FadeInScreen(float duration);
    void FadeInScreen(std::function<void()> callback, float duration);

    /// Whether the panel at this index was last asked to show.
    bool IsPanelShown(PanelType panel) const { return shown_[static_cast<std::size_t>(panel)]; }
    /// The caption for a build index: empty for the tutorial, else "LEVEL " and the level number.
    static std::string LevelCaption(int buildIndex);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    Routine StartLevelRoutine();
    void FadeScreen(float from, float to, float duration, std::function<void()> callback);
    void LeaveThroughCurtains(bool restart);
    void OnLevelSuccess();
    void OnLevelEnded();
    void MarkShown(int index, bool shown);

    TweenManager* tweens_ = nullptr; // services outlive every object of their world
    LevelEvents* worldEvents_ = nullptr;
    std::array<bool, kPanelCount> shown_{};
    RoutineHandle startRoutine_;
};

} // namespace br::game

template <>
struct br::EnumNames<br::game::CanvasManager::PanelType> {
    using PanelType = br::game::CanvasManager::PanelType;
    static constexpr std::pair<PanelType, const char*> members[] = {
        {PanelType::MainMenu, "MainMenu"}, {PanelType::Game, "Game"}, {PanelType::Success, "Success"}, {PanelType::Fail, "Fail"}};
};
