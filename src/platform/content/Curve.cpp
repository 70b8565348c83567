/*
 * Builds, evaluates, reads and writes curves. Reading turns JSON into a temporary key list and
 * replaces the target curve only when the whole list is good. Evaluate relies on the strictly
 * increasing key times that ReadCurveKeys enforces. A curve given by name takes another path: Load
 * only files a request, and the binder copies the asset's keys when the reference is bound.
 */
#include "platform/content/Curve.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace br {

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Two points at the same time would divide by zero, so the slope falls back to 0. Evaluate
    // then gives v0 up to and including that time and v1 after it.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::Constant(float value) { return Curve({{0.0f, value, 0.0f, 0.0f}}); }

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Keys are few (a handful per curve): a linear walk beats a search.
    std::size_t i = 1;
    while (keys_[i].time < time) ++i;
    const CurveKey& a = keys_[i - 1];
    const CurveKey& b = keys_[i];
    // For a finite time the clamps above leave it strictly between the first and last key, so the
    // walk ends with a.time < time <= b.time and dt is above zero.
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
    // Linear(0, 0, 2, 4) at time 1 has s = 0.5 and slopes of 2: 0 + 0.125*2*2 + 0.5*4 - 0.125*2*2
    // = 2.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

namespace {

bool ReadKey(CurveKey& key, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_array()) {
        float v[4] = {};
        if (!codec::ReadFloats(v, 4, j, ctx)) return false;
        key = {v[0], v[1], v[2], v[3]};
        return true;
    }
    if (!j.is_object()) {
        ctx.Error("expected a key [time, value, inTangent, outTangent] or {\"time\", \"value\", ...}");
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope at(ctx, it.key());
        float* out = it.key() == "time" ? &key.time
                     : it.key() == "value" ? &key.value
                     : it.key() == "inTangent" ? &key.inTangent
                     : it.key() == "outTangent" ? &key.outTangent
                     : nullptr;
        if (!out) {
            ctx.Error("unknown key \"" + it.key() + "\" in a curve key (time, value, inTangent, outTangent)");
            // Reading goes on after a bad member, so one load reports the other mistakes in this
            // key too.
            ok = false;
            continue;
        }
        double d = 0.0;
        if (codec::ReadNumber(d, it.value(), ctx)) *out = static_cast<float>(d);
        else ok = false;
    }
    for (const char* required : {"time", "value"})
        if (!j.contains(required)) {
            ctx.Error(std::string("missing \"") + required + "\" in a curve key");
            ok = false;
        }
    return ok;
}

} // namespace

bool ReadCurveKeys(Curve& curve, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("keys") || j.size() != 1) {
        ctx.Error("expected {\"keys\": [...]} or the name of a curve");
        return false;
    }
    LoadContext::Scope at(ctx, "keys");
    std::size_t n = 0;
    if (!codec::ArraySize(j["keys"], ctx, n)) return false;
    std::vector<CurveKey> keys(n);
    bool ok = true;
    for (std::size_t i = 0; i < n; ++i) {
        LoadContext::Scope ki(ctx, i);
        if (!ReadKey(keys[i], j["keys"][i], ctx)) {
            ok = false;
            continue;
        }
        // Order is checked only while all earlier keys were read well, since a failed neighbour
        // may hold default times. The negated test also turns away equal times and NaN: times 0,
        // 1, 1 fail at the third key.
        if (i > 0 && ok && !(keys[i].time > keys[i - 1].time)) {
            ctx.Error("key times must increase: " + std::to_string(keys[i].time) + " follows " + std::to_string(keys[i - 1].time));
            ok = false;
        }
    }
    if (ok) curve = Curve(std::move(keys));
    return ok;
}

bool FieldCodec<Curve>::Load(Curve& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        // The binder writes through this pointer, so v must stay at its address until the
        // reference is bound. Returning true here means only that the request was made.
        Curve* target = &v;
        ctx.RequestRef(LoadContext::RefSource::Asset, j.get<std::string>(), "curve", [target](Object& found, std::string& why) {
            auto* asset = dynamic_cast<CurveAsset*>(&found);
            if (!asset) {
                why = "it is not a curve";
                return false;
            }
            *target = asset->curve;
            return true;
        });
        return true;
    }
    return ReadCurveKeys(v, j, ctx);
}

// A curve loaded by name is written out as its own keys, because the name is not kept in the
// Curve.
void FieldCodec<Curve>::Save(const Curve& v, nlohmann::json& out, SaveContext&) {
    out = nlohmann::json::object();
    auto& keys = out["keys"] = nlohmann::json::array();
    for (const CurveKey& k : v.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
}

} // namespace br
