#pragma once
// The developer menu (build index 1, which no operation of the game loads; `--scene 1` opens it):
// pick a level number and a difficulty and start it, or wipe everything the game has stored so
// the next run starts as a first run. The stored current level is left alone by a start from
// here: a won level then stores progress from the level played, as always.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <functional>

namespace br {
class Image;
class Text;
class TweenManager;
} // namespace br

namespace br::game {

class DeveloperEvents;

class DebugMenuController final : public Behaviour {
    BR_COMPONENT(DebugMenuController)
public:
    static void Describe(TypeBuilder<DebugMenuController>& t);

    static constexpr float kFadeDuration = 0.5f; ///< seconds, in on creation and out before a start
    static constexpr int kMaxCounter = 10;       ///< the last level's number

    Ref<Image> fader;       ///< full-screen, over the menu
    Ref<Text> counterText;  ///< shows `counter`, or "Data Cleared."
    int counter = 0;        ///< the level to start: 0 the tutorial, 1 to 10 the levels

    /// 0 lowers the level number, 1 raises it; anything else leaves it. Kept within 0 to 10.
    void OnCounterPressed(int i);
    /// Stores difficulty i (0 Easy, 1 Medium, 2 Hard; anything else keeps the stored one), then
    /// fades out and loads build index counter + 2.
    void OnButtonPressed(int i);
    /// Deletes every stored key and says so in the counter's text.
    void OnClearDataPressed();

protected:
    void OnCreate() override;

private:
    void Fade(float from, float to, std::function<void()> done);

    TweenManager* tweens_ = nullptr; // services outlive every object of their world
    DeveloperEvents* events_ = nullptr;
    bool starting_ = false;          ///< a start is fading out: a second press must not load twice
};

} // namespace br::game
