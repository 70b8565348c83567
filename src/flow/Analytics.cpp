/*
 * Keeps one persistent instance per world that brings up the analytics services, fades the loading
 * label and loads the first scene, and offers static calls that pass one report to whichever
 * services exist. Control runs from OnCreate, which claims the singleton and looks up the
 * services, through OnStart and, where needed, the app events callback, to DoStartGame and
 * StartGame. The service pointers may be null, so each is tested before it is used. Reporting also
 * works without an instance: it then only writes the log line.
 */
#include "flow/Analytics.h"

#include "flow/ProgressData.h"
#include "platform/core/Application.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/services/AppEventsService.h"
#include "platform/services/ConsoleLog.h"
#include "platform/services/GameAnalyticsService.h"
#include "platform/services/PublisherAnalyticsService.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <sstream>
#include <vector>

namespace br::game {

namespace {
std::string Decimal(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

/// A text or image below the loading label, with the alpha it was authored with.
struct LabelPart {
    // LabelParts fills one of these two references and leaves the other empty, so Apply changes a
    // single alpha.
    Ref<Text> text;
    Ref<Image> image;
    float authored = 1.0f;
    // The fraction scales the authored alpha instead of replacing it: a part authored at 0.5 gets
    // 0.25 at a fraction of 0.5.
    void Apply(float fraction) const {
        if (Text* t = text.get()) t->SetAlpha(authored * fraction);
        if (Image* i = image.get()) i->SetAlpha(authored * fraction);
    }
};

// The label's own image is left out of the result, since the fade sets its alpha directly.
std::vector<LabelPart> LabelParts(Image& label) {
    std::vector<Text*> texts;
    std::vector<Image*> images;
    label.gameObject().GetComponentsInChildren(texts, true);
    label.gameObject().GetComponentsInChildren(images, true);
    std::vector<LabelPart> parts;
    for (Text* t : texts) parts.push_back({t, {}, t->alpha()});
    for (Image* i : images)
        if (i != &label) parts.push_back({{}, i, i->alpha()});
    return parts;
}
} // namespace

void Analytics::Describe(TypeBuilder<Analytics>& t) { t.Field("loadingText", &Analytics::loadingText); }

void Analytics::Log(const World& world, const std::string& msg) {
    const std::string line = (instance(world) ? "(Analytics) " : "(Analytics - Not Initialized) ") + msg;
    // A world without a console service still gets its line, through a temporary stdout log.
    if (ConsoleLog* console = world.service<ConsoleLog>()) console->WriteLine(line);
    else StdoutConsoleLog().WriteLine(line);
}

void Analytics::OnCreate() {
    // The instance registered first stays. A later one destroys its own object and returns before
    // it reaches SetSingleton, so it cannot take over.
    if (Analytics* current = instance(world()); current && current != this) {
        world().Destroy(gameObject());
        Log(world(), "Duplicate Analytics object. Are you loading EntryScene twice?");
        return;
    }
    World& w = world();
    w.SetSingleton(this);
    gameObject().SetPersistent(true);
    publisher_ = w.service<PublisherAnalyticsService>();
    gameAnalytics_ = w.service<GameAnalyticsService>();
    appEvents_ = w.service<AppEventsService>();
}

void Analytics::OnDestroy() {
    // A duplicate also comes through here when it is destroyed; the check keeps it from clearing
    // the registration of the first instance.
    if (instance(world()) == this) world().SetSingleton<Analytics>(nullptr);
}

void Analytics::OnStart() {
    // A duplicate must not initialise the services or start the game a second time.
    if (instance(world()) != this) return;
    Log(world(), "Initialising the analytics services.");
    if (gameAnalytics_) gameAnalytics_->Initialize();
    // Of the services, only app events can hold the game back. If it is absent or already
    // initialised the start happens right here, otherwise it waits for the callback.
    if (!appEvents_) {
        DoStartGame();
        return;
    }
    if (appEvents_->IsInitialized()) {
        Log(world(), "App events service already initialised.");
        DoStartGame();
        return;
    }
    // The callback can arrive after this object is gone, so it holds a Ref and looks the object up
    // again when it runs.
    Ref<Analytics> self(this);
    appEvents_->Init([self] {
        if (Analytics* a = self.get()) a->OnAppEventsInitialised();
    });
}

void Analytics::OnAppEventsInitialised() {
    // The callback carries no result, so success is read back from the service.
    if (appEvents_->IsInitialized()) DoStartGame();
    else Log(world(), "App events service initialisation failed; the game does not start.");
}

void Analytics::DoStartGame() {
    auto* tweens = world().service<TweenManager>();
    Image* label = loadingText.get();
    // The fade is optional: without a tween service or a label the game starts at once.
    if (!tweens || !label) {
        StartGame();
        return;
    }
    Ref<Analytics> self(this);
    // Held fully shown (a fade from 1 to 1), then faded out, then on to the game. The whole label
    // fades: its captions and icons below it follow its alpha, each from its own authored alpha,
    // so no child text is left standing on the cleared screen.
    label->SetAlpha(1.0f);
    auto get = [](Image& i) { return i.alpha(); };
    // The parts are gathered once, when this lambda is made and before either tween runs, so each
    // step scales from the authored alpha and not from one that is already faded.
    auto set = [below = LabelParts(*label)](Image& i, float a) {
        i.SetAlpha(a);
        for (const LabelPart& p : below) p.Apply(a);
    };
    auto sequence = tweens->Sequence();
    sequence.Append(tweens->Float(*label, get, set, 1.0f, kLabelHold));
    sequence.Append(tweens->Float(*label, get, set, 0.0f, kLabelFade));
    // StartGame hangs on the completion of the whole sequence, so the scene changes only after
    // both the hold and the fade.
    sequence.OnComplete([self] {
        if (Analytics* a = self.get()) a->StartGame();
    });
}

void Analytics::StartGame() {
    if (auto* app = world().service<Application>()) app->sleepTimeout = Application::kNeverSleep;
    if (appEvents_) {
        appEvents_->SetAdvertiserTrackingEnabled(true);
        appEvents_->ActivateApp();
    }
    Log(world(), "Begin game.");
    if (auto* app = world().service<Application>()) {
        app->vSyncCount = 0;
        // A target of 999 asks for frames of about one millisecond, with no wait for vertical
        // sync.
        app->targetFrameRate = 999;
    }
    if (ProgressData::GetTutorialState(world())) {
        world().LoadScene(kHomeScene);
    } else {
        // The level and its difficulty are recorded before the load is requested, so code in the
        // tutorial scene can already read them.
        ProgressData::SetCurrentLevel(world(), kTutorialScene, Difficulty::Easy);
        world().LoadScene(kTutorialScene);
    }
}

void Analytics::OnFocusChanged(bool focused) {
    // Resuming counts as a new activation; pausing sends nothing.
    if (!focused || instance(world()) != this || !appEvents_ || !appEvents_->IsInitialized()) return;
    // Focus gained while the service is still initialising is turned away above; StartGame
    // activates the app later, once initialisation has succeeded.
    appEvents_->ActivateApp();
    Log(world(), "App activated again after resuming.");
}

void Analytics::ReportLevel(const World& world, Outcome outcome, int index) {
    const std::string s = std::to_string(index);
    static constexpr const char* kEvent[] = {"level_started", "level_passed", "level_failed"};
    static constexpr const char* kDescription[] = {"level started", "level passed", "level failed"};
    static constexpr const char* kLog[] = {"LevelStarted: ", "LevelPassed: ", "LevelFailed: "};
    static constexpr ProgressionStatus kStatus[] = {ProgressionStatus::Start, ProgressionStatus::Complete,
                                                    ProgressionStatus::Fail};
    // The outcome's number indexes the tables above, so the enum has to keep the order started,
    // passed, failed. Passing level 3 sends level_passed and logs "LevelPassed: 3".
    const auto o = static_cast<std::size_t>(outcome);
    if (Analytics* a = instance(world)) {
        const EventParameters none;
        if (a->publisher_) {
            if (outcome == Outcome::Started) a->publisher_->TrackLevelStarted(index, none);
            else if (outcome == Outcome::Passed) a->publisher_->TrackLevelCompleted(index, none);
            else a->publisher_->TrackLevelFailed(index, none);
        }
        if (a->gameAnalytics_) a->gameAnalytics_->AddProgressionEvent(kStatus[o], s);
        if (a->appEvents_) {
            EventParameters p;
            p.Set(AppEventsService::kParamLevel, s);
            p.Set(AppEventsService::kParamDescription, kDescription[o]);
            // A level that has just started has no result yet, so the success parameter is left
            // out; a pass sends 1 and a failure 0.
            if (outcome != Outcome::Started) p.Set(AppEventsService::kParamSuccess, outcome == Outcome::Passed ? 1 : 0);
            a->appEvents_->LogAppEvent(kEvent[o], std::nullopt, p);
        }
    }
    Log(world, kLog[o] + s);
}

void Analytics::LevelStarted(const World& world, int index) { ReportLevel(world, Outcome::Started, index); }
void Analytics::LevelPassed(const World& world, int index) { ReportLevel(world, Outcome::Passed, index); }
void Analytics::LevelFailed(const World& world, int index) { ReportLevel(world, Outcome::Failed, index); }

void Analytics::LogSession(const World& world, int sceneIndex, const std::string& state, float duration) {
    // Scene 4 in state "won" after 12.5 seconds reads "Level: 4 - State: won - Duration:12.5", and
    // its design event is "Session:Level_4:State_won" with 12.5 as the value.
    const std::string m = "Level: " + std::to_string(sceneIndex) + " - State: " + state + " - Duration:" + Decimal(duration);
    if (Analytics* a = instance(world)) {
        if (a->publisher_) {
            EventParameters p;
            p.Set("duration", static_cast<double>(duration));
            p.Set("state", state);
            a->publisher_->TrackCustomEvent("session", sceneIndex, p);
        }
        if (a->gameAnalytics_)
            a->gameAnalytics_->AddDesignEvent("Session:Level_" + std::to_string(sceneIndex) + ":State_" + state, duration);
        if (a->appEvents_) {
            EventParameters p;
            // The publisher call takes the scene index as an argument of its own; here it has to
            // travel as a text parameter.
            p.Set(AppEventsService::kParamLevel, std::to_string(sceneIndex));
            p.Set("state", state);
            p.Set("duration", static_cast<double>(duration));
            p.Set(AppEventsService::kParamDescription, "session duration");
            a->appEvents_->LogAppEvent("session", std::nullopt, p);
        }
    }
    Log(world, m);
}

} // namespace br::game
