/*
 * Converts JSON values to C++ field values and back, reporting malformed input to the LoadContext
 * and returning false. LoadFields drives loading: it finds each key's field in the TypeInfo,
 * applies the declared range and uniqueness checks, then calls the field's Load, whose codec uses
 * the Read functions. Readers that walk an array open a Scope per element, so a message points at
 * the exact item. SaveFields goes the other way through the Write functions.
 */
#include "platform/core/FieldCodec.h"

#include "platform/core/Reflection.h"
#include "platform/math/MathUtil.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>

namespace br {

namespace {

// Invalid UTF-8 is replaced because the strict handler would throw while an error is being
// reported. Text over 48 bytes keeps its first 45 plus three dots.
std::string Shown(const nlohmann::json& j) {
    std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 48) text = text.substr(0, 45) + "...";
    return text;
}

std::string Got(const nlohmann::json& j) {
    if (j.is_array()) return "got an array";
    if (j.is_object()) return "got an object";
    return "got " + Shown(j);
}

} // namespace

namespace codec {

bool ReadBool(bool& out, const Json& j, LoadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.Error("expected true or false, " + Got(j));
        return false;
    }
    out = j.get<bool>();
    return true;
}

// An unsigned JSON number is tested against `max` alone, which holds only while `min` is not above
// zero and `max` is not negative; the integer codec's limits satisfy both. `out` is untouched on
// failure.
bool ReadInteger(long long& out, long long min, long long max, const Json& j, LoadContext& ctx) {
    if (!j.is_number_integer()) {
        ctx.Error("expected an integer, " + Got(j));
        return false;
    }
    bool inRange;
    // The parser stores non-negative integers as unsigned, and one above the long long maximum
    // would turn negative if read as signed. Compared as unsigned, 18446744073709551615 is
    // rejected instead of passing for -1.
    if (j.is_number_unsigned()) inRange = j.get<unsigned long long>() <= static_cast<unsigned long long>(max);
    else inRange = j.get<long long>() >= min && j.get<long long>() <= max;
    if (!inRange) {
        ctx.Error("integer " + Shown(j) + " is out of range [" + std::to_string(min) + ", " + std::to_string(max) + "]");
        return false;
    }
    out = j.get<long long>();
    return true;
}

bool ReadNumber(double& out, const Json& j, LoadContext& ctx) {
    if (!j.is_number()) {
        ctx.Error("expected a number, " + Got(j));
        return false;
    }
    const double v = j.get<double>();
    if (!std::isfinite(v)) {
        ctx.Error("number " + Shown(j) + " is not finite");
        return false;
    }
    out = v;
    return true;
}

bool ReadString(std::string& out, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected a string, " + Got(j));
        return false;
    }
    out = j.get<std::string>();
    return true;
}

// The match is exact and case-sensitive, and the first hit wins if a name repeats.
bool ReadEnum(std::size_t& index, const char* const* names, std::size_t count, const Json& j, LoadContext& ctx) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(names[i]);
    if (!j.is_string()) {
        ctx.Error("expected a member name (one of " + list + "), " + Got(j));
        return false;
    }
    const auto& s = j.get_ref<const std::string&>();
    for (std::size_t i = 0; i < count; ++i)
        if (s == names[i]) {
            index = i;
            return true;
        }
    ctx.Error("unknown member \"" + s + "\", expected one of " + list);
    return false;
}

// Carries on after a bad element so that one pass reports them all. Good elements are stored as
// they are read, so `out` may be partly written on failure; a wrong length is refused before any
// write.
bool ReadFloats(float* out, std::size_t n, const Json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != n) {
        ctx.Error("expected an array of " + std::to_string(n) + " numbers, " +
                  (j.is_array() ? "got " + std::to_string(j.size()) + " items" : Got(j)));
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < n; ++i) {
        LoadContext::Scope at(ctx, i);
        double v = 0.0;
        if (ReadNumber(v, j[i], ctx)) out[i] = static_cast<float>(v);
        else ok = false;
    }
    return ok;
}

