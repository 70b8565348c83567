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
// How a field's value is read from and written to content JSON is the job of FieldCodec<M>
// (FieldCodec.h, included here: declaring a field instantiates its codec, so every Describe needs
// them). A plain struct with a static Describe is read as an object of its fields (below).
//
// Optional checks on the field just declared:
//   t.Field("poolRecipes", &T::poolRecipes).Unique();   // a list whose items may not repeat
//   t.Field("radius", &T::radius).Range(0.0, 50.0);     // every number in the value within [min, max]
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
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

/// The name `value` is authored under, or `fallback` for a value no member names (a number cast
/// in from elsewhere).
template <class E> const char* EnumName(E value, const char* fallback = "") {
    for (const auto& [member, name] : EnumNames<E>::members)
        if (member == value) return name;
    return fallback;
}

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

/// One declared field of a component type, type-erased.
/// What a field of type M holds, as authors write it ("number", "3 numbers", "list of text",
/// "reference to Image"): for `bannerroad --describe`. Defined below, once every codec is known.
template <class M>
std::string FieldTypeName();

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
    /// What the field holds, in authors' words (FieldTypeName).
    virtual std::string typeName() const = 0;

    // Checks declared with the field (TypeBuilder::Unique, TypeBuilder::Range).
    bool unique = false;   ///< list items may not repeat (compared as written in the file)
    bool hasRange = false; ///< every number inside the value lies in [rangeMin, rangeMax]
    double rangeMin = 0.0;
    double rangeMax = 0.0;

private:
    std::string name_;
};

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
    std::string typeName() const override { return FieldTypeName<M>(); }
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

template <class M>
std::string FieldTypeName() {
    if constexpr (requires { FieldCodec<M>::TypeName(); }) return FieldCodec<M>::TypeName();
    else if constexpr (std::is_same_v<M, bool>) return "true or false";
    else if constexpr (std::is_integral_v<M>) return "integer";
    else if constexpr (std::is_floating_point_v<M>) return "number";
    else if constexpr (std::is_same_v<M, std::string>) return "text";
    else if constexpr (std::is_enum_v<M>) {
        std::string s = "one of";
        for (const char* n : FieldCodec<M>::Names()) s += std::string(s.size() > 6 ? ", " : " ") + n;
        return s;
    } else if constexpr (std::is_same_v<M, glm::vec2>) return "2 numbers";
    else if constexpr (std::is_same_v<M, glm::vec3>) return "3 numbers";
    else if constexpr (std::is_same_v<M, glm::vec4>) return "colour (\"#RRGGBB[AA]\" or [r, g, b(, a)])";
    else if constexpr (std::is_same_v<M, glm::quat>) return "rotation (3 angles in degrees)";
    else if constexpr (std::is_same_v<M, LayerMask>) return "layer mask (list of layer names)";
    else if constexpr (requires { typename M::value_type; M{}.push_back(std::declval<typename M::value_type>()); })
        return "list of " + FieldTypeName<typename M::value_type>();
    else if constexpr (requires { std::tuple_size<M>::value; typename M::value_type; })
        return std::to_string(std::tuple_size<M>::value) + " of " + FieldTypeName<typename M::value_type>();
    else if constexpr (requires { FieldCodec<M>::What(); FieldCodec<M>::kToObject; })
        return FieldCodec<M>::kToObject ? "reference to " + FieldCodec<M>::What() + " (object path or {\"template\": name})"
                                        : "name of a " + FieldCodec<M>::What();
    else if constexpr (kIsDescribedStruct<M>) {
        std::string s = "object {";
        for (std::size_t i = 0; i < StructTypeInfo<M>().fields.size(); ++i)
            s += (i ? ", " : "") + StructTypeInfo<M>().fields[i]->name();
        return s + "}";
    } else return codec::TypeLabel(typeid(M));
}

template <class S>
struct RefTraits<S, std::enable_if_t<kIsDescribedStruct<S>>> {
    static void Visit(S& v, RefVisitor& visitor) {
        for (auto& f : StructTypeInfo<S>().fields) f->VisitRefs(&v, visitor);
    }
};

} // namespace br
