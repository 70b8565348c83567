/*
 * Drives the developer menu. Counter presses move a level number within its limits; a start press
 * stores the difficulty, fades the cover in and loads the scene from the fade's completion
 * callback. The same fade helper uncovers the menu on creation.
 */
#include "ui/DebugMenuController.h"

#include "flow/DifficultyManager.h"
#include "platform/store/Prefs.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/DeveloperEvents.h"

#include <algorithm>
#include <string>

namespace br::game {

void DebugMenuController::Describe(TypeBuilder<DebugMenuController>& t) {
    t.Field("fader", &DebugMenuController::fader);
    t.Field("counterText", &DebugMenuController::counterText);
    t.Field("counter", &DebugMenuController::counter).Range(0, kMaxCounter);
}

void DebugMenuController::OnCreate() {
    tweens_ = world().service<TweenManager>();
    events_ = world().service<DeveloperEvents>();
    if (Text* text = counterText.get()) text->SetText(std::to_string(counter));
    Fade(1.0f, 0.0f, nullptr);
}

void DebugMenuController::Fade(float from, float to, std::function<void()> done) {
    Image* image = fader.get();
    // The callback still runs when nothing can be animated, so a start loads its scene even
    // without a cover.
    if (!image || !tweens_) {
        if (image) image->SetAlpha(to);
        if (done) done();
        return;
    }
    tweens_->KillTweensOf(*image);
    Tween fade = tweens_->Float(*image, &Image::alpha, &Image::SetAlpha, to, kFadeDuration).From(from);
    if (done) fade.OnComplete(std::move(done));
}

void DebugMenuController::OnCounterPressed(int i) {
    if (i == 0) --counter;
    else if (i == 1) ++counter;
    // At 10 a raise gives 11 and comes back to 10; at 0 a lowering gives -1 and comes back to 0.
    counter = std::clamp(counter, 0, kMaxCounter);
    if (Text* text = counterText.get()) text->SetText(std::to_string(counter));
}

void DebugMenuController::OnButtonPressed(int i) {
    if (starting_) return;
    if (i >= 0 && i <= 2) DifficultyManager::SetDifficulty(world(), static_cast<Difficulty>(i));
    starting_ = true;
    // Counter 0 gives build index 2, the tutorial; counter 1 gives 3, the first level.
    const int index = counter + 2;
    World* w = &world();
    DeveloperEvents* events = events_;
    // Begins at the cover's present alpha, so a press during the opening fade darkens from there
    // without a jump.
    Fade(fader ? fader->alpha() : 0.0f, 1.0f, [w, events, index] {
        if (events) events->StageSelected.Raise(index, StageSource::DeveloperMenu);
        w->LoadScene(index);
    });
}

void DebugMenuController::OnClearDataPressed() {
    Prefs::Of(world()).DeleteAll();
    // Only the text changes: `counter` keeps its value, and the next counter press shows a number
    // again.
    if (Text* text = counterText.get()) text->SetText("Data Cleared.");
}

} // namespace br::game
