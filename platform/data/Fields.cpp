/*
 * Moves authored field values between JSON and C++ records, and from record to record. ReadFields,
 * WriteFields and CopyFields get a type's field list from PlanOf and hand each value to its
 * FieldInfo, whose templates in the header call back into the readers of fields_detail; struct
 * values go through ReadStruct and so re-enter ReadFields. A FieldContext travels along the whole
 * read, holding the path of the current value and the problems found. Types, their fields and enum
 * names have to be declared before they are used, since the lookups here consult only what is
 * registered at that moment.
 */
#include "platform/data/Fields.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Log.h"

namespace easel {

// ---- FieldContext ------------------------------------------------------------------------

void FieldContext::Push(std::string_view key) {
    // The mark is the path length before the key is added, so Pop can cut back to it without
    // parsing escapes. Key "a/b~c" is appended as "/a~1b~0c".
    marks_.push_back(path_.size());
    path_ += '/';
    for (char c : key) {
        if (c == '~') path_ += "~0";
        else if (c == '/') path_ += "~1";
        else path_ += c;
    }
}

void FieldContext::Push(std::size_t index) {
    marks_.push_back(path_.size());
    path_ += '/';
    path_ += std::to_string(index);
}

void FieldContext::Pop() {
    // A Pop without a matching Push does nothing, which also covers a SetPath that has cleared the
    // marks.
    if (marks_.empty()) return;
    path_.resize(marks_.back());
    marks_.pop_back();
}

bool FieldContext::Fail(std::string_view message) {
    // A strict read keeps its first problem only, so failures reported later while the calls
    // unwind do not bury the cause. The result is false in either case, which lets readers write
    // "return ctx.Fail(...)".
    if (strict_ && !problems_.empty()) return false;
    std::string line = path_.empty() ? std::string("/") : path_;
    line += ": ";
    line += message;
    problems_.push_back(std::move(line));
    return false;
}

std::string FieldContext::error() const {
    std::string out;
    for (const auto& p : problems_) {
        if (!out.empty()) out += "; ";
        out += p;
    }
    return out;
}

// ---- ObjectRemap -------------------------------------------------------------------------

void ObjectRemap::Seal() {
    // Map searches by halves on the original's address, so it finds pairs reliably only after this
    // sort; an Add after Seal needs another Seal.
    std::sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

Object* ObjectRemap::Map(Object* o) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), o,
                               [](const auto& p, const Object* key) { return p.first < key; });
    // lower_bound gives the first pair not below the key, which may belong to another object,
    // hence the equality test. An object without a pair comes back unchanged, so references that
    // point outside the copied tree keep their target.
    return it != pairs_.end() && it->first == o ? it->second : o;
}

// ---- helpers -----------------------------------------------------------------------------

std::string DescribeJson(const Json& v) {
    // Only null and booleans show their value; the other kinds are just named, so a long string or
    // a big array never lands in a message.
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a binary value";
    }
}

std::string ObjectPath(const GameObject& object) {
    // Names are gathered from the object up to its root, then joined in reverse: "Desk", "Shop"
    // becomes "Shop/Desk".
    std::vector<const std::string*> names;
    for (const Transform* t = &object.transform(); t; t = t->parent()) names.push_back(&t->gameObject().name);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += **it;
    }
    return out;
}

std::string TypeDisplayName(std::type_index type) {
    if (const TypeInfo* info = TypeRegistry::Find(type)) return info->name;
    return type.name();
}

void ReportUnregisteredFields(std::type_index type) {
    Log::Error(std::string("fields declared for an unregistered type ") + type.name() +
               "; register the type before declaring its fields");
}

// ---- plans -------------------------------------------------------------------------------

namespace {
// A field list kept together with the signature it was built from, so PlanOf can tell when fields
// have been declared since. The initial 0 matches no ordinary signature, as each type in a chain
// adds at least 1, and so a new entry is built on first use.
struct CachedPlan {
    FieldPlan plan;
    std::size_t signature = 0;  // fields along the base chain when the plan was made
};

std::size_t Signature(const TypeInfo& type) {
    // Mixes the field counts along the chain, own type first. With 2 own fields and 3 in the base:
    // 0 * 31 + 3 = 3, then 3 * 31 + 4 = 97. One more own field gives 4 * 31 + 4 = 128, and the
    // plan is rebuilt. Only counts enter, so swapping one field for another would go unnoticed.
    std::size_t s = 0;
    for (const TypeInfo* t = &type; t; t = t->base) s = s * 31 + t->fields.size() + 1;
    return s;
}
}  // namespace

