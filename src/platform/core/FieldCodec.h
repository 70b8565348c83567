#pragma once
// How a declared field's value is read from content JSON and written back: FieldCodec<M>, one
// per field type. Codecs exist for bool, integers, float/double, std::string, enums with
// EnumNames, glm::vec2/vec3/vec4 (vec4 also as "#RRGGBB[AA]" colours), glm::quat (Euler degrees),
// LayerMask (layer names), std::vector, std::array and Ref<T>; Reflection.h adds the one for plain
// structs with a static Describe. A field of any other type fails to compile at its declaration:
// add a codec.
//
// Every Load reports its problems to the LoadContext at the pointer of the value it reads and
// returns false when it found any; the field may then hold a partial value.
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace br {

class TypeInfo;
template <class E>
struct EnumNames; // member names of an enumeration; see Reflection.h

template <class M, class = void>
struct FieldCodec; // a field type without one fails to compile at its declaration

/// Non-template halves of the codecs (they keep nlohmann/json.hpp out of every component header).
namespace codec {
using Json = nlohmann::json;
bool ReadBool(bool& out, const Json& j, LoadContext& ctx);
bool ReadInteger(long long& out, long long min, long long max, const Json& j, LoadContext& ctx);
bool ReadNumber(double& out, const Json& j, LoadContext& ctx);
bool ReadString(std::string& out, const Json& j, LoadContext& ctx);
/// Index into `names` of the member named by `j`.
bool ReadEnum(std::size_t& index, const char* const* names, std::size_t count, const Json& j, LoadContext& ctx);
/// Exactly `n` numbers.
bool ReadFloats(float* out, std::size_t n, const Json& j, LoadContext& ctx);
/// [r, g, b], [r, g, b, a] (0-1) or "#RRGGBB" / "#RRGGBBAA".
bool ReadColour(glm::vec4& out, const Json& j, LoadContext& ctx);
/// Euler angles in degrees, [x, y, z].
bool ReadEuler(glm::quat& out, const Json& j, LoadContext& ctx);
bool ReadLayerMask(LayerMask& out, const Json& j, LoadContext& ctx);
/// Size of an array value; false (reported) when `j` is not an array.
bool ArraySize(const Json& j, LoadContext& ctx, std::size_t& size);
const Json& Element(const Json& j, std::size_t index);
/// Reads a reference written as null, a string, or {"template": name}. False when malformed.
bool ReadRef(const Json& j, LoadContext& ctx, bool toObject, const std::string& what, LoadContext::RefBinder bind);
/// Reads an object of "field": value pairs into `object`: unknown names, and values that break a
/// declared Unique or Range, are errors. Every field is read even after an error.
bool LoadFields(void* object, const TypeInfo& info, const Json& fields, LoadContext& ctx);

void WriteBool(Json& out, bool v);
void WriteInteger(Json& out, long long v);
void WriteNumber(Json& out, double v);
void WriteString(Json& out, const std::string& v);
void WriteFloats(Json& out, const float* v, std::size_t n);
void WriteEuler(Json& out, const glm::quat& q);
void WriteLayerMask(Json& out, LayerMask mask);
/// Makes `out` an array of `size` nulls and returns it.
Json& MakeArray(Json& out, std::size_t size);
Json& ElementOut(Json& out, std::size_t index);
void SaveFields(const void* object, const TypeInfo& info, Json& out, SaveContext& ctx);

/// "BaseAttack" for br::BaseAttack: names a C++ type in messages (namespaces dropped).
std::string TypeLabel(const std::type_info& type);
} // namespace codec

template <>
struct FieldCodec<bool> {
    static bool Load(bool& v, const nlohmann::json& j, LoadContext& ctx) { return codec::ReadBool(v, j, ctx); }
    static void Save(const bool& v, nlohmann::json& out, SaveContext&) { codec::WriteBool(out, v); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Load(T& v, const nlohmann::json& j, LoadContext& ctx) {
        constexpr long long lo = static_cast<long long>(std::numeric_limits<T>::min());
        constexpr long long hi = std::numeric_limits<T>::max() > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                                     ? std::numeric_limits<long long>::max()
                                     : static_cast<long long>(std::numeric_limits<T>::max());
        long long x = 0;
        if (!codec::ReadInteger(x, lo, hi, j, ctx)) return false;
        v = static_cast<T>(x);
        return true;
    }
    static void Save(const T& v, nlohmann::json& out, SaveContext&) { codec::WriteInteger(out, static_cast<long long>(v)); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Load(T& v, const nlohmann::json& j, LoadContext& ctx) {
        double x = 0.0;
        if (!codec::ReadNumber(x, j, ctx)) return false;
        v = static_cast<T>(x);
        return true;
    }
    static void Save(const T& v, nlohmann::json& out, SaveContext&) { codec::WriteNumber(out, static_cast<double>(v)); }
};

template <>
struct FieldCodec<std::string> {
    static bool Load(std::string& v, const nlohmann::json& j, LoadContext& ctx) { return codec::ReadString(v, j, ctx); }
    static void Save(const std::string& v, nlohmann::json& out, SaveContext&) { codec::WriteString(out, v); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr std::size_t kCount = std::size(EnumNames<E>::members);
    static const std::array<const char*, kCount>& Names() {
        static const std::array<const char*, kCount> names = [] {
            std::array<const char*, kCount> n{};
            for (std::size_t i = 0; i < kCount; ++i) n[i] = EnumNames<E>::members[i].second;
            return n;
        }();
        return names;
    }
    static bool Load(E& v, const nlohmann::json& j, LoadContext& ctx) {
        std::size_t index = 0;
        if (!codec::ReadEnum(index, Names().data(), kCount, j, ctx)) return false;
        v = EnumNames<E>::members[index].first;
        return true;
    }
    static void Save(const E& v, nlohmann::json& out, SaveContext&) {
        for (const auto& [value, name] : EnumNames<E>::members)
            if (value == v) return codec::WriteString(out, name);
        codec::WriteInteger(out, static_cast<long long>(v));
    }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>, std::enable_if_t<(N == 2 || N == 3)>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static bool Load(V& v, const nlohmann::json& j, LoadContext& ctx) { return codec::ReadFloats(&v[0], N, j, ctx); }
    static void Save(const V& v, nlohmann::json& out, SaveContext&) { codec::WriteFloats(out, &v[0], N); }
};

/// Four numbers, or a colour: [r, g, b] (alpha 1) or "#RRGGBB[AA]".
template <>
struct FieldCodec<glm::vec4> {
    static bool Load(glm::vec4& v, const nlohmann::json& j, LoadContext& ctx) { return codec::ReadColour(v, j, ctx); }
    static void Save(const glm::vec4& v, nlohmann::json& out, SaveContext&) { codec::WriteFloats(out, &v[0], 4); }
};

template <>
struct FieldCodec<glm::quat> {
    static bool Load(glm::quat& v, const nlohmann::json& j, LoadContext& ctx) { return codec::ReadEuler(v, j, ctx); }
    static void Save(const glm::quat& v, nlohmann::json& out, SaveContext&) { codec::WriteEuler(out, v); }
};

template <>
struct FieldCodec<LayerMask> {
    static bool Load(LayerMask& v, const nlohmann::json& j, LoadContext& ctx) { return codec::ReadLayerMask(v, j, ctx); }
    static void Save(const LayerMask& v, nlohmann::json& out, SaveContext&) { codec::WriteLayerMask(out, v); }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static bool Load(std::vector<E>& v, const nlohmann::json& j, LoadContext& ctx) {
        std::size_t n = 0;
        if (!codec::ArraySize(j, ctx, n)) return false;
        // Sized before reading: references bound later keep the address of their element.
        v.clear();
        v.resize(n);
        bool ok = true;
        for (std::size_t i = 0; i < n; ++i) {
            LoadContext::Scope at(ctx, i);
            if constexpr (std::is_same_v<E, bool>) {
                bool b = false;
                ok = FieldCodec<bool>::Load(b, codec::Element(j, i), ctx) && ok;
                v[i] = b;
            } else {
                ok = FieldCodec<E>::Load(v[i], codec::Element(j, i), ctx) && ok;
            }
        }
        return ok;
    }
    static void Save(const std::vector<E>& v, nlohmann::json& out, SaveContext& ctx) {
        codec::MakeArray(out, v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<E, bool>) codec::WriteBool(codec::ElementOut(out, i), v[i]);
            else FieldCodec<E>::Save(v[i], codec::ElementOut(out, i), ctx);
        }
    }
};

template <class E, std::size_t N>
struct FieldCodec<std::array<E, N>> {
    static bool Load(std::array<E, N>& v, const nlohmann::json& j, LoadContext& ctx) {
        std::size_t n = 0;
        if (!codec::ArraySize(j, ctx, n)) return false;
        if (n != N) {
            ctx.Error("expected " + std::to_string(N) + " items, got " + std::to_string(n));
            return false;
        }
        bool ok = true;
        for (std::size_t i = 0; i < N; ++i) {
            LoadContext::Scope at(ctx, i);
            ok = FieldCodec<E>::Load(v[i], codec::Element(j, i), ctx) && ok;
        }
        return ok;
    }
    static void Save(const std::array<E, N>& v, nlohmann::json& out, SaveContext& ctx) {
        codec::MakeArray(out, N);
        for (std::size_t i = 0; i < N; ++i) FieldCodec<E>::Save(v[i], codec::ElementOut(out, i), ctx);
    }
};

/// References. To a GameObject or a component: a path to an object of the same file
/// ("Arena/Spawn"), or {"template": "name"} for a template's root. To anything else (assets):
/// the asset's name. null leaves the reference empty.
template <class T>
struct FieldCodec<Ref<T>> {
    static_assert(std::is_base_of_v<Object, T>, "Ref fields point at Objects");
    static constexpr bool kToObject = std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>;

    static const std::string& What() {
        static const std::string what = [] {
            if constexpr (std::is_same_v<T, GameObject>) return std::string("object");
            else if constexpr (requires { T::kTypeName; }) return std::string(T::kTypeName);
            else return codec::TypeLabel(typeid(T));
        }();
        return what;
    }
    static bool Load(Ref<T>& r, const nlohmann::json& j, LoadContext& ctx) {
        r = nullptr;
        Ref<T>* target = &r;
        return codec::ReadRef(j, ctx, kToObject, What(), [target](Object& found, std::string& why) {
            if constexpr (std::is_same_v<T, GameObject>) {
                auto* g = dynamic_cast<GameObject*>(&found);
                if (!g) why = "not an object";
                *target = g;
                return g != nullptr;
            } else if constexpr (std::is_base_of_v<Component, T>) {
                auto* g = dynamic_cast<GameObject*>(&found);
                T* c = g ? g->GetComponent<T>() : nullptr;
                if (!c) why = "object '" + (g ? g->name : std::string()) + "' has no " + What() + " component";
                *target = c;
                return c != nullptr;
            } else {
                T* a = dynamic_cast<T*>(&found);
                if (!a) why = "it is not a " + What();
                *target = a;
                return a != nullptr;
            }
        });
    }
    static void Save(const Ref<T>& r, nlohmann::json& out, SaveContext& ctx) { ctx.WriteRef(r.get(), out); }
};

} // namespace br
