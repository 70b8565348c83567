#include "app/GameSession.h"

#include "platform/core/Application.h"
#include "platform/store/Prefs.h"
#include "platform/store/SettingsStore.h"

#include <ostream>

namespace br::app {

GameSession::GameSession() = default;

GameSession::~GameSession() {
    // The world goes first: its objects' destroy hooks may still write settings or trace events.
    world_.reset();
    if (store_ && &Prefs::Current() == store_.get()) Prefs::Install(nullptr);
}

bool GameSession::Start(const Options& o, std::ostream& err) {
    std::string error;
    if (o.eventsFile && !trace_.Open(*o.eventsFile, error)) {
        err << "bannerroad: " << error << "\n";
        return false;
    }
    store_ = OpenSettingsStore(DataDirectory(o.dataDir), err);
    Prefs::Install(store_.get());

    world_ = std::make_unique<World>();
    world_->random().Seed(o.seed);
    world_->AddService<Application>();
    trace_.Attach(*world_);
    TraceScenes();

    std::vector<SceneEntry> buildList; // filled from the content folder
    world_->SetBuildList(std::move(buildList));
    const int first = o.scene.value_or(0);
    if (first >= world_->sceneCount()) {
        err << "bannerroad: scene " << first << " is not in the build list (" << world_->sceneCount()
            << " scenes)\n";
        return false;
    }
    world_->LoadScene(first);
    if (!world_->lastLoadError().empty()) {
        err << "bannerroad: " << world_->lastLoadError() << "\n";
        return false;
    }
    return true;
}

bool GameSession::quitRequested() const {
    const auto* app = world_->service<Application>();
    return app && app->quitRequested;
}

void GameSession::TraceScenes() {
    world_->SceneLoaded.Subscribe([this](int index, const std::string& name) {
        trace_.Write("SceneLoaded", {{"index", index}, {"name", name}});
    });
    world_->SceneUnloaded.Subscribe([this](int index, const std::string& name) {
        trace_.Write("SceneUnloaded", {{"index", index}, {"name", name}});
    });
}

bool ValidateContentFolder(const std::filesystem::path& contentDir, std::ostream& out) {
    out << "validate: no content loader in this build yet for " << contentDir << "\n";
    return false;
}

} // namespace br::app
