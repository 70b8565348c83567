#include "ui/TransitionController.h"

#include "platform/input/Input.h"
#include "platform/store/Prefs.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

namespace br::game {

void TransitionController::Describe(TypeBuilder<TransitionController>& t) {
    t.Field("left", &TransitionController::left);
    t.Field("right", &TransitionController::right);
    t.Field("startOpen", &TransitionController::startOpen);
}

void TransitionController::OnCreate() {
    MonoSingleton<TransitionController>::OnCreate();
    tweens_ = world().service<TweenManager>();
    offset = MeasureOffset();
    Prefs& prefs = Prefs::Of(world());
    if (prefs.GetInt(forceClosedKey, 0) == 1) {
        startOpen = false;
        prefs.SetInt(forceClosedKey, 0);
    }
    GameObject* l = left.get();
    GameObject* r = right.get();
    if (startOpen) {
        if (l) { l->transform().localPosition = {-offset, 0.0f, 0.0f}; l->SetActive(false); }
        if (r) { r->transform().localPosition = {offset, 0.0f, 0.0f}; r->SetActive(false); }
    } else {
        if (l) l->transform().localPosition = glm::vec3(0.0f);
        if (r) r->transform().localPosition = glm::vec3(0.0f);
        Invoke<&TransitionController::Open>("Open", kOpenDelay);
    }
}

float TransitionController::MeasureOffset() const {
    GameObject* l = left.get();
    if (!l) return 0.0f;
    // A curtain stretched by its anchors is as wide as its share of the screen, so measure the
    // laid-out rectangle; an element without a canvas above it only has its authored size.
    glm::vec2 screen{0.0f};
    if (auto* input = world().service<Input>()) screen = input->screenSize();
    ElementFrame frame;
    if (ElementFrameOf(*l, screen, frame)) return frame.size().x;
    if (auto* rect = l->GetComponent<RectTransform>()) return rect->sizeDelta.x;
    return 0.0f;
}

void TransitionController::StopCurtains() {
    // A close that interrupts the opening must not be switched off by the opening's end, and a
    // scene that is being closed must not open again when its delayed opening comes due.
    CancelInvoke("Open");
    if (!tweens_) return;
    if (GameObject* l = left.get()) tweens_->KillTweensOf(*l);
    if (GameObject* r = right.get()) tweens_->KillTweensOf(*r);
}

void TransitionController::Open() {
    GameObject* l = left.get();
    GameObject* r = right.get();
    if (!l || !r || !tweens_) return;
    StopCurtains();
    tweens_->LocalMove(*l, {-offset, 0.0f, 0.0f}, kOpenDuration).From(glm::vec3(0.0f)).SetEase(Ease::InCubic);
    tweens_->LocalMove(*r, {offset, 0.0f, 0.0f}, kOpenDuration)
        .From(glm::vec3(0.0f))
        .SetEase(Ease::InCubic)
        .SetLink(gameObject())
        .OnComplete([this] {
            if (GameObject* a = left.get()) a->SetActive(false);
            if (GameObject* b = right.get()) b->SetActive(false);
        });
}

void TransitionController::Close(std::function<void()> callback) {
    // Written first: the callback usually loads the next scene, whose curtains read it.
    ForceStartClosedNextTransition(world());
    closeCallback_ = std::move(callback);
    closing_ = true;
    GameObject* l = left.get();
    GameObject* r = right.get();
    StopCurtains();
    if (l && r && tweens_) {
        l->SetActive(true);
        r->SetActive(true);
        tweens_->LocalMove(*l, glm::vec3(0.0f), kCloseDuration).SetEase(Ease::OutCubic);
        tweens_->LocalMove(*r, glm::vec3(0.0f), kCloseDuration)
            .SetEase(Ease::OutCubic)
            .SetLink(gameObject())
            .OnComplete([this] { OnClosed(); });
    } else {
        // Without curtains there is nothing to wait for.
        OnClosed();
    }
}

void TransitionController::OnClosed() {
    auto callback = std::move(closeCallback_);
    closeCallback_ = nullptr;
    closing_ = false;
    if (callback) callback();
}

void TransitionController::ForceStartClosedNextTransition(World& world) {
    Prefs::Of(world).SetInt(forceClosedKey, 1);
}

} // namespace br::game
