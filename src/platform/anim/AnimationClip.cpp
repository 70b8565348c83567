#include "platform/anim/AnimationClip.h"

#include <algorithm>

namespace br {

namespace {
template <class V, class Mix>
V SampleKeys(const std::vector<Keyframe<V>>& keys, float time, Mix mix) {
    if (keys.empty()) return V{};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Clips hold a handful of keys per curve; a binary search keeps long ones cheap too.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe<V>& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    const float f = span > 0.0f ? (time - prev->time) / span : 1.0f;
    return mix(prev->value, next->value, f);
}
} // namespace

glm::vec3 AnimationClip::Sample(const std::vector<Keyframe<glm::vec3>>& keys, float time) {
    return SampleKeys(keys, time, [](const glm::vec3& a, const glm::vec3& b, float f) { return a + (b - a) * f; });
}

glm::quat AnimationClip::Sample(const std::vector<Keyframe<glm::quat>>& keys, float time) {
    return SampleKeys(keys, time, [](const glm::quat& a, const glm::quat& b, float f) {
        // Shorter arc, so authored keys either side of 180 degrees do not spin the long way.
        glm::quat to = glm::dot(a, b) < 0.0f ? -b : b;
        return glm::normalize(glm::slerp(a, to, f));
    });
}

} // namespace br
