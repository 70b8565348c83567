/*
 * Fills the home screen once from the stored progress and difficulty, then waits for one of two
 * button presses. Start-up fetches the tween service, draws the progress and sets the act picture
 * rocking; nothing is redrawn after that. Both press handlers take the same path: switch off their
 * own button, store a difficulty, and pass a build index to LoadBehindCurtains. The difficulty is
 * stored before the load is asked for, so it is already in place when the new scene starts.
 */
#include "ui/MainMenuController.h"

#include "flow/DifficultyManager.h"
#include "flow/ProgressData.h"
#include "platform/core/Application.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "ui/TransitionController.h"

namespace br::game {

namespace {
void SetShown(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
// Switches the component's whole game object, so its children go with it; an empty reference is
// skipped.
template <class C> void SetShown(const Ref<C>& component, bool shown) {
    if (C* c = component.get()) c->gameObject().SetActive(shown);
}
} // namespace

void MainMenuController::Describe(TypeBuilder<MainMenuController>& t) {
    t.Field("actSprite", &MainMenuController::actSprite);
    t.Field("progressImages", &MainMenuController::progressImages);
    t.Field("easyTab", &MainMenuController::easyTab);
    t.Field("mediumTab", &MainMenuController::mediumTab);
    t.Field("hardTab", &MainMenuController::hardTab);
    t.Field("levelDoneSprite", &MainMenuController::levelDoneSprite);
    t.Field("currentLevelSprite", &MainMenuController::currentLevelSprite);
    t.Field("levelLockedSprite", &MainMenuController::levelLockedSprite);
    t.Field("progressObject", &MainMenuController::progressObject);
    t.Field("playButton", &MainMenuController::playButton);
    t.Field("randomButton", &MainMenuController::randomButton);
    t.Field("warrior", &MainMenuController::warrior);
}

void MainMenuController::OnStart() {
    tweens_ = world().service<TweenManager>();
    if (auto* app = world().service<Application>()) app->cursorVisible = false;
    ShowProgress();
    // The tween starts at -3 degrees and reaches +3 after 3 seconds; Yoyo then plays it backwards,
    // so the picture is at -3 again at 6 seconds with no jump between loops.
    if (GameObject* sprite = actSprite.get(); sprite && tweens_) {
        tweens_->LocalRotate(*sprite, {0.0f, 0.0f, kRockAngle}, kRockDuration)
            .From(glm::vec3(0.0f, 0.0f, -kRockAngle))
            .SetEase(Ease::InOutCubic)
            .SetLoops(kInfiniteLoops, LoopType::Yoyo);
    }
}

void MainMenuController::ShowProgress() {
    const int c = ProgressData::GetCurrentLevel(world()).index;
    // With image 0 standing for build index 3, a stored index of 5 gives slot 2: images 0 and 1
    // show as done, 2 as current and the rest as locked.
    const int current = c - ProgressData::levelOffset; // the slot of the current level
    for (std::size_t i = 0; i < progressImages.size(); ++i) {
        Image* image = progressImages[i].get();
        if (!image) continue;
        const int slot = static_cast<int>(i);
        if (slot < current) image->SetSprite(levelDoneSprite.get());
        else if (slot == current) image->SetSprite(currentLevelSprite.get());
        else image->SetSprite(levelLockedSprite.get());
    }

    const Difficulty d = DifficultyManager::GetDifficulty(world());
    // Only the stored difficulty's tab shows: a value outside 0..2 (a hand-edited store) shows none.
    SetShown(easyTab, d == Difficulty::Easy);
    SetShown(mediumTab, d == Difficulty::Medium);
    SetShown(hardTab, d == Difficulty::Hard);

    // Each branch only hides objects, so both buttons and the progress object have to be active in
    // the authored scene for the right ones to remain.
    if (ProgressData::IsGameFinished(world())) {
        SetShown(playButton, false);
        SetShown(progressObject.get(), false);
    } else {
        SetShown(randomButton, false);
    }
    // Slots count from 0, so on Easy the warrior first appears at slot 2; on another difficulty it
    // shows from the first level.
    SetShown(warrior.get(), d != Difficulty::Easy || current > 1);
}

void MainMenuController::OnPressPlay() {
    // Closing the curtains takes time, and a second press in that time would ask for another load.
    if (Button* b = playButton.get()) b->interactable = false;
    const ProgressData::LevelInfo l = ProgressData::GetCurrentLevel(world());
    DifficultyManager::SetDifficulty(world(), l.difficulty);
    LoadBehindCurtains(l.index);
}

void MainMenuController::OnPressRandom() {
    if (Button* b = randomButton.get()) b->interactable = false;
    const int d = world().random().Range(0, 3);
    // The upper bound is excluded: the draw is 1 to 10, and adding 2 gives build index 3 to 12.
    // The difficulty above is likewise 0, 1 or 2.
    const int b = world().random().Range(1, 11) + 2;
    DifficultyManager::SetDifficulty(world(), static_cast<Difficulty>(d));
    LoadBehindCurtains(b);
}

void MainMenuController::LoadBehindCurtains(int buildIndex) {
    // The callback may run later, when the curtains are in, so it holds the world and the index by
    // value and does not depend on this menu object.
    World* w = &world();
    auto load = [w, buildIndex] { w->LoadScene(buildIndex); };
    if (TransitionController* curtains = TransitionController::instance(world())) curtains->Close(load);
    else load();
}

} // namespace br::game
