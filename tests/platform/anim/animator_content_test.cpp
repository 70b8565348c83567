/*
 * Loads small projects from in-memory JSON and checks how animator controllers fare in the content
 * library. The helper functions write the files, Load registers the types and hands the files
 * over, and the tests then read the library's errors or bring the loaded chest to life in a World.
 * A clip event has to travel from the controller file through the Animator to a relay component on
 * the same object.
 */
#include "platform/anim/AnimationEvents.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace br {
namespace {

class ChestAnimationEvents : public Behaviour {
    BR_COMPONENT(ChestAnimationEvents)
public:
    // The string must equal the "function" of the clip event in kChestController; that name is the
    // one link between the JSON and this method.
    static void DescribeAnimationEvents(AnimationEventBuilder<ChestAnimationEvents>& e) {
        e.On("OnChestOpen", &ChestAnimationEvents::OnChestOpen);
    }
    void OnChestOpen() { ++opened; }
    int opened = 0;
};

std::string Project() {
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < 32; ++i) layers.push_back(i == 0 ? "Default" : "");
    return nlohmann::json{{"layers", layers}, {"collisions", nlohmann::json::object()}, {"buildList", {"scenes/Main.json"}},
                          {"tweens", {{"capacity", 10}, {"sequenceCapacity", 10}}}}
        .dump();
}

constexpr const char* kScene = R"({"name": "Main", "objects": []})";

// Nothing leads out of Opening and it does not loop, so once the trigger is taken the lid ends at
// -100 degrees and the event at 0.4 s can come only once.
constexpr const char* kChestController = R"({
  "parameters": [ {"name": "Open", "type": "trigger"} ],
  "clips": {
    "Closed": {"length": 1, "loop": true},
    "Opening": {"length": 0.5, "curves": [ {"path": "Lid", "rotation": [ {"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [-100, 0, 0]} ]} ],
                "events": [ {"time": 0.4, "function": "OnChestOpen"} ]}
  },
  "layers": [ {"states": [ {"name": "Closed", "clip": "Closed"}, {"name": "Opening", "clip": "Opening"} ],
               "transitions": [ {"from": "Closed", "to": "Opening", "conditions": [ {"parameter": "Open"} ]} ]} ]
})";

// The Animator goes in first because the load-error test expects its pointer to begin with
// /components/0. The child's name must match the curve path "Lid".
std::string ChestTemplate(bool withRelay) {
    nlohmann::json components = nlohmann::json::array();
    components.push_back({{"type", "Animator"}, {"fields", {{"controller", "props/Chest"}}}});
    if (withRelay) components.push_back({{"type", "ChestAnimationEvents"}});
    return nlohmann::json{{"name", "Chest"}, {"components", components}, {"children", {{{"name", "Lid"}}}}}.dump();
}

// The relay type is registered even when the template lacks it, so the error can only come from
// the object having no such component, not from an unknown type.
std::unique_ptr<ContentLibrary> Load(bool withRelay) {
    RegisterAnimTypes();
    TypeRegistry::Get().Register<ChestAnimationEvents>();
    AnimationEventRegistry::Get().Register<ChestAnimationEvents>();
    return ContentLibrary::LoadFiles({{"project.json", Project()}, {"scenes/Main.json", kScene},
                                      {"controllers/props/Chest.json", kChestController},
                                      {"templates/Chest.json", ChestTemplate(withRelay)}});
}

TEST(AnimatorContent, ATemplateWhoseClipsCallAMissingRelayIsALoadError) {
    auto lib = Load(false);
    ASSERT_FALSE(lib->ok());
    bool found = false;
    for (const ContentError& e : lib->errors())
        if (e.file == "templates/Chest.json" && e.pointer == "/components/0/fields/controller" &&
            e.message.find("reference \"props/Chest\": no relay on object 'Chest' receives the clip event") !=
                std::string::npos)
            found = true;
    EXPECT_TRUE(found) << (lib->errors().empty() ? "" : lib->errors()[0].ToString());
}

TEST(AnimatorContent, ALoadedChestOpensThroughItsClipEvent) {
    auto lib = Load(true);
    ASSERT_TRUE(lib->ok()) << lib->errors()[0].ToString();
    ASSERT_NE(lib->Find<AnimatorController>("controllers", "props/Chest"), nullptr);
    World world;
    world.AddService<AnimationSystem>(world);
    GameObject& chest = world.Instantiate(*lib->FindTemplate("Chest"), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* animator = chest.GetComponent<Animator>();
    auto* relay = chest.GetComponent<ChestAnimationEvents>();
    world.Step(0.1f);
    animator->SetTrigger("Open");
    // One step takes the transition and the other two bring Opening to about 0.2 s, short of its
    // event at 0.4 s.
    for (int i = 0; i < 3; ++i) world.Step(0.1f);
    EXPECT_EQ(relay->opened, 0);
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    EXPECT_EQ(relay->opened, 1);
    // The angle of a quaternion carries no sign here, so the key of -100 degrees reads as 100.
    EXPECT_NEAR(glm::degrees(glm::angle(chest.transform().Find("Lid")->localRotation)), 100.0f, 0.01f);
}

TEST(AnimatorContent, ControllerFilesReportTheirProblemsWithFileAndPointer) {
    RegisterAnimTypes();
    auto lib = ContentLibrary::LoadFiles(
        {{"project.json", Project()}, {"scenes/Main.json", kScene}, {"controllers/Bad.json", R"({"layers": [ {"states": [ {"name": "S", "clip": "Nope"} ]} ]})"}});
    // An assertion, because the next lines index the first error.
    ASSERT_EQ(lib->errors().size(), 1u);
    EXPECT_EQ(lib->errors()[0].file, "controllers/Bad.json");
    EXPECT_EQ(lib->errors()[0].pointer, "/layers/0/states/0/clip");
    // A controller with a problem is reported and also withheld: looking it up gives null.
    EXPECT_EQ(lib->Find<AnimatorController>("controllers", "Bad"), nullptr);
}

} // namespace
} // namespace br
