/*
 * Builds and starts one run of the game: trace file, content, settings store, world, services,
 * trace subscriptions and first scene, in that order. The order matters because the world's
 * services point at the store, pointer and audio devices owned by the session, and the trace can
 * only subscribe to services that are already there. A refused trace file, failed content load,
 * bad input timeline or failed scene load ends the start with false. Afterwards events flow from
 * the services through small lambdas into JSON trace lines. Two free functions work on content
 * without a session: one adds navigation meshes to scene builds, the other reports content errors.
 */
#include "app/GameSession.h"

#include "app/SceneNumbers.h"
#include "app/catalogue/Catalogue.h"
#include "app/catalogue/GameServices.h"
#include "app/InputTimeline.h"
#include "app/TeeAudioDevice.h"
#include "arenas/ArenaEvents.h"
#include "arenas/BaseArena.h"
#include "arenas/BoatArena.h"
#include "arenas/LevelConveyorController.h"
#include "combat/CombatEvents.h"
#include "combat/ProjectilePoolable.h"
#include "course/secrets/SecretEvents.h"
#include "course/secrets/SecretPathCamController.h"
#include "economy/loot/BaseDroppable.h"
#include "economy/loot/BuyableController.h"
#include "economy/loot/ChestController.h"
#include "economy/loot/LootEvents.h"
#include "enemies/BossBrain.h"
#include "enemies/BossEvents.h"
#include "enemies/EnemyBrain.h"
#include "flow/Difficulty.h"
#include "flow/LevelEvents.h"
#include "heroes/PartyView.h"
#include "flow/ProgressData.h"
#include "units/UnitCore.h"
#include "units/UnitEvents.h"
#include "ui/DeveloperEvents.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Application.h"
#include "platform/debug/HeadlessDebugGui.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/runtime/StandardServices.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/ConsoleLog.h"
#include "platform/services/HeadlessHaptics.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/SettingsStore.h"

#include <algorithm>
#include <ostream>