const FieldInfo* FieldPlan::Find(std::string_view name) const {
    // The first match wins and base fields come first, so a name declared in both a base and a
    // derived type finds the base's field.
    for (const FieldInfo* f : fields)
        if (f->name == name) return f;
    return nullptr;
}

const FieldPlan& PlanOf(const TypeInfo& type) {
    // Copies ask once per component: a small direct-mapped table in front of the map keeps
    // that to a few loads. Map nodes never move, so the table may point into it.
    static std::unordered_map<const TypeInfo*, CachedPlan> cache;
    struct Slot {
        const TypeInfo* type = nullptr;
        CachedPlan* plan = nullptr;
    };
    static Slot slots[64];
    // Computed on every call, even on a cache hit, because fields may have been declared since the
    // last one.
    const std::size_t sig = Signature(type);
    // The low four address bits are dropped as they vary little between objects: 0x1230 becomes
    // 0x123, and & 63 gives slot 35. Two types that share a slot just displace each other there;
    // their plans stay in the map.
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(&type) >> 4) & 63];
    if (slot.type == &type && slot.plan->signature == sig) return slot.plan->plan;
    CachedPlan& c = cache[&type];
    slot = {&type, &c};
    // A stale plan is rebuilt in place, so callers' references stay valid, but pointers or
    // iterators into its field vector do not survive a rebuild.
    if (c.signature != sig) {
        std::vector<const TypeInfo*> chain;
        for (const TypeInfo* t = &type; t && chain.size() < 64; t = t->base) chain.push_back(t);
        c.plan.fields.clear();
        c.plan.hasReferences = false;
        // The chain was collected from the type up to its base, so walking it backwards puts base
        // fields first.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (const auto& f : (*it)->fields) {
                c.plan.fields.push_back(f.get());
                // For a struct field HasReferences enters PlanOf again for the struct's type. That
                // may add map entries and take over the slot, yet c stays valid. The answer is
                // stored, and the signature does not cover the struct's own fields, so these
                // should be declared before the outer type's plan is first asked for.
                c.plan.hasReferences = c.plan.hasReferences || f->HasReferences();
            }
        c.signature = sig;
    }
    return c.plan;
}

// ---- reading, writing, copying records ------------------------------------------------------

bool ReadFields(const TypeInfo& type, void* owner, const Json& object, FieldContext& ctx) {
    if (!object.is_object()) return ctx.Fail("expected an object of fields, got " + DescribeJson(object));
    const FieldPlan& plan = PlanOf(type);
    bool ok = true;
    // Driven by the keys in the JSON, not by the plan: a field without a key is not touched and
    // keeps its current value.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const FieldInfo* f = plan.Find(it.key());
        // Pushed before the field is checked, so that a message about an unknown key also ends in
        // that key. Each way out of the loop pops again, leaving the caller's path as it was.
        ctx.Push(it.key());
        if (!f) {
            if (ctx.strict()) {
                ctx.Fail("unknown field '" + it.key() + "' of " + type.name);
                ctx.Pop();
                return false;
            }
        } else if (!f->Read(owner, it.value(), ctx)) {
            // A lenient read remembers the failure but goes on, so false can mean that the other
            // fields were stored. Unknown keys do not count as failures there.
            ok = false;
            if (ctx.strict()) {
                ctx.Pop();
                return false;
            }
        }
        ctx.Pop();
    }
    return ok;
}

void WriteFields(const TypeInfo& type, const void* owner, Json& out) {
    out = Json::object();
    // Indexing creates the key, so the output follows plan order, base fields first.
    for (const FieldInfo* f : PlanOf(type).fields) f->Write(owner, out[f->name]);
}

void CopyFields(const TypeInfo& type, const void* from, void* to, const ObjectRemap* remap) {
    for (const FieldInfo* f : PlanOf(type).fields) f->Copy(from, to, remap);
}

