#pragma once
// Authored fields. One declaration per class lists the fields that content files set, that
// Instantiate copies and that the persisted JSON text (JsonText.h) writes, in this order:
//
//   static TypeRegistrar reg([] {
//       TypeRegistry::Register<ShelfParent, Behaviour>("ShelfParent");
//       Fields<ShelfParent>()
//           .Field("shelfParentSO", &ShelfParent::shelfParentSO)   // Ref<ShelfParentSO>
//           .Field("priceText", &ShelfParent::priceText)           // Ref<WorldText>
//           .Field("slots", &ShelfParent::slots);                  // std::vector<Ref<Transform>>
//   });
//
// The type is registered first (TypeRegistry.h, DataAsset.h); fields of registered base types
// come before the type's own. Supported value types and their JSON form:
//
//   bool                         true / false
//   integers (int, ...)          a number with no fraction part, range checked
//   float                        a number; written in the shortest form that reads back
//                                to the same 32-bit value (0.2, 1e-5, 16777216)
//   enums                        their integer value, or their name when the enum's names are
//                                declared with DeclareEnum (then only declared values are read);
//                                always written as the integer
//   std::string                  a string
//   Vec2 / Vec3 / Vec4           [x, y] / [x, y, z] / [x, y, z, w]
//   Quat                         read as Euler degrees [x, y, z] (z, then x, then y, as
//                                Transform uses them) or as [x, y, z, w]; written as [x, y, z, w]
//   Color                        [r, g, b, a], [r, g, b] (a = 1) or "#RRGGBB" / "#RRGGBBAA";
//                                written as [r, g, b, a]
//   Ref<GameObject>              a scene object: its path of names from the file's roots
//                                ("Shop/Desk"; in a template "." is the template's root and
//                                "Arm/Hand" lies below it), {"template": "Coin"} for a
//                                template's root, or null
//   Ref<T>, T a Component        the first T on the object named as above (Ref<Transform>
//                                included); {"template": "Painting"} for the T on a
//                                template's root; or null
//   Ref<T>, T a DataAsset        the asset's name ("PlayerData") or null
//   TemplateRef                  the template's name ("Coin") or null
//   std::vector<V>               a JSON array of V (lists and arrays of any type above)
//   std::array<V, N>             a JSON array of exactly N values
//   plain structs                a JSON object with the struct's fields; the struct type is
//                                declared with RegisterStruct<S>("S") and Fields<S>()
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/data/ContentTemplateRef.h"
#include "platform/data/DataAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

using Json = nlohmann::ordered_json;

enum class FieldKind : std::uint8_t {
    Bool,
    Int,
    Float,
    Enum,
    String,
    Vector,   // Vec2, Vec3, Vec4
    Quat,
    Color,
    ObjectRef,
    ComponentRef,
    AssetRef,
    TemplateRef,
    Struct,
    List,     // std::vector or std::array; FieldInfo::elementKind tells of what
};

class FieldContext;

// Finds what reference values in a file name. Content loaders provide one; without one
// (the persisted JSON text) a reference other than null is refused.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // The object a reference value names: a path string or {"template": name}. On failure
    // returns nullptr after ctx.Fail(...) with a message naming what was not found.
    virtual GameObject* ResolveObject(const Json& value, FieldContext& ctx) = 0;
    virtual TemplateRef ResolveTemplate(const std::string& name, FieldContext& ctx) = 0;
    virtual DataAsset* ResolveAsset(const std::string& name, FieldContext& ctx) = 0;
};

// State of one read of JSON values into fields: the JSON pointer of the value being read
// (for messages), the resolver, and the problems found.
//
// Strict reads (content files) stop at the first problem and refuse unknown keys; lenient
// reads (the persisted JSON text) ignore unknown keys, skip a field whose value has the
// wrong type (the field keeps its value) and go on with the others.
class FieldContext {
public:
    explicit FieldContext(bool strict, ReferenceResolver* resolver = nullptr)
        : strict_(strict), resolver_(resolver) {}

    bool strict() const { return strict_; }
    ReferenceResolver* resolver() const { return resolver_; }

