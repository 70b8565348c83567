#pragma once
// Animation clips: keyframed local poses of the named parts of a model rig, and events at times.
//
// Our models are rigs of primitive shapes, so a clip animates plain child objects (no skinning):
// each curve names a child by its path below the animator's object ("" is the object itself) and
// keys any of its local position, rotation and scale. Between keys values move linearly (rotations
// by slerp); before the first key and after the last the end values hold.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace br {

template <class V>
struct Keyframe {
    float time = 0.0f; ///< seconds from the clip start [0, length]
    V value{};
};

struct ClipCurve {
    std::string path; ///< child path below the animator's object, "a/b"; "" for the object itself
    int binding = -1; ///< index into the controller's binding table, filled at load
    std::vector<Keyframe<glm::vec3>> position;
    std::vector<Keyframe<glm::quat>> rotation;
    std::vector<Keyframe<glm::vec3>> scale;
};

/// A moment of a clip that calls a named operation of the relays on the animator's object.
struct ClipEvent {
    float time = 0.0f;  ///< seconds from the clip start [0, length]
    std::string function;
    int eventIndex = -1; ///< index into the controller's event-name table, filled at load
};

class AnimationClip {
public:
    std::string name;
    float length = 1.0f; ///< seconds [> 0]
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events; ///< sorted by time

    static glm::vec3 Sample(const std::vector<Keyframe<glm::vec3>>& keys, float time);
    static glm::quat Sample(const std::vector<Keyframe<glm::quat>>& keys, float time);
};

} // namespace br