bool ReadFields(Object& record, const Json& object, FieldContext& ctx) {
    // typeid on a reference gives the object's actual class, so a record passed as a plain Object
    // is read with its derived type's fields. FieldOwner then passes the Object address, which is
    // what MemberField casts back from.
    const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(record)));
    if (!type) return ctx.Fail(std::string("the record's type ") + typeid(record).name() + " is not registered");
    return ReadFields(*type, FieldOwner(record), object, ctx);
}

Json WriteFields(const Object& record) {
    Json out = Json::object();
    if (const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(record))))
        WriteFields(*type, FieldOwner(record), out);
    return out;
}

// ---- value readers ----------------------------------------------------------------------------

namespace fields_detail {

bool ReadBool(const Json& j, bool& out, FieldContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail("expected true or false, got " + DescribeJson(j));
    out = j.get<bool>();
    return true;
}

bool ReadInteger(const Json& j, long long lo, long long hi, long long& out, FieldContext& ctx) {
    auto range = [&](const std::string& shown) {
        return ctx.Fail("integer " + shown + " is out of range (" + std::to_string(lo) + ".." + std::to_string(hi) + ")");
    };
    // Tested first because the library's is_number_integer is also true for unsigned values, and
    // one above the signed maximum would come out wrong as int64. Only hi is compared, which
    // relies on lo being zero or less and hi not being negative, as with the numeric limits the
    // field templates pass. For an 8-bit unsigned field, 300 > 255 is refused.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) return range(std::to_string(u));
        out = static_cast<long long>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < lo || v > hi) return range(std::to_string(v));
        out = v;
        return true;
    }
    if (j.is_number_float()) {
        // 3.0 or 1e2 are whole numbers written another way; 2.5 is not an integer.
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::floor(d)) return ctx.Fail("expected an integer, got " + j.dump());
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) return range(j.dump());
        out = static_cast<long long>(d);
        return true;
    }
    return ctx.Fail("expected an integer, got " + DescribeJson(j));
}

bool ReadFloat(const Json& j, float& out, FieldContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // Whole numbers beyond 24 bits are rounded, not refused: 16777217 is stored as 16777216.
        out = j.is_number_unsigned() ? static_cast<float>(j.get<std::uint64_t>())
                                     : static_cast<float>(j.get<std::int64_t>());
        return true;
    }
    if (!j.is_number_float()) return ctx.Fail("expected a number, got " + DescribeJson(j));
    const double d = j.get<double>();
    // Only size is limited: 1e39 is refused, while a tiny value such as 1e-50 passes and becomes
    // 0.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return ctx.Fail("number " + j.dump() + " is out of range for a 32-bit float");
    out = static_cast<float>(d);
    return true;
}

bool ReadString(const Json& j, std::string& out, FieldContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected a string, got " + DescribeJson(j));
    out = j.get<std::string>();
    return true;
}

bool ReadFloats(const Json& j, float* out, int n, FieldContext& ctx) {
    if (!j.is_array() || j.size() != static_cast<std::size_t>(n))
        return ctx.Fail("expected an array of " + std::to_string(n) + " numbers, got " +
                        (j.is_array() ? "an array of " + std::to_string(j.size()) : DescribeJson(j)));
    // Stops at the first bad element with the earlier ones already written to out, so callers pass
    // a scratch array. The pushed index makes the message point at the element: [1, "a", 3] in
    // field "pos" fails at /pos/1.
    for (int i = 0; i < n; ++i) {
        ctx.Push(static_cast<std::size_t>(i));
        const bool ok = ReadFloat(j[static_cast<std::size_t>(i)], out[i], ctx);
        ctx.Pop();
        if (!ok) return false;
    }
    return true;
}

bool ReadQuat(const Json& j, Quat& out, FieldContext& ctx) {
    // The element count alone decides the meaning: three numbers are angles in degrees, four are
    // quaternion parts.
    if (j.is_array() && j.size() == 3) {
        float e[3];
        if (!ReadFloats(j, e, 3, ctx)) return false;
        out = math::EulerToQuat(Vec3(e[0], e[1], e[2]));
        return true;
    }
    if (j.is_array() && j.size() == 4) {
        float q[4];
        if (!ReadFloats(j, q, 4, ctx)) return false;
        const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        // The length is used for this test only; the four parts are stored as given, without
        // scaling to unit length.
        if (!(len > 1e-6f)) return ctx.Fail("a rotation quaternion cannot be zero");
        out = Quat(q[3], q[0], q[1], q[2]);  // glm's constructor takes w first
        return true;
    }
    return ctx.Fail("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " +
                    (j.is_array() ? "an array of " + std::to_string(j.size()) : DescribeJson(j)));
}