    // JSON pointer (RFC 6901) of the value being read, "" for the document itself.
    const std::string& path() const { return path_; }
    void Push(std::string_view key);  // escapes '~' and '/'
    void Push(std::size_t index);
    void Pop();
    // Starts over at `pointer` (a JSON pointer such as path() gives).
    void SetPath(std::string pointer) {
        path_ = std::move(pointer);
        marks_.clear();
    }

    // Records "<path>: <message>" and returns false.
    bool Fail(std::string_view message);
    bool failed() const { return !problems_.empty(); }
    // Every problem recorded, in order; a strict read records at most one.
    const std::vector<std::string>& problems() const { return problems_; }
    // The problems joined by "; ", empty when there are none.
    std::string error() const;

private:
    bool strict_;
    ReferenceResolver* resolver_;
    std::string path_;
    std::vector<std::size_t> marks_;
    std::vector<std::string> problems_;
};

// Maps objects and components of an original tree to their copies (Instantiate).
class ObjectRemap {
public:
    void Reserve(std::size_t n) { pairs_.reserve(n); }
    void Add(const Object* original, Object* copy) { pairs_.emplace_back(original, copy); }
    void Seal();  // sorts; call once every pair is added
    void Clear() { pairs_.clear(); }  // keeps the capacity for the next copy
    bool empty() const { return pairs_.empty(); }
    // The copy of `o` when it belongs to the original tree, else `o` itself.
    Object* Map(Object* o) const;

private:
    std::vector<std::pair<const Object*, Object*>> pairs_;
};

namespace fields_detail {
void AddEnumNames(std::type_index type, std::string typeName, std::vector<std::pair<long long, std::string>> values);
}  // namespace fields_detail

// A short description of a JSON value's type for messages: "a string", "an array", ...
std::string DescribeJson(const Json& value);
// The path of names from the scene root to `object` ("Shop/Desk").
std::string ObjectPath(const GameObject& object);
// The registered name of a C++ type, or its compiler name when unregistered.
std::string TypeDisplayName(std::type_index type);

// One authored field of a class (or plain struct). `owner` is the record: for classes derived
// from Object it is the Object* of the record, for plain structs the struct's address.
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind elementKind = FieldKind::Int;  // the elements' kind for List, else == kind
    std::type_index valueType = typeid(void);

    virtual ~FieldInfo() = default;
    // Whether the value holds references to objects or components (which a copy rewires).
    virtual bool HasReferences() const = 0;
    // Reads `value` into the field. The field changes only when the whole value is good.
    virtual bool Read(void* owner, const Json& value, FieldContext& ctx) const = 0;
    virtual void Write(const void* owner, Json& out) const = 0;
    // Copies the field from one record to another of the same type; with `remap`,
    // references into the original tree are rewired to the copy.
    virtual void Copy(const void* from, void* to, const ObjectRemap* remap) const = 0;
};

// Every field of a type, base types' first; cached, so it is cheap to ask again.
struct FieldPlan {
    std::vector<const FieldInfo*> fields;
    bool hasReferences = false;
    const FieldInfo* Find(std::string_view name) const;
};
const FieldPlan& PlanOf(const TypeInfo& type);

// Reads a JSON object of field values into a record of the given type. Strict reads refuse
// unknown keys and stop at the first problem; lenient ones skip unknown keys and bad values.
// Returns false when a problem was recorded in ctx.
bool ReadFields(const TypeInfo& type, void* owner, const Json& object, FieldContext& ctx);
void WriteFields(const TypeInfo& type, const void* owner, Json& out);
void CopyFields(const TypeInfo& type, const void* from, void* to, const ObjectRemap* remap);

// The same for an Object whose type is registered (components, data assets). An
// unregistered type has no fields: reading refuses, writing gives {}.
bool ReadFields(Object& record, const Json& object, FieldContext& ctx);
Json WriteFields(const Object& record);

inline void* FieldOwner(Object& o) { return static_cast<void*>(&o); }
inline const void* FieldOwner(const Object& o) { return static_cast<const void*>(&o); }

