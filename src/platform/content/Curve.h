#pragma once
// Animation curves: keys with tangents, Hermite between keys, clamped outside the first and last
// key. Used by fields (the party's input curve, easing of camera moves, particle sizes) and as
// named assets in content/curves/.
//
// Content writes a curve field as any of:
//   {"keys": [[time, value, inTangent, outTangent], ...]}
//   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 1}, ...]}   (tangents default 0)
//   "InputCurve"                       (a copy of the curve asset content/curves/InputCurve.json)
// Key times must increase strictly.
#include "platform/content/Asset.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace br {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  ///< slope arriving at the key (value per unit of time)
    float outTangent = 0.0f; ///< slope leaving the key
    friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {}
    /// A straight line from (t0, v0) to (t1, v1); constant outside.
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float value);

    /// 0 for an empty curve; the first or last key's value outside the keys.
    float Evaluate(float time) const;

    const std::vector<CurveKey>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    friend bool operator==(const Curve&, const Curve&) = default;

private:
    std::vector<CurveKey> keys_;
};

template <>
struct FieldCodec<Curve> {
    static bool Load(Curve& v, const nlohmann::json& j, LoadContext& ctx);
    static void Save(const Curve& v, nlohmann::json& out, SaveContext& ctx);
    static std::string TypeName() { return "curve (a curve's name, or {\"keys\": [...]})"; }
};

/// content/curves/<name>.json: {"keys": [...]} as for a curve field.
class CurveAsset final : public Asset {
public:
    Curve curve;
};

} // namespace br
