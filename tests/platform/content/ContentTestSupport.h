#pragma once
// Small component and asset types for the content tests, with one field of each kind the loader
// reads, and helpers to assemble a content folder in memory.
#include "platform/content/AssetKinds.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Curve.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/Reflection.h"

#include <string>
#include <vector>

namespace br::test {

enum class Mood { Calm, Angry, Sleepy };

} // namespace br::test

template <>
struct br::EnumNames<br::test::Mood> {
    static constexpr std::pair<br::test::Mood, const char*> members[] = {
        {br::test::Mood::Calm, "Calm"}, {br::test::Mood::Angry, "Angry"}, {br::test::Mood::Sleepy, "Sleepy"}};
};

namespace br::test {

class TestUnit;

/// One row of a weighted table: a struct field inside a list.
struct LootRow {
    float weight = 0.0f;
    Ref<PoolRecipe> recipe;
    static void Describe(TypeBuilder<LootRow>& t) {
        t.Field("weight", &LootRow::weight).Range(0.0, 100.0);
        t.Field("recipe", &LootRow::recipe);
    }
};

class TestUnit : public Behaviour {
    BR_COMPONENT(TestUnit)
public:
    static void Describe(TypeBuilder<TestUnit>& t) {
        t.Field("alive", &TestUnit::alive);
        t.Field("count", &TestUnit::count);
        t.Field("speed", &TestUnit::speed).Range(0.0, 100.0);
        t.Field("label", &TestUnit::label);
        t.Field("mood", &TestUnit::mood);
        t.Field("offset", &TestUnit::offset);
        t.Field("tint", &TestUnit::tint);
        t.Field("facing", &TestUnit::facing);
        t.Field("targets", &TestUnit::targets);
        t.Field("falloff", &TestUnit::falloff);
        t.Field("waypoints", &TestUnit::waypoints);
        t.Field("corners", &TestUnit::corners);
        t.Field("target", &TestUnit::target);
        t.Field("buddy", &TestUnit::buddy);
        t.Field("prefab", &TestUnit::prefab);
        t.Field("recipes", &TestUnit::recipes).Unique();
        t.Field("loot", &TestUnit::loot);
        t.Field("flags", &TestUnit::flags);
    }

    bool alive = true;
    int count = 0;
    float speed = 1.0f;
    std::string label;
    Mood mood = Mood::Calm;
    glm::vec3 offset{0.0f};
    glm::vec4 tint{1.0f};
    glm::quat facing{1.0f, 0.0f, 0.0f, 0.0f};
    LayerMask targets;
    Curve falloff;
    std::vector<glm::vec3> waypoints;
    std::array<int, 2> corners{};
    Ref<GameObject> target;
    Ref<TestUnit> buddy;
    Ref<GameObject> prefab;
    std::vector<Ref<PoolRecipe>> recipes;
    std::vector<LootRow> loot;
    std::vector<bool> flags;

    // What creation saw: references are bound before any creation hook runs.
    bool targetBoundAtCreate = false;
    static inline int creations = 0;

protected:
    void OnCreate() override {
        ++creations;
        targetBoundAtCreate = static_cast<bool>(target);
    }
};

/// A second component type, for "no such component" and component-typed references.
class TestMarker : public Behaviour {
    BR_COMPONENT(TestMarker)
public:
    static void Describe(TypeBuilder<TestMarker>& t) { t.Field("tag", &TestMarker::tag); }
    int tag = 0;
};

/// An asset kind of the tests' own, with a custom parser.
class TestSound final : public Asset {
public:
    float volume = 1.0f;
    Ref<TestSound> fallback;
};

/// Registers the test types and the content module's own kinds (idempotent).
void RegisterTestTypes();

/// A minimal valid project: layers 0 "Default", 3 "Ground", 6 "Hero", 7 "Enemy"; a build list
/// of the given scene files.
std::string ProjectJson(const std::vector<std::string>& buildList = {"scenes/Main.json"});

/// The project plus the given files; the scene list defaults to scenes/Main.json.
ContentFiles Files(std::initializer_list<std::pair<const std::string, std::string>> files,
                   const std::vector<std::string>& buildList = {"scenes/Main.json"});

/// Every error as "file:pointer: message", one per line (for readable failures).
std::string Dump(const std::vector<ContentError>& errors);

/// True if some error is in `file` at exactly `pointer` and its message contains `text`.
bool HasError(const ContentLibrary& lib, const std::string& file, const std::string& pointer, const std::string& text);

} // namespace br::test