// Declares the names of an enum's values, so that content files may write "Playing" for
// LevelState::Playing, and values that are not declared are refused.
//   DeclareEnum<LevelState>("LevelState", {{LevelState::Stop, "Stop"}, {LevelState::Playing, "Playing"}});
template <class E>
void DeclareEnum(std::string typeName, std::initializer_list<std::pair<E, const char*>> values) {
    static_assert(std::is_enum_v<E>);
    std::vector<std::pair<long long, std::string>> list;
    for (const auto& [v, n] : values) list.emplace_back(static_cast<long long>(v), n);
    fields_detail::AddEnumNames(typeid(E), std::move(typeName), std::move(list));
}

// Registers a plain struct so that fields of that type (and lists of it) can be declared.
template <class S>
TypeInfo& RegisterStruct(std::string name) {
    static_assert(!std::is_base_of_v<Object, S>, "RegisterStruct is for plain structs");
    static_assert(std::is_default_constructible_v<S> && std::is_copy_assignable_v<S>);
    return TypeRegistry::Register(std::move(name), typeid(S), {});
}

// ---- value types ------------------------------------------------------------------------

namespace fields_detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

bool ReadBool(const Json& j, bool& out, FieldContext& ctx);
bool ReadInteger(const Json& j, long long lo, long long hi, long long& out, FieldContext& ctx);
bool ReadFloat(const Json& j, float& out, FieldContext& ctx);
bool ReadString(const Json& j, std::string& out, FieldContext& ctx);
bool ReadFloats(const Json& j, float* out, int n, FieldContext& ctx);
bool ReadQuat(const Json& j, Quat& out, FieldContext& ctx);
bool ReadColor(const Json& j, Color& out, FieldContext& ctx);
// The object of a reference value (nullptr and ok for null). Returns false on a problem.
bool ReadObjectRef(const Json& j, GameObject*& out, FieldContext& ctx);
bool ReadTemplateRef(const Json& j, TemplateRef& out, FieldContext& ctx);
bool ReadAssetRef(const Json& j, DataAsset*& out, FieldContext& ctx);
// Picks the first component on `object` that `accepts`; fails naming the wanted type.
bool PickComponent(const Json& j, GameObject* object, std::type_index wanted,
                   Component* (*accepts)(Component*), Component*& out, FieldContext& ctx);
bool ReadEnum(const Json& j, std::type_index type, long long lo, long long hi, long long& out, FieldContext& ctx);
void AddEnumNames(std::type_index type, std::string typeName, std::vector<std::pair<long long, std::string>> values);
bool CheckArray(const Json& j, FieldContext& ctx);
bool CheckArraySize(const Json& j, std::size_t n, FieldContext& ctx);
bool ReadStruct(std::type_index type, const Json& j, void* owner, FieldContext& ctx);
void WriteStruct(std::type_index type, const void* owner, Json& out);
void CopyStruct(std::type_index type, const void* from, void* to, const ObjectRemap* remap);
bool StructHasReferences(std::type_index type);
Json FloatJson(float v);

}  // namespace fields_detail

// How one C++ value type is read, written and copied. Specialised below for every type the
// header comment lists; a class type with none of these forms is a registered plain struct.
template <class V, class Enable = void>
struct FieldValue {
    static_assert(std::is_class_v<V> && !fields_detail::IsRef<V>::value,
                  "unsupported field type: use a type listed in Fields.h");
    static_assert(!std::is_base_of_v<Object, V>, "objects are held by Ref<T>, not by value");
    static constexpr FieldKind kind = FieldKind::Struct;
    static FieldKind ElementKind() { return kind; }
    static bool HasReferences() { return fields_detail::StructHasReferences(typeid(V)); }
    static bool Read(const Json& j, V& out, FieldContext& ctx) {
        return fields_detail::ReadStruct(typeid(V), j, &out, ctx);
    }
    static void Write(const V& v, Json& out) { fields_detail::WriteStruct(typeid(V), &v, out); }
    static void Copy(const V& from, V& to, const ObjectRemap* remap) {
        to = from;
        if (remap && HasReferences()) fields_detail::CopyStruct(typeid(V), &from, &to, remap);
    }
};

template <class V>
struct PlainFieldValue {
    static bool HasReferences() { return false; }
    static void Copy(const V& from, V& to, const ObjectRemap*) { to = from; }
};