namespace {
// Gives 0 to 15, or -1 for a character that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ReadColor(const Json& j, Color& out, FieldContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // Both accepted lengths are odd, so after the '#' the digits come in whole pairs and s[i +
        // 1] below stays inside the string.
        const bool shape = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        float ch[4] = {0, 0, 0, 1};
        bool ok = shape;
        for (std::size_t i = 1; ok && i < s.size(); i += 2) {
            const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            ok = hi >= 0 && lo >= 0;
            // Pairs at i = 1, 3, 5, 7 fill channels 0 to 3. "#FF8000" gives 255 / 255 = 1, 128 /
            // 255 = about 0.502 and 0; alpha has no pair and keeps its preset 1.
            if (ok) ch[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        if (!ok) return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha is preset to 1 for the three-number form. Array channels are not limited to 0..1,
        // unlike the hex form, which cannot leave that range.
        float c[4] = {0, 0, 0, 1};
        if (!ReadFloats(j, c, static_cast<int>(j.size()), ctx)) return false;
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return ctx.Fail("expected a colour [r, g, b, a], [r, g, b] or \"#RRGGBBAA\", got " +
                    (j.is_array() ? "an array of " + std::to_string(j.size()) : DescribeJson(j)));
}

bool ReadObjectRef(const Json& j, GameObject*& out, FieldContext& ctx) {
    out = nullptr;
    // A null value succeeds with a null result, so callers must go by the return value, not the
    // pointer. It is handled before the resolver is needed, which lets null references be read
    // without one.
    if (j.is_null()) return true;
    const bool shape = j.is_string() || (j.is_object() && j.size() == 1 && j.contains("template"));
    if (!shape) return ctx.Fail("expected an object path or {\"template\": name}, got " + DescribeJson(j));
    if (!ctx.resolver()) return ctx.Fail("references to scene objects cannot be read here");
    out = ctx.resolver()->ResolveObject(j, ctx);
    // A null result here counts as failure without a message of its own; the resolver has to have
    // called Fail already.
    return out != nullptr;
}

bool ReadTemplateRef(const Json& j, TemplateRef& out, FieldContext& ctx) {
    out = TemplateRef();
    if (j.is_null()) return true;
    if (!j.is_string()) return ctx.Fail("expected a template name, got " + DescribeJson(j));
    if (!ctx.resolver()) return ctx.Fail("references to templates cannot be read here");
    out = ctx.resolver()->ResolveTemplate(j.get<std::string>(), ctx);
    return static_cast<bool>(out);
}

bool ReadAssetRef(const Json& j, DataAsset*& out, FieldContext& ctx) {
    out = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) return ctx.Fail("expected a data asset name, got " + DescribeJson(j));
    if (!ctx.resolver()) return ctx.Fail("references to data assets cannot be read here");
    // Any data asset is accepted at this point; whether it has the type the field wants is checked
    // by the caller, FieldValue<Ref<T>>.
    out = ctx.resolver()->ResolveAsset(j.get<std::string>(), ctx);
    return out != nullptr;
}

bool PickComponent(const Json& j, GameObject* object, std::type_index wanted, Component* (*accepts)(Component*),
                   Component*& out, FieldContext& ctx) {
    out = nullptr;
    for (const auto& c : object->components())
        if ((out = accepts(c.get()))) return true;
    const std::string where = j.is_string() ? "'" + j.get<std::string>() + "'" : "template '" + object->name + "'";
    return ctx.Fail(where + " has no " + TypeDisplayName(wanted) + " component");
}

namespace {
struct EnumTable {
    std::string typeName;
    std::vector<std::pair<long long, std::string>> values;
};
std::unordered_map<std::type_index, EnumTable>& EnumTables() {
    // Built on first call, so enum declarations that run during static initialisation find a ready
    // table whatever the order of source files.
    static std::unordered_map<std::type_index, EnumTable> tables;
    return tables;
}
std::string EnumChoices(const EnumTable& t) {
    std::string out;
    for (const auto& [v, n] : t.values) {
        if (!out.empty()) out += ", ";
        out += n + " = " + std::to_string(v);
    }
    return out;
}
}  // namespace

void AddEnumNames(std::type_index type, std::string typeName, std::vector<std::pair<long long, std::string>> values) {
    // Declaring the same enum again replaces its whole table rather than adding to it.
    EnumTables()[type] = {std::move(typeName), std::move(values)};
}

bool ReadEnum(const Json& j, std::type_index type, long long lo, long long hi, long long& out, FieldContext& ctx) {
    auto it = EnumTables().find(type);
    if (it == EnumTables().end()) {
        // Without a table there is nothing to match a name against, and any integer that fits the
        // underlying type is accepted.
        if (j.is_string()) return ctx.Fail("expected an integer (this enum has no declared names), got a string");
        return ReadInteger(j, lo, hi, out, ctx);
    }
    const EnumTable& t = it->second;
    if (j.is_string()) {
        const std::string& name = j.get_ref<const std::string&>();
        for (const auto& [v, n] : t.values)
            if (n == name) {
                out = v;
                return true;
            }
        return ctx.Fail("'" + name + "' is not a " + t.typeName + " (" + EnumChoices(t) + ")");
    }
    if (!j.is_number()) return ctx.Fail("expected a " + t.typeName + " name or number, got " + DescribeJson(j));
    // Read into a local first, so out stays unchanged when the number is in range but not
    // declared. With Stop = 0 and Playing = 1 declared, 1 and 1.0 are both accepted, and 7 is
    // refused with the list of choices.
    long long v = 0;
    if (!ReadInteger(j, lo, hi, v, ctx)) return false;
    for (const auto& entry : t.values)
        if (entry.first == v) {
            out = v;
            return true;
        }
    return ctx.Fail(std::to_string(v) + " is not a " + t.typeName + " (" + EnumChoices(t) + ")");
}

bool CheckArray(const Json& j, FieldContext& ctx) {
    if (!j.is_array()) return ctx.Fail("expected an array, got " + DescribeJson(j));
    return true;
}

bool CheckArraySize(const Json& j, std::size_t n, FieldContext& ctx) {
    if (!j.is_array() || j.size() != n)
        return ctx.Fail("expected an array of " + std::to_string(n) + " values, got " +
                        (j.is_array() ? "an array of " + std::to_string(j.size()) : DescribeJson(j)));
    return true;
}

namespace {
const TypeInfo* StructInfo(std::type_index type) {
    const TypeInfo* info = TypeRegistry::Find(type);
    // Logged as well as reported by the caller, because writing and copying have no FieldContext
    // to record a problem in.
    if (!info) Log::Error(std::string("struct type ") + type.name() + " has fields but was not registered");
    return info;
}
}  // namespace

bool ReadStruct(std::type_index type, const Json& j, void* owner, FieldContext& ctx) {
    const TypeInfo* info = StructInfo(type);
    if (!info) return ctx.Fail(std::string("the struct type ") + type.name() + " is not registered");
    // ReadFields would refuse this too; checking here lets the message name the struct type.
    if (!j.is_object()) return ctx.Fail("expected an object (" + info->name + "), got " + DescribeJson(j));
    return ReadFields(*info, owner, j, ctx);
}

void WriteStruct(std::type_index type, const void* owner, Json& out) {
    if (const TypeInfo* info = StructInfo(type)) WriteFields(*info, owner, out);
    else out = Json::object();
}

void CopyStruct(std::type_index type, const void* from, void* to, const ObjectRemap* remap) {
    // The caller has already assigned the whole struct, so this pass matters for rewiring the
    // references inside it.
    if (const TypeInfo* info = StructInfo(type)) CopyFields(*info, from, to, remap);
}

bool StructHasReferences(std::type_index type) {
    // Looks the type up directly instead of through StructInfo, so merely asking about an
    // unregistered struct logs nothing and answers false.
    const TypeInfo* info = TypeRegistry::Find(type);
    return info && PlanOf(*info).hasReferences;
}

// Every float widens to a double exactly, so casting the stored number back gives the same float.
Json FloatJson(float v) { return Json(static_cast<double>(v)); }

}  // namespace fields_detail

}  // namespace easel
