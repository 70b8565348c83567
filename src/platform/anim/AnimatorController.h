#pragma once
// Animator controllers: the content that says how a model animates.
//
// A controller declares parameters (float, bool, trigger), a list of layers, and the clips its
// states play. Each layer is a small state machine: states play one clip each; transitions leave a
// state (or any state) when all their conditions hold, optionally only once the state's clip has
// played to a given point ("exit time"; 1 = the clip end). Transitions are immediate: this game's
// rigs snap between poses, and the rules of the game only wait on clip events.
//
// File format (content/controllers/<name>.json):
//   {
//     "parameters": [ {"name": "Motion", "type": "float", "default": 0}, {"name": "Attack", "type": "trigger"} ],
//     "clips": {
//       "Swing": { "length": 0.6, "loop": false,
//                  "curves": [ {"path": "Body/Arm", "rotation": [ {"t": 0, "v": [0, 0, 0]}, {"t": 0.3, "v": [-80, 0, 0]} ]} ],
//                  "events": [ {"time": 0.3, "function": "OnSwordSweepBegin"} ] }
//     },
//     "layers": [
//       { "name": "Base", "weight": 1, "defaultState": "Idle",
//         "states": [ {"name": "Idle", "clip": "Breathe"}, {"name": "Attack", "clip": "Swing", "speed": 1} ],
//         "transitions": [
//           {"from": "*", "to": "Attack", "conditions": [ {"parameter": "Attack"} ]},
//           {"from": "Attack", "to": "Idle", "exitTime": 1} ] }
//     ]
//   }
// Curves key "position" and "scale" as [x, y, z] and "rotation" as Euler degrees [x, y, z].
// Condition modes: "if" / "ifNot" (bool or trigger; "if" is the default), "greater" / "less"
// (float, against "value").
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AssetIssue.h"
#include "platform/content/Asset.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace br {

/// Identifier of a parameter (or any name) as the animator compares it: computed once, by the
/// caller at construction, instead of string compares per frame.
constexpr int AnimatorHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

enum class AnimatorParameterType : std::uint8_t { Float, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    bool defaultBool = false;
};

enum class ConditionMode : std::uint8_t { If, IfNot, Greater, Less };

struct TransitionCondition {
    int parameter = -1; ///< index into the controller's parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState; ///< state index in the layer, or kAnyState
    int to = 0;
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f; ///< in clip lengths played since the state was entered [>= 0]
};

struct AnimatorStateDef {
    std::string name;
    int clip = -1;       ///< index into the controller's clips
    float speed = 1.0f;  ///< playback rate [>= 0]
};

struct AnimatorLayerDef {
    std::string name;
    float defaultWeight = 1.0f; ///< [0, 1]; the first layer always plays at full weight
    int defaultState = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransition> transitions; ///< any-state ones are tried first, then in file order
};

class AnimatorController final : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayerDef> layers;
    /// Every child path some clip animates, once; clip curves point into this table.
    std::vector<std::string> bindingPaths;
    /// Every event name some clip calls, once, sorted; clip events point into this table.
    std::vector<std::string> eventNames;

    int FindParameter(int hash) const;
    int FindClip(std::string_view clipName) const;
    int FindState(int layer, std::string_view stateName) const;
};

/// Reads a controller from its JSON document. On any problem returns null and appends where and why
/// to `issues` (all problems found, not only the first).
std::unique_ptr<AnimatorController> ParseAnimatorController(const nlohmann::json& doc, AssetIssues& issues);

} // namespace br