template <>
struct FieldValue<bool> : PlainFieldValue<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static FieldKind ElementKind() { return kind; }
    static bool Read(const Json& j, bool& out, FieldContext& ctx) { return fields_detail::ReadBool(j, out, ctx); }
    static void Write(bool v, Json& out) { out = v; }
};

template <class V>
struct FieldValue<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> : PlainFieldValue<V> {
    static_assert(sizeof(V) <= sizeof(long long) && !(std::is_unsigned_v<V> && sizeof(V) == sizeof(long long)),
                  "64-bit unsigned fields are not supported");
    static constexpr FieldKind kind = FieldKind::Int;
    static FieldKind ElementKind() { return kind; }
    static bool Read(const Json& j, V& out, FieldContext& ctx) {
        long long v = 0;
        if (!fields_detail::ReadInteger(j, std::numeric_limits<V>::min(), std::numeric_limits<V>::max(), v, ctx))
            return false;
        out = static_cast<V>(v);
        return true;
    }
    static void Write(V v, Json& out) { out = v; }
};

template <class V>
struct FieldValue<V, std::enable_if_t<std::is_enum_v<V>>> : PlainFieldValue<V> {
    using U = std::underlying_type_t<V>;
    static_assert(!(std::is_unsigned_v<U> && sizeof(U) == sizeof(long long)), "64-bit unsigned enums are not supported");
    static constexpr FieldKind kind = FieldKind::Enum;
    static FieldKind ElementKind() { return kind; }
    static bool Read(const Json& j, V& out, FieldContext& ctx) {
        long long v = 0;
        if (!fields_detail::ReadEnum(j, typeid(V), std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), v,
                                     ctx))
            return false;
        out = static_cast<V>(v);
        return true;
    }
    static void Write(V v, Json& out) { out = static_cast<long long>(v); }
};

template <>
struct FieldValue<float> : PlainFieldValue<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static FieldKind ElementKind() { return kind; }
    static bool Read(const Json& j, float& out, FieldContext& ctx) { return fields_detail::ReadFloat(j, out, ctx); }
    static void Write(float v, Json& out) { out = fields_detail::FloatJson(v); }
};

template <>
struct FieldValue<std::string> : PlainFieldValue<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static FieldKind ElementKind() { return kind; }
    static bool Read(const Json& j, std::string& out, FieldContext& ctx) {
        return fields_detail::ReadString(j, out, ctx);
    }
    static void Write(const std::string& v, Json& out) { out = v; }
};

template <glm::length_t N>
struct FieldValue<glm::vec<N, float, glm::defaultp>> : PlainFieldValue<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static constexpr FieldKind kind = FieldKind::Vector;
    static FieldKind ElementKind() { return kind; }
    static bool Read(const Json& j, V& out, FieldContext& ctx) {
        float f[N];
        if (!fields_detail::ReadFloats(j, f, N, ctx)) return false;
        for (int i = 0; i < N; ++i) out[i] = f[i];
        return true;
    }
    static void Write(const V& v, Json& out) {
        out = Json::array();
        for (int i = 0; i < N; ++i) out.push_back(fields_detail::FloatJson(v[i]));
    }
};

template <>
struct FieldValue<Quat> : PlainFieldValue<Quat> {
    static constexpr FieldKind kind = FieldKind::Quat;
    static FieldKind ElementKind() { return kind; }
    static bool Read(const Json& j, Quat& out, FieldContext& ctx) { return fields_detail::ReadQuat(j, out, ctx); }
    static void Write(const Quat& q, Json& out) {
        out = Json::array({fields_detail::FloatJson(q.x), fields_detail::FloatJson(q.y),
                           fields_detail::FloatJson(q.z), fields_detail::FloatJson(q.w)});
    }
};

template <>
struct FieldValue<Color> : PlainFieldValue<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static FieldKind ElementKind() { return kind; }
    static bool Read(const Json& j, Color& out, FieldContext& ctx) { return fields_detail::ReadColor(j, out, ctx); }
    static void Write(const Color& c, Json& out) {
        out = Json::array({fields_detail::FloatJson(c.r), fields_detail::FloatJson(c.g),
                           fields_detail::FloatJson(c.b), fields_detail::FloatJson(c.a)});
    }
};

