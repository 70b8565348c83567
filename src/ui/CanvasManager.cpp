/*
 * Switches the panels of a level scene and fades its screen cover. The start routine fills
 * canvasArray, makes the panels transparent, fades the cover out and shows Game, then starts the
 * game a frame later. After that GameManager's success and ended events choose the panel. Panel
 * switches go through ShowPanel, which fades one panel in and the rest out and reports what
 * changed. Restart and continue cover the screen and leave the scene change to the curtains'
 * callback.
 */
#include "ui/CanvasManager.h"

#include "flow/GameManager.h"
#include "flow/LevelEvents.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/TransitionController.h"

namespace br::game {

void CanvasManager::Describe(TypeBuilder<CanvasManager>& t) {
    t.Field("mainMenuCanvasGroup", &CanvasManager::mainMenuCanvasGroup);
    t.Field("gameCanvasGroup", &CanvasManager::gameCanvasGroup);
    t.Field("successCanvasGroup", &CanvasManager::successCanvasGroup);
    t.Field("failCanvasGroup", &CanvasManager::failCanvasGroup);
    t.Field("screenFader", &CanvasManager::screenFader);
    t.Field("levelText", &CanvasManager::levelText);
}

const char* CanvasManager::PanelName(PanelType panel) { return EnumName(panel); }

std::string CanvasManager::LevelCaption(int buildIndex) {
    if (buildIndex == kTutorialScene) return {};
    // Build index 3 gives 3 - (3 - 1) = 1, so "LEVEL 1"; index 12 gives "LEVEL 10".
    return "LEVEL " + std::to_string(buildIndex - (kFirstLevelScene - 1));
}

void CanvasManager::OnCreate() {
    MonoSingleton<CanvasManager>::OnCreate();
    tweens_ = world().service<TweenManager>();
    worldEvents_ = world().service<LevelEvents>();
}

void CanvasManager::OnStart() { startRoutine_ = StartRoutine(StartLevelRoutine()); }

Routine CanvasManager::StartLevelRoutine() {
    // ShowPanel reads this array by index, so it must be filled before the first call below, in
    // the order of PanelType.
    canvasArray = {mainMenuCanvasGroup, gameCanvasGroup, successCanvasGroup, failCanvasGroup};
    for (auto& panel : canvasArray) {
        if (CanvasGroup* g = panel.get()) {
            // From here on a panel is hidden by its alpha and input flag, not by being inactive,
            // so its object has to be active first.
            g->gameObject().SetActive(true);
            g->SetAlpha(0.0f);
        }
    }
    FadeScreen(1.0f, 0.0f, kSceneFadeIn, nullptr);
    ShowPanel(PanelType::Game);
    if (Text* caption = levelText.get()) {
        caption->SetText(LevelCaption(world().activeSceneIndex()));
        // The caption carries its own plate: a scene without a name (the tutorial) shows no empty one.
        caption->gameObject().SetActive(!caption->text.empty());
    }
    // Subscribed before the wait, and so before StartGame runs, so that no success or end of the
    // level can be missed.
    if (GameManager* gm = GameManager::instance(world())) {
        gm->LevelSuccessEvent.Subscribe(this, &CanvasManager::OnLevelSuccess);
        gm->LevelEndedEvent.Subscribe(this, &CanvasManager::OnLevelEnded);
    }
    // Every other behaviour subscribes on the first frame; starting one frame later lets them all
    // hear the level start.
    co_await NextFrame{};
    OnTapStart();
}

void CanvasManager::ShowPanel(int panelId) {
    for (int i = 0; i < kPanelCount; ++i) {
        CanvasGroup* panel = canvasArray[static_cast<std::size_t>(i)].get();
        if (!panel) continue;
        if (i == panelId) FadePanelIn(*panel);
        else FadePanelOut(*panel);
        // Changes are reported in index order, not hide before show: going from Fail to Game
        // raises "Game" true first, then "Fail" false. A missing panel was skipped above, so it is
        // never marked as shown.
        MarkShown(i, i == panelId);
    }
}

void CanvasManager::MarkShown(int index, bool shown) {
    auto& slot = shown_[static_cast<std::size_t>(index)];
    if (slot == shown) return;
    // Stored before the events go out, so a listener that asks IsPanelShown about this panel gets
    // the new answer.
    slot = shown;
    const char* name = PanelName(static_cast<PanelType>(index));
    if (worldEvents_) worldEvents_->PanelChanged.Raise(name, shown);
    PanelEvent.Raise(name, shown);
}

void CanvasManager::FadePanelIn(CanvasGroup& panel) {
    panel.SetTakesInput(true);
    if (!tweens_) { panel.SetAlpha(1.0f); return; }
    // The newest request decides, even within one frame (the Fail panel asked for just before
    // the Success panel replaces it).
    tweens_->KillTweensOf(panel);
    tweens_->Float(panel, &CanvasGroup::alpha, &CanvasGroup::SetAlpha, 1.0f, kPanelFade);
}

void CanvasManager::FadePanelOut(CanvasGroup& panel) {
    panel.SetTakesInput(false);
    if (!tweens_) { panel.SetAlpha(0.0f); return; }
    tweens_->KillTweensOf(panel);
    tweens_->Float(panel, &CanvasGroup::alpha, &CanvasGroup::SetAlpha, 0.0f, kPanelFade);
}

void CanvasManager::OnTapStart() {
    if (GameManager* gm = GameManager::instance(world())) gm->StartGame();
    // The start routine has already asked for Game, so this repeat raises no panel event; it only
    // replaces the running fade.
    ShowPanel(PanelType::Game);
}

void CanvasManager::OnTapRestart() { LeaveThroughCurtains(true); }
void CanvasManager::OnTapContinue() { LeaveThroughCurtains(false); }

// The fade to black and the closing curtains start together, and the scene change waits for the
// curtains, not for the fade. With no curtains it is requested at once, while the fade has barely
// begun.
void CanvasManager::LeaveThroughCurtains(bool restart) {
    FadeOutScreen(kLeaveFade);
    // The curtains call back once they are in; the world outlives every object in it.
    World* w = &world();
    std::function<void()> leave = [w, restart] {
        // Looked up when the callback runs, not at the press, so a manager that has gone by then
        // means no scene change.
        GameManager* gm = GameManager::instance(*w);
        if (!gm) return;
        if (restart) gm->RestartScene();
        else gm->ReturnToHome();
    };
    if (TransitionController* curtains = TransitionController::instance(world())) curtains->Close(std::move(leave));
    else leave();
}

void CanvasManager::OnLevelSuccess() { ShowPanel(PanelType::Success); }
void CanvasManager::OnLevelEnded() { ShowPanel(PanelType::Fail); }

void CanvasManager::FadeOutScreen(float duration) { FadeScreen(0.0f, 1.0f, duration, nullptr); }
void CanvasManager::FadeOutScreen(std::function<void()> callback, float duration) {
    FadeScreen(0.0f, 1.0f, duration, std::move(callback));
}
void CanvasManager::FadeInScreen(float duration) { FadeScreen(1.0f, 0.0f, duration, nullptr); }
void CanvasManager::FadeInScreen(std::function<void()> callback, float duration) {
    FadeScreen(1.0f, 0.0f, duration, std::move(callback));
}

void CanvasManager::FadeScreen(float from, float to, float duration, std::function<void()> callback) {
    Image* fader = screenFader.get();
    // With no cover or no tween service the end value is set directly and the callback runs before
    // this function returns, so callers can't count on a delay.
    if (!fader || !tweens_) {
        if (fader) fader->SetAlpha(to);
        if (callback) callback();
        return;
    }
    // Stops an earlier fade from writing the same alpha, as when the player leaves during the
    // one-second fade in.
    tweens_->KillTweensOf(*fader);
    Tween fade = tweens_->Float(*fader, &Image::alpha, &Image::SetAlpha, to, duration).From(from);
    if (callback) fade.SetLink(gameObject()).OnComplete([cb = std::move(callback)] { cb(); });
}

} // namespace br::game
