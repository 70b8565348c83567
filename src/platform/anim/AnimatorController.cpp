/*
 * Turns a controller's JSON document into an AnimatorController and looks up its parameters, clips
 * and states by hash or name. Parsing goes parameters, clips, then layers, because states resolve
 * clip names and conditions resolve parameter names against what the controller already holds.
 * Problems pass through one Reader into the caller's issue list, each with the path of the value
 * at fault, and reading carries on past most of them so that one load reports many. If the list
 * grew, the half-built controller is dropped. Otherwise a last pass builds the path and event name
 * tables and writes their indices into the curves and events.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/math/MathUtil.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>

namespace br {

// Compares hashes only, so two names with the same hash count as one parameter; ReadParameters
// therefore refuses the second of them. Returns -1 when nothing matches.
int AnimatorController::FindParameter(int hash) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// Exact, case-sensitive match. The -1 for an unknown name is what ReadLayer tests to report a
// state with a missing clip.
int AnimatorController::FindClip(std::string_view clipName) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view stateName) const {
    // The range check comes before the cast: a negative layer turned into size_t would index far
    // past the end. A layer out of range gives the same -1 as an unknown state.
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

namespace {

using nlohmann::json;

// Appends one segment to an issue path, escaped as in JSON Pointer so that a slash inside a key
// does not look like another level. A clip "Arm/Up" under "/clips" gives "/clips/Arm~1Up".
std::string Child(const std::string& at, std::string_view key) {
    std::string out = at + "/";
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}
// Array elements need no escaping, as the index is digits only: "/layers" and 0 give "/layers/0".
std::string Child(const std::string& at, std::size_t index) { return at + "/" + std::to_string(index); }

// Type-checked access to JSON values. A getter that fails records one issue, returns false and
// leaves its out argument as it was, so a default set beforehand survives. It keeps a reference to
// the issue list, which must outlive it.
class Reader {
public:
    explicit Reader(AssetIssues& issues) : issues_(issues) {}

    void Fail(const std::string& at, std::string reason) { issues_.push_back({at, std::move(reason)}); }

    bool Object(const json& j, const std::string& at) {
        if (j.is_object()) return true;
        Fail(at, "expected an object");
        return false;
    }
    bool Array(const json& j, const std::string& at) {
        if (j.is_array()) return true;
        Fail(at, "expected an array");
        return false;
    }
    /// Unknown keys are errors: a misspelt field must not silently fall back to a default. The
    /// message lists the valid names, as for component fields.
    void OnlyKeys(const json& j, const std::string& at, std::initializer_list<std::string_view> keys) {
        // The value must already have passed Object, because key() works only on iterators of a
        // JSON object. Each unknown key adds its own issue.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find(keys.begin(), keys.end(), it.key()) != keys.end()) continue;
            std::string list;
            for (std::string_view k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
            Fail(Child(at, it.key()), "unknown field \"" + it.key() + "\" (fields: " + list + ")");
        }
    }
    bool Number(const json& j, const std::string& at, float& out) {
        // Integers count as numbers too, so 1 and 1.0 read the same.
        if (!j.is_number()) {
            Fail(at, "expected a number");
            return false;
        }
        out = j.get<float>();
        return true;
    }
    bool String(const json& j, const std::string& at, std::string& out) {
        // The type test has to come first, since get_ref throws on a value that is not a string.
        // Empty strings are refused here, so a name read through this method has at least one
        // character.
        if (!j.is_string() || j.get_ref<const std::string&>().empty()) {
            Fail(at, "expected a non-empty string");
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
    bool Bool(const json& j, const std::string& at, bool& out) {
        if (!j.is_boolean()) {
            Fail(at, "expected true or false");
            return false;
        }
        out = j.get<bool>();
        return true;
    }
    bool Vec3(const json& j, const std::string& at, glm::vec3& out) {
        // The size is tested before the elements are indexed: reading past the end of a const
        // array is undefined, and the short-circuit prevents it.
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
            Fail(at, "expected an array of three numbers");
            return false;
        }
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }
    // Lets the parser compare the number of issues before and after its run.
    std::size_t count() const { return issues_.size(); }

private:
    AssetIssues& issues_;
};

// Reads one channel of a curve into `out`, which the callers pass in empty. A bad key is reported
// and left out, so later keys are compared with the last accepted one: times 0, 0.5, 0.3, 0.4 in a
// clip of length 0.6 give issues for both 0.3 and 0.4. `convert` turns the authored vector into
// the stored value type.
template <class V, class Convert>
void ReadKeys(Reader& r, const json& j, const std::string& at, float length, std::vector<Keyframe<V>>& out,
              Convert convert) {
    if (!r.Array(j, at)) return;
    if (j.empty()) r.Fail(at, "a curve needs at least one key");
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string kat = Child(at, i);
        if (!r.Object(j[i], kat)) continue;
        r.OnlyKeys(j[i], kat, {"t", "v"});
        Keyframe<V> key;
        glm::vec3 raw{0.0f};
        // Collects the result of both fields before skipping the key, so a key lacking "t" and "v"
        // gets two issues in one load.
        bool ok = true;
        if (!j[i].contains("t")) { r.Fail(kat, "missing \"t\""); ok = false; }
        else if (!r.Number(j[i]["t"], Child(kat, "t"), key.time)) ok = false;
        if (!j[i].contains("v")) { r.Fail(kat, "missing \"v\""); ok = false; }
        else if (!r.Vec3(j[i]["v"], Child(kat, "v"), raw)) ok = false;
        if (!ok) continue;
        // Both ends are allowed: in a clip of length 0.6, keys at 0 and at 0.6 are accepted.
        if (key.time < 0.0f || key.time > length) {
            r.Fail(Child(kat, "t"), "key time outside the clip (0 to its length)");
            continue;
        }
        // Equal times are refused as well, so two neighbouring accepted keys always have a time
        // span greater than zero between them.
        if (!out.empty() && key.time <= out.back().time) {
            r.Fail(Child(kat, "t"), "key times must increase");
            continue;
        }
        key.value = convert(raw);
        out.push_back(key);
    }
}

// Fills everything but the name, which the caller sets from the object key. The length is read
// first because key and event times are checked against it.
void ReadClip(Reader& r, const json& j, const std::string& at, AnimationClip& clip) {
    if (!r.Object(j, at)) return;
    r.OnlyKeys(j, at, {"length", "loop", "curves", "events"});
    if (!j.contains("length")) r.Fail(at, "missing \"length\"");
    else if (r.Number(j["length"], Child(at, "length"), clip.length) && !(clip.length > 0.0f))
        r.Fail(Child(at, "length"), "a clip length must be greater than 0");
    if (j.contains("loop")) r.Bool(j["loop"], Child(at, "loop"), clip.loop);
    // A length of zero or below is taken as 0 for the range checks, so times above 0 in such a
    // clip are reported too.
    const float length = clip.length > 0.0f ? clip.length : 0.0f;

    if (j.contains("curves")) {
        const json& curves = j["curves"];
        const std::string cat = Child(at, "curves");
        if (r.Array(curves, cat)) {
            for (std::size_t i = 0; i < curves.size(); ++i) {
                const std::string at_i = Child(cat, i);
                if (!r.Object(curves[i], at_i)) continue;
                r.OnlyKeys(curves[i], at_i, {"path", "position", "rotation", "scale"});
                ClipCurve curve;
                // Tested with is_string rather than Reader::String, so an empty path is accepted
                // here. Without "path" the curve keeps its default.
                if (curves[i].contains("path")) {
                    if (!curves[i]["path"].is_string()) r.Fail(Child(at_i, "path"), "expected a string");
                    else curve.path = curves[i]["path"].get<std::string>();
                }
                auto same = [](const glm::vec3& v) { return v; };
                if (curves[i].contains("position"))
                    ReadKeys(r, curves[i]["position"], Child(at_i, "position"), length, curve.position, same);
                // Authored degrees are converted to a rotation once, at load, so playback does not
                // have to do it.
                if (curves[i].contains("rotation"))
                    ReadKeys(r, curves[i]["rotation"], Child(at_i, "rotation"), length, curve.rotation,
                             [](const glm::vec3& deg) { return math::Euler(deg); });
                if (curves[i].contains("scale"))
                    ReadKeys(r, curves[i]["scale"], Child(at_i, "scale"), length, curve.scale, same);
                // Tests for the field, not for keys read from it, so a curve whose only channel is
                // malformed is not also reported as having none.
                if (!curves[i].contains("position") && !curves[i].contains("rotation") && !curves[i].contains("scale"))
                    r.Fail(at_i, "a curve keys at least one of position, rotation, scale");
                // Compares with the curves kept so far. A duplicate is kept as well, so a third
                // curve for the same path adds two issues. Keeping it does no harm, as any issue
                // discards the whole controller.
                for (const ClipCurve& other : clip.curves)
                    if (other.path == curve.path) r.Fail(at_i, "two curves for the path \"" + curve.path + "\"");
                clip.curves.push_back(std::move(curve));
            }
        }
    }
    if (j.contains("events")) {
        const json& events = j["events"];
        const std::string eat = Child(at, "events");
        if (r.Array(events, eat)) {
            for (std::size_t i = 0; i < events.size(); ++i) {
                const std::string at_i = Child(eat, i);
                if (!r.Object(events[i], at_i)) continue;
                r.OnlyKeys(events[i], at_i, {"time", "function"});
                ClipEvent e;
                // Time and function are checked independently, so one event can report a problem
                // with each. Only an event with both valid is kept.
                bool ok = true;
                if (!events[i].contains("time")) { r.Fail(at_i, "missing \"time\""); ok = false; }
                else if (!r.Number(events[i]["time"], Child(at_i, "time"), e.time)) ok = false;
                else if (e.time < 0.0f || e.time > length) {
                    r.Fail(Child(at_i, "time"), "event time outside the clip (0 to its length)");
                    ok = false;
                }
                if (!events[i].contains("function")) { r.Fail(at_i, "missing \"function\""); ok = false; }
                else if (!r.String(events[i]["function"], Child(at_i, "function"), e.function)) ok = false;
                if (ok) clip.events.push_back(std::move(e));
            }
            // Events may be written in any order; afterwards their times never decrease. The sort
            // is stable, so events at the same time keep their file order: 0.3, 0.1, 0.3 becomes
            // 0.1, then the two at 0.3 as written.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        }
    }
}

// An entry without a usable name or type is skipped, so conditions that name it later raise "no
// parameter" issues of their own. Fixing the parameter clears those too.
void ReadParameters(Reader& r, const json& j, const std::string& at, AnimatorController& c) {
    if (!r.Array(j, at)) return;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string at_i = Child(at, i);
        if (!r.Object(j[i], at_i)) continue;
        r.OnlyKeys(j[i], at_i, {"name", "type", "default"});
        AnimatorParameter p;
        if (!j[i].contains("name")) { r.Fail(at_i, "missing \"name\""); continue; }
        if (!r.String(j[i]["name"], Child(at_i, "name"), p.name)) continue;
        p.hash = AnimatorHash(p.name);
        std::string type;
        if (!j[i].contains("type")) { r.Fail(at_i, "missing \"type\""); continue; }
        if (!r.String(j[i]["type"], Child(at_i, "type"), type)) continue;
        if (type == "float") p.type = AnimatorParameterType::Float;
        else if (type == "bool") p.type = AnimatorParameterType::Bool;
        else if (type == "trigger") p.type = AnimatorParameterType::Trigger;
        else { r.Fail(Child(at_i, "type"), "unknown parameter type \"" + type + "\" (float, bool, trigger)"); continue; }
        // A bad default is reported but the parameter is still added, which keeps conditions that
        // use it from failing as well.
        if (j[i].contains("default")) {
            const std::string dat = Child(at_i, "default");
            if (p.type == AnimatorParameterType::Float) r.Number(j[i]["default"], dat, p.defaultFloat);
            else if (p.type == AnimatorParameterType::Bool) r.Bool(j[i]["default"], dat, p.defaultBool);
            else r.Fail(dat, "a trigger has no default");
        }
        // The check goes by hash, like the later lookups: of two parameters sharing a hash, the
        // second could never be found.
        if (c.FindParameter(p.hash) >= 0) { r.Fail(Child(at_i, "name"), "duplicate parameter \"" + p.name + "\""); continue; }
        c.parameters.push_back(std::move(p));
    }
}

// Resolves a state name to its index in the layer. Returns -2 once a problem is reported, because
// -1 is already kAnyState. Where "*" is allowed it is tested before the names, so a state actually
// called "*" cannot be chosen as the source of a transition.
int StateRef(Reader& r, const json& j, const std::string& at, const AnimatorLayerDef& layer, bool allowAny) {
    std::string name;
    if (!r.String(j, at, name)) return -2;
    if (allowAny && name == "*") return AnimatorTransition::kAnyState;
    for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    r.Fail(at, "no state \"" + name + "\" in this layer");
    return -2;
}

// Adds one condition to `t` and stores the parameter as an index, so testing it later needs no
// name lookup. On most problems it returns without adding anything.
void ReadCondition(Reader& r, const json& j, const std::string& at, const AnimatorController& c,
                   AnimatorTransition& t) {
    if (!r.Object(j, at)) return;
    r.OnlyKeys(j, at, {"parameter", "mode", "value"});
    std::string param;
    if (!j.contains("parameter")) { r.Fail(at, "missing \"parameter\""); return; }
    if (!r.String(j["parameter"], Child(at, "parameter"), param)) return;
    TransitionCondition cond;
    cond.parameter = c.FindParameter(AnimatorHash(param));
    if (cond.parameter < 0) { r.Fail(Child(at, "parameter"), "no parameter \"" + param + "\""); return; }
    const auto type = c.parameters[static_cast<std::size_t>(cond.parameter)].type;
    // Bool and trigger conditions default to "if". A float has no default, and the empty string
    // marks that: Reader::String refuses an empty "mode", so an empty value further down means the
    // field was absent and selects the message that asks for it.
    std::string mode = type == AnimatorParameterType::Float ? "" : "if";
    if (j.contains("mode") && !r.String(j["mode"], Child(at, "mode"), mode)) return;
    if (mode == "if") cond.mode = ConditionMode::If;
    else if (mode == "ifNot") cond.mode = ConditionMode::IfNot;
    else if (mode == "greater") cond.mode = ConditionMode::Greater;
    else if (mode == "less") cond.mode = ConditionMode::Less;
    else { r.Fail(Child(at, "mode"), mode.empty() ? "a float condition needs \"mode\" (greater, less)" : "unknown mode \"" + mode + "\""); return; }
    // Mode and parameter type must agree: "greater" on a bool gives true against false, "if" on a
    // float gives false against true, and both are refused.
    const bool numeric = cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less;
    if (numeric != (type == AnimatorParameterType::Float)) {
        r.Fail(Child(at, "mode"), numeric ? "greater and less compare float parameters only"
                                          : "if and ifNot test bool and trigger parameters only");
        return;
    }
    if (type == AnimatorParameterType::Trigger && cond.mode == ConditionMode::IfNot) {
        r.Fail(Child(at, "mode"), "a trigger can only be tested with \"if\"");
        return;
    }
    if (numeric) {
        if (!j.contains("value")) { r.Fail(at, "missing \"value\""); return; }
        if (!r.Number(j["value"], Child(at, "value"), cond.threshold)) return;
    } else if (j.contains("value")) {
        r.Fail(Child(at, "value"), "only greater and less take a value");
    }
    t.conditions.push_back(cond);
}

// States are read before the default state and the transitions, since those name states and are
// stored as indices into layer.states. The controller's parameters and clips must be complete by
// then.
void ReadLayer(Reader& r, const json& j, const std::string& at, AnimatorController& c, AnimatorLayerDef& layer) {
    if (!r.Object(j, at)) return;
    r.OnlyKeys(j, at, {"name", "weight", "defaultState", "states", "transitions"});
    if (j.contains("name")) r.String(j["name"], Child(at, "name"), layer.name);
    if (j.contains("weight") && r.Number(j["weight"], Child(at, "weight"), layer.defaultWeight) &&
        (layer.defaultWeight < 0.0f || layer.defaultWeight > 1.0f))
        r.Fail(Child(at, "weight"), "a layer weight lies between 0 and 1");

    const std::string sat = Child(at, "states");
    if (!j.contains("states")) r.Fail(at, "missing \"states\"");
    else if (r.Array(j["states"], sat)) {
        if (j["states"].empty()) r.Fail(sat, "a layer needs at least one state");
        for (std::size_t i = 0; i < j["states"].size(); ++i) {
            const json& s = j["states"][i];
            const std::string at_i = Child(sat, i);
            if (!r.Object(s, at_i)) continue;
            r.OnlyKeys(s, at_i, {"name", "clip", "speed"});
            AnimatorStateDef state;
            if (!s.contains("name")) { r.Fail(at_i, "missing \"name\""); continue; }
            if (!r.String(s["name"], Child(at_i, "name"), state.name)) continue;
            std::string clip;
            if (!s.contains("clip")) r.Fail(at_i, "missing \"clip\"");
            else if (r.String(s["clip"], Child(at_i, "clip"), clip)) {
                state.clip = c.FindClip(clip);
                if (state.clip < 0) r.Fail(Child(at_i, "clip"), "no clip \"" + clip + "\"");
            }
            if (s.contains("speed") && r.Number(s["speed"], Child(at_i, "speed"), state.speed) && state.speed < 0.0f)
                r.Fail(Child(at_i, "speed"), "a state speed cannot be negative");
            // Unlike a duplicate parameter, a duplicate state is still added after its issue; a
            // name lookup then finds the first one.
            for (const auto& other : layer.states)
                if (other.name == state.name) r.Fail(Child(at_i, "name"), "duplicate state \"" + state.name + "\"");
            // A state with a bad clip or speed is added all the same, so that transitions naming
            // it resolve and do not raise further issues.
            layer.states.push_back(std::move(state));
        }
    }
    // Without this field the layer starts in state 0, the first one in the file.
    if (j.contains("defaultState")) {
        const int s = StateRef(r, j["defaultState"], Child(at, "defaultState"), layer, false);
        if (s >= 0) layer.defaultState = s;
    }
    if (j.contains("transitions")) {
        const std::string tat = Child(at, "transitions");
        if (!r.Array(j["transitions"], tat)) return;
        for (std::size_t i = 0; i < j["transitions"].size(); ++i) {
            const json& tj = j["transitions"][i];
            const std::string at_i = Child(tat, i);
            if (!r.Object(tj, at_i)) continue;
            r.OnlyKeys(tj, at_i, {"from", "to", "conditions", "exitTime"});
            AnimatorTransition t;
            bool ok = true;
            // Only -2 is a failure for "from", because -1 is a valid answer here: any state.
            if (!tj.contains("from")) { r.Fail(at_i, "missing \"from\""); ok = false; }
            else if ((t.from = StateRef(r, tj["from"], Child(at_i, "from"), layer, true)) == -2) ok = false;
            // The target must be a real state, so "*" is looked up as an ordinary name and any
            // negative result is a failure.
            if (!tj.contains("to")) { r.Fail(at_i, "missing \"to\""); ok = false; }
            else if ((t.to = StateRef(r, tj["to"], Child(at_i, "to"), layer, false)) < 0) ok = false;
            // The flag is set even if the number turns out to be bad, so that the transition is
            // not also reported as lacking an exit time.
            if (tj.contains("exitTime")) {
                t.hasExitTime = true;
                if (r.Number(tj["exitTime"], Child(at_i, "exitTime"), t.exitTime) && t.exitTime < 0.0f)
                    r.Fail(Child(at_i, "exitTime"), "an exit time cannot be negative");
            }
            if (tj.contains("conditions")) {
                const std::string cat = Child(at_i, "conditions");
                if (r.Array(tj["conditions"], cat))
                    for (std::size_t k = 0; k < tj["conditions"].size(); ++k)
                        ReadCondition(r, tj["conditions"][k], Child(cat, k), c, t);
            }
            if (!t.hasExitTime && t.conditions.empty() && !tj.contains("conditions"))
                r.Fail(at_i, "a transition needs conditions or an exit time (it would fire every frame)");
            if (t.from == AnimatorTransition::kAnyState && t.hasExitTime)
                r.Fail(Child(at_i, "exitTime"), "a transition from any state cannot wait for an exit time");
            // A transition is kept only when both of its ends resolved, so the stored indices stay
            // usable.
            if (ok) layer.transitions.push_back(std::move(t));
        }
        // Any-state transitions take precedence over the current state's own.
        std::stable_partition(layer.transitions.begin(), layer.transitions.end(),
                              [](const AnimatorTransition& t) { return t.from == AnimatorTransition::kAnyState; });
    }
}

} // namespace

std::unique_ptr<AnimatorController> ParseAnimatorController(const nlohmann::json& doc, AssetIssues& issues) {
    Reader r(issues);
    // The caller's list may already hold issues from elsewhere, so success is judged by whether it
    // grew, not by whether it is empty.
    const std::size_t before = r.count();
    auto c = std::make_unique<AnimatorController>();
    if (!r.Object(doc, "")) return nullptr;
    r.OnlyKeys(doc, "", {"parameters", "clips", "layers"});
    if (doc.contains("parameters")) ReadParameters(r, doc["parameters"], "/parameters", *c);
    if (doc.contains("clips") && r.Object(doc["clips"], "/clips")) {
        // nlohmann's default object type iterates in key order, not file order: "Swing" written
        // before "Breathe" still ends up after it. States find their clips by name, so this does
        // not affect them. Keys are unique within an object, which is why clips need no duplicate
        // check.
        for (auto it = doc["clips"].begin(); it != doc["clips"].end(); ++it) {
            AnimationClip clip;
            clip.name = it.key();
            ReadClip(r, it.value(), Child("/clips", it.key()), clip);
            c->clips.push_back(std::move(clip));
        }
    }
    if (!doc.contains("layers")) r.Fail("", "missing \"layers\"");
    else if (r.Array(doc["layers"], "/layers")) {
        if (doc["layers"].empty()) r.Fail("/layers", "a controller needs at least one layer");
        for (std::size_t i = 0; i < doc["layers"].size(); ++i) {
            AnimatorLayerDef layer;
            ReadLayer(r, doc["layers"][i], Child("/layers", i), *c, layer);
            c->layers.push_back(std::move(layer));
        }
    }
    // Past this point each state's clip, each transition's ends and each condition's parameter is
    // a valid index, because a failed lookup would have added an issue.
    if (r.count() != before) return nullptr;

    // Tables the animator binds against once, so that frames only index.
    for (AnimationClip& clip : c->clips) {
        // Paths are numbered in the order first met, and curves with the same path share a number
        // across clips: "Body/Arm", "Body", "Body/Arm" give the table Body/Arm, Body and the
        // bindings 0, 1, 0. The iterator is taken from insert because growing the vector
        // invalidates the old one.
        for (ClipCurve& curve : clip.curves) {
            auto it = std::find(c->bindingPaths.begin(), c->bindingPaths.end(), curve.path);
            if (it == c->bindingPaths.end()) it = c->bindingPaths.insert(c->bindingPaths.end(), curve.path);
            curve.binding = static_cast<int>(it - c->bindingPaths.begin());
        }
        for (ClipEvent& e : clip.events) c->eventNames.push_back(e.function);
    }
    // Sorting must come before unique, which removes only neighbouring equals. Both must finish
    // before indices are handed out, as they move the entries.
    std::sort(c->eventNames.begin(), c->eventNames.end());
    c->eventNames.erase(std::unique(c->eventNames.begin(), c->eventNames.end()), c->eventNames.end());
    // Needs its own pass over the clips now that the table is final. Every event's name was
    // collected above, so the binary search lands on an exact match: names End, Begin, Begin give
    // the table Begin, End and the indices 1, 0, 0.
    for (AnimationClip& clip : c->clips)
        for (ClipEvent& e : clip.events)
            e.eventIndex = static_cast<int>(std::lower_bound(c->eventNames.begin(), c->eventNames.end(), e.function) -
                                            c->eventNames.begin());
    return c;
}

} // namespace br