template <>
struct FieldValue<TemplateRef> : PlainFieldValue<TemplateRef> {
    static constexpr FieldKind kind = FieldKind::TemplateRef;
    static FieldKind ElementKind() { return kind; }
    static bool Read(const Json& j, TemplateRef& out, FieldContext& ctx) {
        return fields_detail::ReadTemplateRef(j, out, ctx);
    }
    static void Write(const TemplateRef& v, Json& out) {
        if (v) out = v.name();
        else out = nullptr;
    }
};

template <class T>
struct FieldValue<Ref<T>> {
    static_assert(std::is_base_of_v<GameObject, T> || std::is_base_of_v<Component, T> ||
                      std::is_base_of_v<DataAsset, T>,
                  "Ref fields hold scene objects, components or data assets");
    static constexpr FieldKind kind = std::is_base_of_v<DataAsset, T>   ? FieldKind::AssetRef
                                      : std::is_same_v<GameObject, T> ? FieldKind::ObjectRef
                                                                      : FieldKind::ComponentRef;
    static FieldKind ElementKind() { return kind; }
    static bool HasReferences() { return kind != FieldKind::AssetRef; }
    static Component* Accepts(Component* c) { return dynamic_cast<T*>(c) ? c : nullptr; }

    static bool Read(const Json& j, Ref<T>& out, FieldContext& ctx) {
        if constexpr (std::is_base_of_v<DataAsset, T>) {
            DataAsset* a = nullptr;
            if (!fields_detail::ReadAssetRef(j, a, ctx)) return false;
            T* t = dynamic_cast<T*>(a);
            if (a && !t)
                return ctx.Fail("data asset '" + a->name + "' is a " + a->typeName() + ", not a " +
                                TypeDisplayName(typeid(T)));
            out = Ref<T>(t);
            return true;
        } else if constexpr (std::is_same_v<GameObject, T>) {
            GameObject* g = nullptr;
            if (!fields_detail::ReadObjectRef(j, g, ctx)) return false;
            out = Ref<T>(g);
            return true;
        } else {
            GameObject* g = nullptr;
            if (!fields_detail::ReadObjectRef(j, g, ctx)) return false;
            Component* c = nullptr;
            if (g && !fields_detail::PickComponent(j, g, typeid(T), &Accepts, c, ctx)) return false;
            out = Ref<T>(static_cast<T*>(c));
            return true;
        }
    }
    static void Write(const Ref<T>& v, Json& out) {
        T* t = v.get();
        if (!t) {
            out = nullptr;
        } else if constexpr (std::is_base_of_v<DataAsset, T>) {
            out = t->name;
        } else if constexpr (std::is_same_v<GameObject, T>) {
            out = ObjectPath(*t);
        } else {
            out = ObjectPath(t->gameObject());
        }
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const ObjectRemap* remap) {
        if constexpr (std::is_base_of_v<DataAsset, T>) {
            to = from;
        } else {
            T* t = from.get();
            if (remap && t) t = static_cast<T*>(remap->Map(t));
            to = Ref<T>(t);
        }
    }
};

template <class V, class A>
struct FieldValue<std::vector<V, A>> {
    using E = FieldValue<V>;
    static constexpr FieldKind kind = FieldKind::List;
    static FieldKind ElementKind() { return E::kind; }
    static bool HasReferences() { return E::HasReferences(); }
    static bool Read(const Json& j, std::vector<V, A>& out, FieldContext& ctx) {
        if (!fields_detail::CheckArray(j, ctx)) return false;
        std::vector<V, A> tmp(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.Push(i);
            bool ok;
            if constexpr (std::is_same_v<V, bool>) {  // std::vector<bool> hands out proxies
                bool b = false;
                ok = E::Read(j[i], b, ctx);
                tmp[i] = b;
            } else {
                ok = E::Read(j[i], tmp[i], ctx);
            }
            ctx.Pop();
            if (!ok) return false;
        }
        out = std::move(tmp);
        return true;
    }
    static void Write(const std::vector<V, A>& v, Json& out) {
        out = Json::array();
        for (const V& e : v) {
            Json x;
            E::Write(e, x);
            out.push_back(std::move(x));
        }
    }
    static void Copy(const std::vector<V, A>& from, std::vector<V, A>& to, const ObjectRemap* remap) {
        if constexpr (std::is_same_v<V, bool>) {
            to = from;
        } else {
            if (!remap || !E::HasReferences()) {
                to = from;
                return;
            }
            to.resize(from.size());
            for (std::size_t i = 0; i < from.size(); ++i) E::Copy(from[i], to[i], remap);
        }
    }
};

