#pragma once
// Component types and their authored fields, declared once in code.
//
//   class UnitCore : public Behaviour {
//       BR_COMPONENT(UnitCore)
//   public:
//       static void Describe(TypeBuilder<UnitCore>& t) {
//           t.Field("maxHP", &UnitCore::maxHP);
//       }
//       float maxHP = 10.0f;
//   };
//
// A base class shares its fields with a template Describe that subclasses call first:
//   template <class C> static void Describe(TypeBuilder<C>& t) { t.Field("cooldown", &BaseAttack::cooldown); }
//
// The same declaration drives content loading and validation, the re-pointing of references when
// a template is copied, and the debug inspector.
//
// How a field's value is read from and written to content JSON is the job of FieldCodec<M> (the
// second half of this file). Codecs exist for bool, integers, float/double, std::string, enums
// with EnumNames, glm::vec2/vec3/vec4 (vec4 also as "#RRGGBB[AA]" colours), glm::quat (Euler
// degrees), LayerMask (layer names), std::vector, std::array, Ref<T> and any plain struct with a
// static Describe. A field of any other type fails to compile at its declaration: add a codec.
//
// Optional checks on the field just declared:
//   t.Field("poolRecipes", &T::poolRecipes).Unique();   // a list whose items may not repeat
//   t.Field("radius", &T::radius).Range(0.0, 50.0);     // every number in the value within [min, max]
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace br {

/// Member names of an enumeration, as content files write them. Specialise for each enum used in
/// a declared field:
///   template <> struct EnumNames<HeroType> {
///       static constexpr std::pair<HeroType, const char*> members[] = {{HeroType::Warrior, "Warrior"}, ...};
///   };
template <class E>
struct EnumNames;

/// Receives every Ref inside a component's fields.
class RefVisitor {
public:
    virtual ~RefVisitor() = default;
    virtual void Visit(RefBase& ref) = 0;
};

/// How Refs are found inside a field value of type M. Extend with a specialisation for new
/// container or struct types.
template <class M, class = void>
struct RefTraits {
    static void Visit(M&, RefVisitor&) {}
};
template <class T>
struct RefTraits<Ref<T>> {
    static void Visit(Ref<T>& r, RefVisitor& v) { v.Visit(r); }
};
template <class E>
struct RefTraits<std::vector<E>> {
    static void Visit(std::vector<E>& list, RefVisitor& v) {
        for (E& e : list) RefTraits<E>::Visit(e, v);
    }
};
template <>
struct RefTraits<std::vector<bool>> { // packed bits: nothing to visit, and no bool& to bind
    static void Visit(std::vector<bool>&, RefVisitor&) {}
};
template <class E, std::size_t N>
struct RefTraits<std::array<E, N>> {
    static void Visit(std::array<E, N>& list, RefVisitor& v) {
        for (E& e : list) RefTraits<E>::Visit(e, v);
    }
};

class LoadContext;
class SaveContext;

/// One declared field of a component type, type-erased.
class FieldAccess {
public:
    explicit FieldAccess(std::string name) : name_(std::move(name)) {}
    virtual ~FieldAccess() = default;
    const std::string& name() const { return name_; }
    virtual void VisitRefs(void* object, RefVisitor& visitor) const = 0;
    /// Reads the field of `object` from `value`. Problems are reported to `ctx` at its current
    /// pointer; returns false if any was found (the field may then hold a partial value).
    virtual bool Load(void* object, const nlohmann::json& value, LoadContext& ctx) const = 0;
    /// Writes the field of `object` as content JSON.
    virtual void Save(const void* object, nlohmann::json& out, SaveContext& ctx) const = 0;

    // Checks declared with the field (TypeBuilder::Unique, TypeBuilder::Range).
    bool unique = false;   ///< list items may not repeat (compared as written in the file)
    bool hasRange = false; ///< every number inside the value lies in [rangeMin, rangeMax]
    double rangeMin = 0.0;
    double rangeMax = 0.0;

private:
    std::string name_;
};

template <class M, class = void>
struct FieldCodec; // defined below; a field type without one fails to compile at its declaration

template <class C, class M>
class MemberField final : public FieldAccess {
public:
    MemberField(std::string name, M C::*member) : FieldAccess(std::move(name)), member_(member) {}
    void VisitRefs(void* object, RefVisitor& v) const override {
        RefTraits<M>::Visit(static_cast<C*>(object)->*member_, v);
    }
    bool Load(void* object, const nlohmann::json& value, LoadContext& ctx) const override {
        return FieldCodec<M>::Load(static_cast<C*>(object)->*member_, value, ctx);
    }
    void Save(const void* object, nlohmann::json& out, SaveContext& ctx) const override {
        FieldCodec<M>::Save(static_cast<const C*>(object)->*member_, out, ctx);
    }
    M C::*member() const { return member_; }

private:
    M C::*member_;
};

class TypeInfo {
public:
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<std::unique_ptr<FieldAccess>> fields;

    const FieldAccess* FindField(const std::string& fieldName) const;
};

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    template <class M, class Owner>
    TypeBuilder& Field(const char* name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>);
        info_.fields.push_back(std::make_unique<MemberField<Owner, M>>(name, member));
        return *this;
    }
    /// The list declared last may not name the same item twice.
    TypeBuilder& Unique() {
        if (!info_.fields.empty()) info_.fields.back()->unique = true;
        return *this;
    }
    /// Every number in the value of the field declared last must lie in [min, max].
    TypeBuilder& Range(double min, double max) {
        if (!info_.fields.empty()) {
            FieldAccess& f = *info_.fields.back();
            f.hasRange = true;
            f.rangeMin = min;
            f.rangeMax = max;
        }
        return *this;
    }