namespace br::app {

GameSession::GameSession() = default;

GameSession::~GameSession() {
    // The world goes first: its objects' destroy hooks may still write settings or trace events.
    // Every event the trace hears belongs to the world, so its subscriptions go with it.
    world_.reset();
}

namespace {

LayerCollisionMatrix MatrixOf(const ProjectSettings& project) {
    return LayerCollisionMatrix::FromMasks(project.collisionMatrix);
}

} // namespace

// When this returns false, whatever was built before the failing step stays in the members until
// the session is destroyed.
bool GameSession::Start(const Options& o, std::ostream& err, SessionDevices devices) {
    std::string error;
    const auto dataDir = DataDirectory(o.dataDir);
    // The data folder is passed as the keep-out folder, so `--events` naming the settings store
    // there is refused before fopen can truncate it.
    if (o.eventsFile && !trace_.Open(*o.eventsFile, error, dataDir)) {
        err << "bannerroad: " << error << "\n";
        return false;
    }
    RegisterEverything();
    // Sounds rendered by an earlier run are read back from the data folder instead of rendered,
    // and content this build has already checked whole is loaded as it is first played.
    if (!content_.Load(o.contentDir, dataDir / "cache", err)) return false;

    // The memory store is filled before the world exists, so a service that reads a setting while
    // it is being added already finds the recorded value.
    if (o.startSettings) {
        auto memory = std::make_unique<MemorySettingsStore>();
        for (const auto& [key, value] : *o.startSettings) memory->SetInt(key, value);
        store_ = std::move(memory);
    } else {
        store_ = OpenSettingsStore(dataDir, err);
    }

    // The bot's run says its last events when it stops, with or without a trace file.
    if (o.bot) trace_.KeepRecent(kRecentTraceLines);
    world_ = std::make_unique<World>();
    // Seeded before the services and the first scene, so numbers drawn from this source while they
    // load already follow from `--seed`.
    world_->random().Seed(o.seed);
    // Without an attached world the trace would stamp its lines with frame 0 and time 0.
    trace_.Attach(*world_);
    // This creates pointer_, outbox_ and perhaps audioDevice_, so it has to come before the input
    // timeline is loaded into the pointer and before TraceEvents subscribes to the other two.
    AddServices(o, err, devices);
    if (o.inputFile && !LoadInputTimeline(*o.inputFile, *pointer_, error)) {
        err << "bannerroad: " << error << "\n";
        return false;
    }
    // Subscribing before LoadScene below lets the trace hear the first scene's own SceneLoaded and
    // whatever else is raised while it loads.
    TraceEvents();

    world_->SetBuildList(content_.SceneEntries());
    // As the menu stores it: every scene from the first reads it from the settings.
    if (o.difficulty) game::SetStoredDifficulty(*world_, static_cast<game::Difficulty>(*o.difficulty));

    // Read after the difficulty is stored and before the first scene runs, so it shows the
    // settings as that scene finds them, including a `--difficulty` choice.
    startSettings_ = store_->AllValues();
    const int first = o.scene.value_or(0);
    // Build indices count from 0: with 3 scenes the last one is 2 and `--scene 3` stops here. An
    // empty build list stops here too, even for the default scene 0.
    if (first >= world_->sceneCount()) {
        err << "bannerroad: scene " << first << " is not in the build list (" << world_->sceneCount() << " scenes)\n";
        return false;
    }
    // A failed load is reported through lastLoadError(), where an empty text means that the scene
    // loaded.
    world_->LoadScene(first);
    if (!world_->lastLoadError().empty()) {
        err << "bannerroad: " << world_->lastLoadError() << "\n";
        return false;
    }
    return true;
}

// Fills the service options from the project settings, the command line and the front end's
// devices, then adds the platform's services and the game's. It needs world_, content_ and store_
// to be ready. The objects it creates are kept in members, because the services are handed plain
// pointers to several of them.
void GameSession::AddServices(const Options& o, std::ostream& err, SessionDevices devices) {
    World& w = *world_;
    const ProjectSettings& project = content_.project();
    StandardServiceOptions services;

    // A played timeline or the bot stands in for the front end's pointer, on a screen the front
    // end's size.
    const bool scripted = o.inputFile.has_value() || o.bot || devices.pointer == nullptr;
    // A scripted source is made in every run, but the world reads it only when `scripted` is true.
    // In a windowed run with neither a timeline nor the bot, the front end's pointer is the input
    // and this one stays idle.
    pointer_ = devices.pointer ? std::make_unique<ScriptedInputSource>(devices.pointer->screenSize())
                               : std::make_unique<ScriptedInputSource>();
    services.input = scripted ? pointer_.get() : devices.pointer;
    services.layers = MatrixOf(project);
    services.tweenCapacity = static_cast<std::size_t>(project.tweenCapacity);
    services.sequenceCapacity = static_cast<std::size_t>(project.sequenceCapacity);

    // The lambda below asks for the game time at each call, not once when it is made. It holds a
    // plain pointer, so it may be called only while the world lives.
    const World* clock = world_.get();
    // The recording device is there for the trace's sound lines (or as the only device of a
    // headless run). The trace reads each play as it is raised, so it keeps none: a session
    // that runs for hours must not hold every sound it played.
    if (!devices.audio || trace_.open())
        audioDevice_ = std::make_unique<HeadlessAudioDevice>([clock] { return clock->time().time; }, 2, 0);
    services.audio = devices.audio ? devices.audio : audioDevice_.get();
    // With no front end audio, the recording device is the world's only one. With front end audio
    // and no trace file, audioDevice_ is null and the front end's device is used directly. With
    // both, the tee takes the place of the single device, so that sounds are heard and also reach
    // the trace.
    if (devices.audio && audioDevice_) {
        tee_ = std::make_unique<TeeAudioDevice>(*devices.audio, *audioDevice_);
        services.audio = tee_.get();
    }

    const auto dataDir = DataDirectory(o.dataDir);
    std::vector<std::string> settingsErrors;
    services.analytics = LoadAnalyticsSettings(dataDir / AnalyticsSettings::kFileName, settingsErrors);
    // Problems with the analytics settings or the outbox are printed and the start goes on;
    // neither makes Start return false.
    for (auto& e : settingsErrors) err << "bannerroad: analytics settings: " << e << "\n";
    // Ownership is shared: the world's services receive the outbox through the options, and the
    // session keeps it for the subscriptions here and in TraceEvents.
    outbox_ = std::make_shared<AnalyticsOutbox>(dataDir);
    if (!outbox_->error().empty()) err << "bannerroad: analytics outbox: " << outbox_->error() << "\n";
    services.outbox = outbox_;
    services.settings = store_.get();

    // The input, audio and settings entries are plain pointers. What they point at belongs to this
    // session or to the caller who passed the devices, and must live as long as the world.
    AddStandardServices(w, services);
    AddGameServices(w);
    // Without a front end the developer overlay is laid out and kept for tests and tools; a
    // windowed front end brings its own, drawn with Dear ImGui.
    if (!devices.pointer && !w.service<DebugGui>()) w.AddService<HeadlessDebugGui>(w, w.service<Input>());
    // Like the sounds: the trace hears each pulse as it is raised, nothing reads the kept ones.
    if (auto* haptics = w.service<HeadlessHaptics>()) haptics->Keep(0);
    // A disk that fills up later is said once where a person reads, not only kept in error().
    outbox_->Failed.Subscribe([this](const std::string& why) {
        // The session holds its own reference to the outbox, so the outbox can outlive the world.
        // The destructor's reset() empties world_ before the old world is destroyed, hence the
        // null check.
        if (auto* console = world_ ? world_->service<ConsoleLog>() : nullptr)
            console->WriteLine("bannerroad: analytics outbox: " + why);
    });
}

// Call this only after Start has created the world. A world without an Application service never
// asks to quit.
bool GameSession::quitRequested() const {
    const auto* app = world_->service<Application>();
    return app && app->quitRequested;
}

// Each subscription turns an event's arguments into a flat JSON object and hands it to
// EventTrace::Write, which adds "type", "frame" and "t" and asserts that the fields use none of
// these names. That is why a kind is written under keys such as "heroType" or "kind". A service
// the world lacks is skipped with its whole group of lines. KeepRecent has to be called before
// this, since an inactive trace gets no subscriptions at all.
void GameSession::TraceEvents() {
    // Once per session: every event traced below belongs to the world, and each scene's level
    // managers report to the world's LevelEvents, so nothing is subscribed again on a scene load.
    if (!trace_.active()) return;
    trace_.Failed.Subscribe([this](const std::string& why) {
        if (auto* console = world_->service<ConsoleLog>()) console->WriteLine("bannerroad: " + why);
    });
    world_->SceneLoaded.Subscribe([this](int index, const std::string& name) {
        trace_.Write("SceneLoaded", {{"index", index}, {"name", name}});
    });
    world_->SceneUnloaded.Subscribe([this](int index, const std::string& name) {
        trace_.Write("SceneUnloaded", {{"index", index}, {"name", name}});
    });
    // Null when the front end plays the audio and no trace file is open. A bot run that only keeps
    // its recent lines then has no Sound lines among them.
    if (audioDevice_)
        audioDevice_->Played.Subscribe([this](const SoundPlayed& s) { trace_.Write("Sound", ToJson(s)); });
    outbox_->Recorded.Subscribe([this](const AnalyticsCall& c) {
        nlohmann::json fields = {{"service", c.service}, {"call", c.call}};
        // The call's arguments are placed at the top level beside "service" and "call", so their
        // names must stay clear of those two and of the three keys that Write adds.
        for (auto& [k, v] : c.args.items()) fields[k] = v;
        trace_.Write("Analytics", fields);
    });
    if (auto* units = world_->service<game::UnitEvents>()) {
        // Makes one handler per event name for events with the same arguments. The name is
        // captured as a pointer, so pass a string literal, which lives for the whole run. Hit
        // points and shield are read at the moment the event is raised.
        auto unitLine = [this](const char* type) {
            return [this, type](game::UnitCore& u, float amount) {
                trace_.Write(type, {{"unit", u.gameObject().name}, {"amount", amount}, {"hp", u.currentHP},
                                    {"shield", u.currentShield}});
            };
        };
        units->Damaged.Subscribe(unitLine("UnitDamaged"));
        units->Healed.Subscribe(unitLine("UnitHealed"));
        units->Died.Subscribe(unitLine("UnitDied"));
        units->StatusApplied.Subscribe([this](game::UnitCore& u, game::StatusEffectController::StatusEffect e) {
            trace_.Write("StatusEffect", {{"unit", u.gameObject().name}, {"kind", EnumName(e)}});
        });
    }
    if (auto* level = world_->service<game::LevelEvents>()) {
        // Keep the double braces even for a single field: {{"paused", true}} becomes the object
        // {"paused":true}, while {"paused", true} would become a two-element array, and Write
        // would then store its elements under the keys "0" and "1".
        level->PausedChanged.Subscribe([this](bool paused) { trace_.Write("Pause", {{"paused", paused}}); });
        level->PanelChanged.Subscribe([this](const std::string& name, bool shown) {
            trace_.Write("Panel", {{"name", name}, {"shown", shown}});
        });
        // The event carries no index, so it is looked up from the progress data each time a level
        // starts.
        level->LevelStarted.Subscribe([this] {
            trace_.Write("LevelStarted", {{"index", game::ProgressData::GetLevelIndexForAnalytics(*world_)}});
        });
        level->LevelEnded.Subscribe([this](bool success) { trace_.Write("LevelEnded", {{"success", success}}); });
        level->WalletChanged.Subscribe([this](int gold, int diamonds) {
            trace_.Write("Wallet", {{"gold", gold}, {"diamonds", diamonds}});
        });
    }
    if (auto* party = world_->service<game::PartyView>()) {
        // Same scheme as unitLine. The inner braces of "position" hold numbers rather than name
        // and value pairs, so the JSON library makes an array of them: a hero at (1, 0, 2.5) gives
        // "position":[1.0,0.0,2.5].
        auto heroLine = [this](const char* type) {
            return [this, type](game::HeroUnitCore& h) {
                const glm::vec3 p = h.transform().position();
                trace_.Write(type, {{"hero", h.gameObject().name}, {"heroType", EnumName(h.heroType)},
                                    {"tier", EnumName(h.heroTier)}, {"position", {p.x, p.y, p.z}}});
            };
        };
        party->HeroSpawnedEvent.Subscribe(heroLine("HeroSpawned"));
        party->HeroUpgradedEvent.Subscribe(heroLine("HeroUpgraded"));
        party->PowerUpGainedEvent.Subscribe([this](game::PowerUpController::PowerUpType t) {
            trace_.Write("PowerUp", {{"powerUp", EnumName(t)}});
        });
    }
    if (auto* loot = world_->service<game::LootEvents>()) {
        loot->LootDropped.Subscribe([this](game::BaseDroppable& item) {
            const glm::vec3 p = item.transform().position();
            trace_.Write("LootDropped", {{"item", item.gameObject().name}, {"position", {p.x, p.y, p.z}}});
        });
        loot->Collected.Subscribe([this](game::LootKind kind, float amount) {
            trace_.Write("Collected", {{"kind", EnumName(kind)}, {"amount", amount}});
        });
        loot->ChestOpened.Subscribe([this](game::ChestController& chest) {
            trace_.Write("ChestOpened", {{"chest", chest.gameObject().name}});
        });
        loot->Bought.Subscribe([this](game::BuyableController& spot, game::CostType costType, int cost) {
            trace_.Write("Bought", {{"spot", spot.gameObject().name}, {"costType", EnumName(costType)}, {"price", cost}});
        });
    }
    if (auto* arenas = world_->service<game::ArenaEvents>()) {
        arenas->ArenaStarted.Subscribe([this](game::BaseArena& a) { trace_.Write("ArenaStarted", {{"arena", a.gameObject().name}}); });
        arenas->ArenaEnded.Subscribe([this](game::BaseArena& a) { trace_.Write("ArenaEnded", {{"arena", a.gameObject().name}}); });
        arenas->WaveStarted.Subscribe([this](game::BaseArena& a, int wave, int enemies) {
            trace_.Write("WaveStarted", {{"arena", a.gameObject().name}, {"wave", wave}, {"enemies", enemies}});
        });
        arenas->EnemySpawned.Subscribe([this](game::BaseArena& a, game::EnemyBrain& e) {
            trace_.Write("EnemySpawned", {{"arena", a.gameObject().name}, {"enemy", e.gameObject().name},
                                          {"enemyType", EnumName(e.enemyType)}});
        });
        // A conveyor need not have a boat arena. Its line then carries an empty "arena" instead of
        // leaving the key out, so readers find the same keys on each ConveyorStarted line.
        arenas->ConveyorStarted.Subscribe([this](game::LevelConveyorController& c) {
            const game::BoatArena* boat = c.boatArena.get();
            trace_.Write("ConveyorStarted", {{"conveyor", c.gameObject().name}, {"arena", boat ? boat->gameObject().name : ""}});
        });
        arenas->ConveyorStopped.Subscribe([this](game::LevelConveyorController& c) {
            const game::BoatArena* boat = c.boatArena.get();
            trace_.Write("ConveyorStopped", {{"conveyor", c.gameObject().name}, {"arena", boat ? boat->gameObject().name : ""},
                                             {"travelled", c.travelled()}});
        });
    }
    if (auto* tools = world_->service<game::DeveloperEvents>()) {
        tools->StageSelected.Subscribe([this](int index, game::StageSource from) {
            trace_.Write("StageSelected", {{"index", index}, {"from", game::StageSourceName(from)}});
        });
    }
    if (auto* secrets = world_->service<game::SecretEvents>()) {
        // (the path, what it counts as now: a special secret's choice is made at entry, whether
        // it is the first entry / the first visit that ends)
        secrets->SecretEntered.Subscribe([this](game::SecretPathCamController& path, bool first) {
            trace_.Write("SecretEntered", {{"secret", path.gameObject().name}, {"secretType", EnumName(path.secretType)},
                                           {"firstTime", first}});
        });
        secrets->SecretLeft.Subscribe([this](game::SecretPathCamController& path, bool first) {
            trace_.Write("SecretLeft", {{"secret", path.gameObject().name}, {"secretType", EnumName(path.secretType)},
                                        {"firstTime", first}});
        });
    }
    if (auto* combat = world_->service<game::CombatEvents>()) {
        combat->ProjectileHit.Subscribe([this](game::ProjectilePoolable& p, game::UnitCore& u, float damage) {
            trace_.Write("Projectile", {{"projectile", p.gameObject().name}, {"unit", u.gameObject().name},
                                        {"damage", damage}, {"hp", u.currentHP}});
        });
        combat->SkillshotReleased.Subscribe([this](GameObject& owner, const glm::vec3& point) {
            trace_.Write("Skillshot", {{"owner", owner.name}, {"point", {point.x, point.y, point.z}}});
        });
        combat->GlaiveCaught.Subscribe([this](GameObject& owner) {
            trace_.Write("GlaiveCaught", {{"owner", owner.name}});
        });
    }
    if (auto* boss = world_->service<game::BossEvents>()) {
        boss->BossWoke.Subscribe([this](game::BossBrain& b) {
            trace_.Write("BossWoke", {{"boss", b.gameObject().name}});
        });
        boss->BossBarrage.Subscribe([this](game::BossBrain& b, int rocks) {
            trace_.Write("BossBarrage", {{"boss", b.gameObject().name}, {"rocks", rocks}});
        });
        boss->BossDied.Subscribe([this](game::BossBrain& b) { trace_.Write("BossDied", {{"boss", b.gameObject().name}}); });
    }
    // Pulses are traced only when the world's haptics service is the headless one; with another
    // kind the lookup finds nothing and no Haptic lines appear.
    if (auto* haptics = world_->service<HeadlessHaptics>()) {
        haptics->Pulsed.Subscribe([this](const HapticPulse& p) {
            trace_.Write("Haptic", {{"strength", HapticStrengthName(p.strength)}});
        });
    }
}

std::vector<SceneEntry> PlayableScenes(const ContentLibrary& content) {
    // Every scene gets its walkable mesh as soon as its objects exist, before any creation hook.
    std::vector<SceneEntry> scenes = content.SceneEntries();
    // Each scene's original build function is moved into the wrapper that replaces it. The && runs
    // the navigation mesh step only after the objects were built, so a failed build keeps its own
    // error text and the scene fails if either step does.
    for (SceneEntry& s : scenes)
        s.build = [inner = std::move(s.build)](World& w, std::string& e) { return inner(w, e) && BuildNavMesh(w, e); };
    return scenes;
}

// Checks a content folder without creating a world. Load errors and scene number errors go into
// one list, printed one per line before a summary, and the result is true only when that list is
// empty.
bool ValidateContentFolder(const std::filesystem::path& contentDir, std::ostream& out) {
    RegisterEverything();
    const auto content = ContentLibrary::Load(contentDir);
    std::vector<ContentError> errors = content->errors();
    for (ContentError& e : CheckSceneNumbers(*content)) errors.push_back(std::move(e));
    for (const ContentError& e : errors) out << e.ToString() << "\n";
    if (errors.empty()) out << "validate: " << contentDir.string() << ": all content is valid\n";
    else {
        // Errors marked as dependants are counted in the total and then named again as a share of
        // it: 5 errors of which 2 are dependants print "5 error(s), 2 of them uses of content that
        // failed". With no dependants the second part is left out.
        const auto dependants = std::count_if(errors.begin(), errors.end(), [](const ContentError& e) { return e.dependant; });
        out << "validate: " << errors.size() << " error(s)";
        if (dependants > 0) out << ", " << dependants << " of them uses of content that failed";
        out << "\n";
    }
    return errors.empty();
}

} // namespace br::app