template <class V, std::size_t N>
struct FieldValue<std::array<V, N>> {
    using E = FieldValue<V>;
    static constexpr FieldKind kind = FieldKind::List;
    static FieldKind ElementKind() { return E::kind; }
    static bool HasReferences() { return E::HasReferences(); }
    static bool Read(const Json& j, std::array<V, N>& out, FieldContext& ctx) {
        if (!fields_detail::CheckArraySize(j, N, ctx)) return false;
        std::array<V, N> tmp = out;
        for (std::size_t i = 0; i < N; ++i) {
            ctx.Push(i);
            const bool ok = E::Read(j[i], tmp[i], ctx);
            ctx.Pop();
            if (!ok) return false;
        }
        out = std::move(tmp);
        return true;
    }
    static void Write(const std::array<V, N>& v, Json& out) {
        out = Json::array();
        for (const V& e : v) {
            Json x;
            E::Write(e, x);
            out.push_back(std::move(x));
        }
    }
    static void Copy(const std::array<V, N>& from, std::array<V, N>& to, const ObjectRemap* remap) {
        if (!remap || !E::HasReferences()) {
            to = from;
            return;
        }
        for (std::size_t i = 0; i < N; ++i) E::Copy(from[i], to[i], remap);
    }
};

// A field that is a data member of Owner.
template <class Owner, class V>
class MemberField final : public FieldInfo {
public:
    using Traits = FieldValue<V>;
    MemberField(std::string fieldName, V Owner::*member) : member_(member) {
        name = std::move(fieldName);
        kind = Traits::kind;
        elementKind = Traits::ElementKind();
        valueType = typeid(V);
    }
    bool HasReferences() const override { return Traits::HasReferences(); }
    bool Read(void* owner, const Json& value, FieldContext& ctx) const override {
        V& field = Of(owner).*member_;
        if constexpr (Traits::kind == FieldKind::Struct) {
            // A partial object changes only the keys present, so it is read over a copy of the
            // current value; a lenient read keeps the good keys of an object with a bad one.
            V tmp = field;
            const bool ok = Traits::Read(value, tmp, ctx);
            if (ok || !ctx.strict()) field = std::move(tmp);
            return ok;
        } else {
            V tmp{};
            if (!Traits::Read(value, tmp, ctx)) return false;
            field = std::move(tmp);
            return true;
        }
    }
    void Write(const void* owner, Json& out) const override {
        Traits::Write(Of(const_cast<void*>(owner)).*member_, out);
    }
    void Copy(const void* from, void* to, const ObjectRemap* remap) const override {
        Traits::Copy(Of(const_cast<void*>(from)).*member_, Of(to).*member_, remap);
    }

private:
    static Owner& Of(void* p) {
        if constexpr (std::is_base_of_v<Object, Owner>) return *static_cast<Owner*>(static_cast<Object*>(p));
        else return *static_cast<Owner*>(p);
    }
    V Owner::*member_;
};

// Logs an error: fields declared for a type that was not registered are dropped.
void ReportUnregisteredFields(std::type_index type);

// The declaration of a class's authored fields, in order. The class must be registered
// (TypeRegistry::Register, RegisterAsset or RegisterStruct) before its fields are declared.
template <class T>
class Fields {
public:
    Fields() : info_(TypeRegistry::FindMutable(typeid(T))) {
        if (!info_) ReportUnregisteredFields(typeid(T));
    }
    explicit Fields(TypeInfo& info) : info_(&info) {}

    // Declares one field; `member` may be declared in a base class of T.
    template <class V, class C>
    Fields& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the class or its bases");
        if (info_) info_->fields.push_back(std::make_shared<MemberField<T, V>>(std::move(name), static_cast<V T::*>(member)));
        return *this;
    }

private:
    TypeInfo* info_;
};

}  // namespace easel