bool ReadColour(glm::vec4& out, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // Size 7 or 9 means three or four hex pairs after the '#'. The digits are checked first
        // because strtoul would silently stop at a bad one.
        const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shapeOk) {
            ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + Shown(j));
            return false;
        }
        // Alpha stays 1 when only three pairs are given: "#FF8000" has pairs at offsets 1, 3 and 5
        // and gives about (1, 0.502, 0, 1).
        glm::vec4 c{1.0f};
        for (std::size_t i = 0; 1 + 2 * i < s.size(); ++i)
            c[static_cast<glm::length_t>(i)] =
                static_cast<float>(std::strtoul(s.substr(1 + 2 * i, 2).c_str(), nullptr, 16)) / 255.0f;
        out = c;
        return true;
    }
    if (j.is_array() && j.size() == 3) {
        // A temporary keeps `out` intact if an element is bad; the four-item form below reads
        // straight into `out` and may leave it partly changed.
        glm::vec3 rgb{0.0f};
        if (!ReadFloats(&rgb[0], 3, j, ctx)) return false;
        out = glm::vec4(rgb, 1.0f);
        return true;
    }
    if (j.is_array() && j.size() == 4) return ReadFloats(&out[0], 4, j, ctx);
    ctx.Error("expected [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\", " +
              (j.is_array() ? "got " + std::to_string(j.size()) + " items" : Got(j)));
    return false;
}

bool ReadEuler(glm::quat& out, const Json& j, LoadContext& ctx) {
    glm::vec3 degrees{0.0f};
    if (!ReadFloats(&degrees[0], 3, j, ctx)) return false;
    out = math::Euler(degrees);
    return true;
}

bool ReadLayerMask(LayerMask& out, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("expected a list of layer names, " + Got(j));
        return false;
    }
    // Collected locally and stored only if every entry was good, so one bad name leaves `out` as
    // it was. [0, 3] gives bits 1 + 8 = 9, and an empty list gives an empty mask.
    LayerMask mask;
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope at(ctx, i);
        const Json& e = j[i];
        int layer = -1;
        if (e.is_string()) {
            layer = ctx.LayerIndex(e.get_ref<const std::string&>());
            if (layer < 0) ctx.Error("unknown layer \"" + e.get<std::string>() + "\"");
        } else if (e.is_number_integer()) {
            const long long v = e.get<long long>();
            if (v >= 0 && v < 32) layer = static_cast<int>(v);
            else ctx.Error("layer " + Shown(e) + " is out of range [0, 31]");
        } else {
            ctx.Error("expected a layer name, " + Got(e));
        }
        if (layer < 0) ok = false;
        else mask.bits |= 1u << layer;
    }
    if (ok) out = mask;
    return ok;
}

bool ArraySize(const Json& j, LoadContext& ctx, std::size_t& size) {
    if (!j.is_array()) {
        ctx.Error("expected an array, " + Got(j));
        return false;
    }
    size = j.size();
    return true;
}

const Json& Element(const Json& j, std::size_t index) { return j[index]; }

// True means the reference is well formed, not that its target exists: name and binder are handed
// to the context through RequestRef. For null no request is made and `bind` goes unused, so the
// caller must empty the reference first, as FieldCodec<Ref<T>> does.
bool ReadRef(const Json& j, LoadContext& ctx, bool toObject, const std::string& what, LoadContext::RefBinder bind) {
    if (j.is_null()) return true;
    if (j.is_string()) {
        const auto& name = j.get_ref<const std::string&>();
        if (name.empty()) {
            ctx.Error("empty reference (write null for none)");
            return false;
        }
        ctx.RequestRef(toObject ? LoadContext::RefSource::ObjectPath : LoadContext::RefSource::Asset, name, what,
                       std::move(bind));
        return true;
    }
    if (toObject && j.is_object() && j.size() == 1 && j.contains("template")) {
        const Json& t = j["template"];
        if (!t.is_string() || t.get_ref<const std::string&>().empty()) {
            LoadContext::Scope at(ctx, "template");
            ctx.Error("expected a template name, " + Got(t));
            return false;
        }
        ctx.RequestRef(LoadContext::RefSource::Template, t.get<std::string>(), what, std::move(bind));
        return true;
    }
    ctx.Error(toObject ? "expected an object path, {\"template\": name} or null, " + Got(j)
                       : "expected the name of a " + what + " or null, " + Got(j));
    return false;
}