private:
    TypeInfo& info_;
};

/// Process-wide registry of component types by name.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class C>
    const TypeInfo& Register() {
        auto info = std::make_unique<TypeInfo>();
        info->name = C::kTypeName;
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            info->create = [] { return std::make_unique<C>(); };
        if constexpr (requires(TypeBuilder<C>& b) { C::Describe(b); }) {
            TypeBuilder<C> builder(*info);
            C::Describe(builder);
        }
        return Add(std::move(info));
    }

    const TypeInfo* Find(const std::string& name) const;
    std::vector<const TypeInfo*> All() const;

private:
    const TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> types_;
};

// ================================================================================================
// Field codecs: reading authored values from content JSON and writing them back.
// ================================================================================================

/// A set of physics layers. Content writes it as a list of layer names (or numbers 0-31).
struct LayerMask {
    std::uint32_t bits = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer & 1u) != 0; }
    friend bool operator==(LayerMask, LayerMask) = default;
};

/// What a codec can reach while it reads one file: where it is (a JSON pointer), where to report
/// problems, the project's layer names, and references that are bound once the whole file exists.
/// The content loader implements it.
class LoadContext {
public:
    virtual ~LoadContext() = default;

    /// Reports a problem with the value at the current pointer.
    void Error(std::string message);
    /// Reports a problem with the member or element `token` of the current value.
    void ErrorAt(std::string_view token, std::string message);
    void ErrorAt(std::size_t index, std::string message);
    /// RFC 6901 pointer of the value being read, from the root of the file.
    const std::string& pointer() const { return pointer_; }
    std::size_t errorCount() const { return errorCount_; }

    /// Descends into a member or an element of the current value for as long as it lives.
    class Scope {
    public:
        Scope(LoadContext& ctx, std::string_view token);
        Scope(LoadContext& ctx, std::size_t index);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadContext& ctx_;
        std::size_t length_;
    };

    enum class RefSource : std::uint8_t {
        ObjectPath, ///< "Root/Child/Grandchild": an object of the same file, from one of its roots
        Template,   ///< {"template": "name"}: the root object of a template
        Asset,      ///< "name": an asset (clip, controller, sprite, sound, curve, recipe, ...)
    };
    /// Gets the object found (the GameObject at the path, the template's root, or the asset) and
    /// binds it. Returns false with a reason when the object does not fit (no such component,
    /// wrong asset type); the loader reports it at the pointer where the reference was written.
    using RefBinder = std::function<bool(Object& found, std::string& why)>;
    /// Asks for a reference to be bound once the whole file is built (references may point
    /// forward, and into templates instanced later in the file). `what` names the expected type.
    virtual void RequestRef(RefSource source, std::string name, std::string what, RefBinder bind) = 0;
    /// Index of the named layer in the project settings, or -1.
    virtual int LayerIndex(std::string_view name) const = 0;

protected:
    virtual void Report(const std::string& pointer, std::string message) = 0;
    /// Counts and reports a problem at an absolute pointer (for readers that track their own).
    void ReportAt(const std::string& pointer, std::string message) {
        ++errorCount_;
        Report(pointer, std::move(message));
    }

private:
    std::string pointer_;
    std::size_t errorCount_ = 0;
};

/// Names references when fields are written back (the inspector, round trips in tests).
class SaveContext {
public:
    virtual ~SaveContext() = default;
    /// Writes a reference to `target` (null when empty). The default writes null, or the object's
    /// name for a GameObject; the content library writes paths, template and asset names.
    virtual void WriteRef(const Object* target, nlohmann::json& out);
};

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

/// A plain struct (not an Object) with `static void Describe(TypeBuilder<S>&)`: an entry of a
/// wave list, a weighted loot row. Written as an object of its fields.
template <class S>
inline constexpr bool kIsDescribedStruct = std::is_class_v<S> && !std::is_base_of_v<Object, S> &&
                                           requires(TypeBuilder<S>& b) { S::Describe(b); };

/// The declared fields of any type with a static Describe (described structs, asset types), built
/// once.
template <class S>
const TypeInfo& StructTypeInfo() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.name = codec::TypeLabel(typeid(S));
        TypeBuilder<S> builder(i);
        S::Describe(builder);
        return i;
    }();
    return info;
}

template <class S>
struct FieldCodec<S, std::enable_if_t<kIsDescribedStruct<S>>> {
    static bool Load(S& v, const nlohmann::json& j, LoadContext& ctx) {
        return codec::LoadFields(&v, StructTypeInfo<S>(), j, ctx);
    }
    static void Save(const S& v, nlohmann::json& out, SaveContext& ctx) {
        codec::SaveFields(&v, StructTypeInfo<S>(), out, ctx);
    }
};

template <class S>
struct RefTraits<S, std::enable_if_t<kIsDescribedStruct<S>>> {
    static void Visit(S& v, RefVisitor& visitor) {
        for (auto& f : StructTypeInfo<S>().fields) f->VisitRefs(&v, visitor);
    }
};

} // namespace br
