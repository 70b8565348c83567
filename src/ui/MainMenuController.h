#pragma once
// The home scene's menu: the progress through the ten levels, the difficulty of this round, and
// the two ways into a level (the current one, or a random one once the game is finished).
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace br {
class Button;
class Image;
class Sprite;
class TweenManager;
} // namespace br

namespace br::game {

class MainMenuController final : public Behaviour {
    BR_COMPONENT(MainMenuController)
public:
    static void Describe(TypeBuilder<MainMenuController>& t);

    static constexpr float kRockAngle = 3.0f;    ///< degrees either side of upright
    static constexpr float kRockDuration = 3.0f; ///< seconds from one side to the other

    Ref<GameObject> actSprite;            ///< rocks back and forth for ever
    std::vector<Ref<Image>> progressImages; ///< image i stands for build index i + 3
    Ref<Image> easyTab;
    Ref<Image> mediumTab;
    Ref<Image> hardTab;
    Ref<Sprite> levelDoneSprite;
    Ref<Sprite> currentLevelSprite;
    Ref<Sprite> levelLockedSprite;
    Ref<GameObject> progressObject;
    Ref<Button> playButton;
    Ref<Button> randomButton;
    Ref<GameObject> warrior; ///< shown from the third level of the first round on

    /// Loads the stored current level at its difficulty, behind the curtains.
    void OnPressPlay();
    /// Loads a random level (build index 3 to 12) at a random difficulty; progress is untouched.
    void OnPressRandom();

protected:
    void OnStart() override;

private:
    void ShowProgress();
    void LoadBehindCurtains(int buildIndex);

    TweenManager* tweens_ = nullptr; // services outlive every object of their world
};

} // namespace br::game