namespace {

// Whole values below 1e15 bypass %g, which would print 1000000 as 1e+06. Others, such as 0.25, go
// through it.
std::string Number(double v) {
    char text[32];
    if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(text, sizeof text, "%.0f", v);
    else std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Applies the inclusive limits to every number at any depth of nested arrays. Other kinds of value
// pass, leaving a wrong type for the field's Load to report.
bool CheckRange(const Json& j, const FieldAccess& f, LoadContext& ctx) {
    if (j.is_number()) {
        const double v = j.get<double>();
        if (v < f.rangeMin || v > f.rangeMax) {
            ctx.Error(Shown(j) + " is out of range [" + Number(f.rangeMin) + ", " + Number(f.rangeMax) + "]");
            return false;
        }
        return true;
    }
    bool ok = true;
    if (j.is_array())
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope at(ctx, i);
            // The call stands first so that && cannot skip it after an earlier failure.
            ok = CheckRange(j[i], f, ctx) && ok;
        }
    return ok;
}

// Each element is compared with those before it, stopping at the first match, so it is reported at
// most once: ["a", "b", "a"] gives one error, at index 2, naming index 0. Nulls may repeat.
bool CheckUnique(const Json& j, LoadContext& ctx) {
    if (!j.is_array()) return true;
    bool ok = true;
    for (std::size_t i = 1; i < j.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (j[i] == j[k] && !j[i].is_null()) {
                ctx.ErrorAt(i, Shown(j[i]) + " is listed twice (also at index " + std::to_string(k) + ")");
                ok = false;
                break;
            }
    return ok;
}

} // namespace

bool LoadFields(void* object, const TypeInfo& info, const Json& fields, LoadContext& ctx) {
    if (!fields.is_object()) {
        ctx.Error("expected an object of " + info.name + " fields, " + Got(fields));
        return false;
    }
    bool ok = true;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        LoadContext::Scope at(ctx, it.key());
        const FieldAccess* f = info.FindField(it.key());
        if (!f) {
            std::string known;
            for (auto& field : info.fields) known += (known.empty() ? "" : ", ") + field->name();
            ctx.Error("unknown field \"" + it.key() + "\" of " + info.name +
                      (known.empty() ? " (it declares no fields)" : " (fields: " + known + ")"));
            ok = false;
            continue;
        }
        bool fieldOk = true;
        // Both checks run even if the first fails, but Load is called only when they pass, so a
        // value that breaks a rule leaves the field unchanged.
        if (f->hasRange) fieldOk = CheckRange(it.value(), *f, ctx) && fieldOk;
        if (f->unique) fieldOk = CheckUnique(it.value(), ctx) && fieldOk;
        if (fieldOk) fieldOk = f->Load(object, it.value(), ctx);
        ok = fieldOk && ok;
    }
    return ok;
}

void WriteBool(Json& out, bool v) { out = v; }
void WriteInteger(Json& out, long long v) { out = v; }
void WriteNumber(Json& out, double v) { out = v; }
void WriteString(Json& out, const std::string& v) { out = v; }
void WriteFloats(Json& out, const float* v, std::size_t n) {
    out = Json::array();
    for (std::size_t i = 0; i < n; ++i) out.push_back(v[i]);
}
void WriteEuler(Json& out, const glm::quat& q) {
    const glm::vec3 e = math::ToEuler(q);
    WriteFloats(out, &e[0], 3);
}
// Writes layer numbers, not names; ReadLayerMask accepts either.
void WriteLayerMask(Json& out, LayerMask mask) {
    out = Json::array();
    for (int i = 0; i < 32; ++i)
        if (mask.Contains(i)) out.push_back(i);
}
// All slots exist before any is filled, so references from ElementOut are not moved by a later
// push_back.
Json& MakeArray(Json& out, std::size_t size) {
    out = Json::array();
    for (std::size_t i = 0; i < size; ++i) out.push_back(nullptr);
    return out;
}
Json& ElementOut(Json& out, std::size_t index) { return out[index]; }
void SaveFields(const void* object, const TypeInfo& info, Json& out, SaveContext& ctx) {
    out = Json::object();
    for (auto& f : info.fields) f->Save(object, out[f->name()], ctx);
}

std::string TypeLabel(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'd buffer, or null on failure, so its text is copied into
    // `name` before free, which accepts null.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Messages name the class as authors know it: no namespaces (unless it is a template).
    if (name.find('<') == std::string::npos) {
        // For br::BaseAttack the last "::" is at 2, so four characters go. In a template name it
        // could lie inside the arguments, and cutting there would leave something like "Item>".
        const auto colon = name.rfind("::");
        if (colon != std::string::npos) name.erase(0, colon + 2);
    }
    return name;
}

} // namespace codec
} // namespace br
