#pragma once
// The two curtains that cover the screen between scenes. Closing them remembers, in the settings
// store, that the next scene must start closed, so every scene change that goes through the
// curtains ends covered and the next scene opens by itself, whatever it was authored with.
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"

#include <functional>

namespace br {
class TweenManager;
}

namespace br::game {

class TransitionController final : public MonoSingleton<TransitionController> {
    BR_COMPONENT(TransitionController)
public:
    static void Describe(TypeBuilder<TransitionController>& t);

    static constexpr const char* forceClosedKey = "gk_transitionerForceClosed";
    static constexpr float kOpenDelay = 0.05f;    ///< seconds after creation before a closed scene opens
    static constexpr float kOpenDuration = 0.75f; ///< seconds, ease-in cubic
    static constexpr float kCloseDuration = 0.5f; ///< seconds, ease-out cubic

    Ref<GameObject> left;  ///< closed at local (0, 0, 0); open at (-offset, 0, 0) and switched off
    Ref<GameObject> right; ///< closed at local (0, 0, 0); open at (+offset, 0, 0) and switched off
    bool startOpen = true;
    float offset = 0.0f;   ///< the left curtain's width, measured on creation

    /// Slides both curtains out and switches them off when the right one is out.
    void Open();
    /// Slides both curtains in from wherever they are; `callback` runs once the right one is in.
    /// A later Close replaces an earlier one that has not finished: only its callback runs.
    void Close(std::function<void()> callback);
    /// Makes the world's next scene start with closed curtains.
    static void ForceStartClosedNextTransition(World& world);

    /// True from Close until the curtains are in and its callback has run.
    bool closing() const { return closing_; }

protected:
    void OnCreate() override;

private:
    float MeasureOffset() const;
    void StopCurtains();
    void OnClosed();

    TweenManager* tweens_ = nullptr; // services outlive every object of their world
    std::function<void()> closeCallback_;
    bool closing_ = false;
};

} // namespace br::game
