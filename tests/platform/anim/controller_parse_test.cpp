/*
 * Feeds small JSON documents to ParseAnimatorController and checks both outcomes. A good document
 * must give a controller whose names have been turned into tables and indices. A bad one must give
 * no controller, plus an issue that holds a JSON Pointer to the spot and a reason in words. The
 * issues list is passed in by the caller and filled by the parser, so each parse here gets a fresh
 * one.
 */
#include "platform/anim/AnimatorController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace br {
namespace {

TEST(AnimatorControllerParse, BuildsBindingAndEventTablesOnce) {
    AssetIssues issues;
    // The document lists things in an awkward order on purpose: the later event comes first in
    // clip A, the default state is the second one, and the any-state transition follows an
    // ordinary one. Tidying it would let a parser that merely keeps file order pass.
    auto c = ParseAnimatorController(nlohmann::json::parse(R"({
      "parameters": [ {"name": "Run", "type": "float", "default": 0.5}, {"name": "Open", "type": "bool", "default": true} ],
      "clips": {
        "A": {"length": 1, "curves": [ {"path": "Lid", "rotation": [ {"t": 0, "v": [0, 0, 0]} ]} ],
              "events": [ {"time": 0.9, "function": "OnChestOpen"}, {"time": 0.1, "function": "OnCharge"} ]},
        "B": {"length": 2, "loop": true, "curves": [ {"path": "Lid", "scale": [ {"t": 0, "v": [1, 1, 1]} ]},
                                                     {"path": "", "position": [ {"t": 1, "v": [0, 1, 0]} ]} ],
              "events": [ {"time": 1, "function": "OnChestOpen"} ]}
      },
      "layers": [ {"defaultState": "Second", "states": [ {"name": "First", "clip": "A"}, {"name": "Second", "clip": "B", "speed": 2} ],
                   "transitions": [ {"from": "First", "to": "Second", "exitTime": 1},
                                    {"from": "*", "to": "First", "conditions": [ {"parameter": "Open", "mode": "ifNot"} ]} ]} ]
    })"), issues);
    // Stops the test before c is dereferenced. The empty check keeps issues[0] from being read
    // when the parser gave no reason.
    ASSERT_TRUE(c) << (issues.empty() ? "" : issues[0].pointer + ": " + issues[0].reason);
    // Lid is animated by both clips but has one entry, and the empty path is kept as a binding of
    // its own. Clips refer to the same table, so its order matters as well as its content.
    EXPECT_EQ(c->bindingPaths, (std::vector<std::string>{"Lid", ""}));
    // OnChestOpen is raised by both clips and listed once.
    EXPECT_EQ(c->eventNames, (std::vector<std::string>{"OnCharge", "OnChestOpen"}));
    const AnimationClip& a = c->clips[static_cast<std::size_t>(c->FindClip("A"))];
    ASSERT_EQ(a.events.size(), 2u);
    EXPECT_EQ(a.events[0].function, "OnCharge") << "events are kept in time order";
    // The default state is stored as an index into the states: "Second" is at position 1.
    EXPECT_EQ(c->layers[0].defaultState, 1);
    EXPECT_EQ(c->layers[0].transitions[0].from, AnimatorTransition::kAnyState) << "any-state transitions come first";
    EXPECT_EQ(c->parameters[0].defaultFloat, 0.5f);
    EXPECT_TRUE(c->parameters[1].defaultBool);
}

TEST(AnimatorControllerParse, ReportsWhereAndWhyForBadContent) {
    // The pointer must match exactly, while reasonPart need only occur somewhere in the reason, so
    // messages can gain detail without breaking a case.
    struct Case {
        const char* doc;
        const char* pointer;
        const char* reasonPart;
    };
    // Each document is a small valid controller with one fault.
    const Case cases[] = {
        {R"({"layers": []})", "/layers", "at least one layer"},
        {R"({"layers": [ {"states": [ {"name": "S", "clip": "Missing"} ]} ]})", "/layers/0/states/0/clip", "no clip"},
        {R"({"clips": {"A": {"length": 0}}, "layers": [ {"states": [ {"name": "S", "clip": "A"} ]} ]})",
         "/clips/A/length", "greater than 0"},
        {R"({"clips": {"A": {"length": 1, "events": [ {"time": 1.5, "function": "X"} ]}}, "layers": [ {"states": [ {"name": "S", "clip": "A"} ]} ]})",
         "/clips/A/events/0/time", "outside the clip"},
        {R"({"clips": {"A": {"length": 1, "curves": [ {"path": "P", "position": [ {"t": 0.5, "v": [0,0,0]}, {"t": 0.2, "v": [0,0,0]} ]} ]}},
             "layers": [ {"states": [ {"name": "S", "clip": "A"} ]} ]})",
         "/clips/A/curves/0/position/1/t", "increase"},
        {R"({"clips": {"A": {"length": 1, "curves": [ {"path": "P", "rotation": [ {"t": 0, "v": [0, 0]} ]} ]}},
             "layers": [ {"states": [ {"name": "S", "clip": "A"} ]} ]})",
         "/clips/A/curves/0/rotation/0/v", "three numbers"},
        {R"({"clips": {"A": {"length": 1, "lenght": 2}}, "layers": [ {"states": [ {"name": "S", "clip": "A"} ]} ]})",
         "/clips/A/lenght", "unknown field \"lenght\" (fields: length, loop"},
        {R"({"clips": {"Hit/2~b": {"length": 0}}, "layers": [ {"states": [ {"name": "S", "clip": "Hit/2~b"} ]} ]})",
         "/clips/Hit~12~0b/length", "greater than 0"},
        {R"({"clips": {"A": {"length": 1}}, "layers": [ {"states": [ {"name": "S", "clip": "A"} ],
             "transitions": [ {"from": "S", "to": "T", "exitTime": 1} ]} ]})",
         "/layers/0/transitions/0/to", "no state \"T\""},
        {R"({"parameters": [ {"name": "Go", "type": "trigger"} ], "clips": {"A": {"length": 1}},
             "layers": [ {"states": [ {"name": "S", "clip": "A"} ], "transitions": [ {"from": "S", "to": "S", "conditions": [ {"parameter": "Go", "mode": "greater", "value": 1} ]} ]} ]})",
         "/layers/0/transitions/0/conditions/0/mode", "float parameters only"},
        {R"({"clips": {"A": {"length": 1}}, "layers": [ {"states": [ {"name": "S", "clip": "A"} ], "transitions": [ {"from": "S", "to": "S"} ]} ]})",
         "/layers/0/transitions/0", "conditions or an exit time"},
        {R"({"parameters": [ {"name": "X", "type": "float"}, {"name": "X", "type": "bool"} ], "clips": {"A": {"length": 1}},
             "layers": [ {"states": [ {"name": "S", "clip": "A"} ]} ]})",
         "/parameters/1/name", "duplicate parameter"},
        {R"({"clips": {"A": {"length": 1}}, "layers": [ {"weight": 2, "states": [ {"name": "S", "clip": "A"} ]} ]})",
         "/layers/0/weight", "between 0 and 1"},
    };
    for (const Case& c : cases) {
        AssetIssues issues;
        auto controller = ParseAnimatorController(nlohmann::json::parse(c.doc), issues);
        EXPECT_FALSE(controller) << c.doc;
        // Needed before issues[0] is read in the failure message below. Being an ASSERT, it ends
        // the whole test, so later cases do not run.
        ASSERT_FALSE(issues.empty()) << c.doc;
        bool found = false;
        // A match may be anywhere in the list, so a parser that reports further issues besides the
        // expected one still passes.
        for (const auto& i : issues)
            if (i.pointer == c.pointer && i.reason.find(c.reasonPart) != std::string::npos) found = true;
        EXPECT_TRUE(found) << "expected " << c.pointer << " (" << c.reasonPart << ") but first was " << issues[0].pointer
                           << ": " << issues[0].reason;
    }
}

} // namespace
} // namespace br
