/*
 * Keeps one process-wide table of component types, reachable by name or by C++ type. Registration
 * hooks are queued first and run at the first lookup, after which each type is linked to its base
 * so that operations can be inherited. Call ties this together: instance to type, type to
 * operation, then the invocation.
 */
#include "platform/core/TypeRegistry.h"

#include <unordered_map>

#include "platform/core/Log.h"

namespace easel {
namespace {
// byName owns the entries and byType points at the same objects; entries are never removed, so
// TypeInfo pointers handed out stay valid.
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::vector<void (*)()> registrars;
    bool ran = false;
};
// A function-local static, so hooks added by static initialisers in other source files find it
// already constructed.
Registry& registry() {
    static Registry r;
    return r;
}
void ResolveBases() {
    auto& r = registry();
    for (auto& [n, info] : r.byName) {
        // A base that is not registered leaves the link null, which ends the walk in
        // FindOperation.
        auto it = r.byType.find(info->baseType);
        info->base = it == r.byType.end() ? nullptr : it->second;
    }
}
}  // namespace

const OperationFn* TypeInfo::FindOperation(std::string_view op) const {
    // Nearest type first, so an operation on a derived type hides one of the same name on its
    // base.
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->operations.find(op);
        if (it != t->operations.end()) return &it->second;
    }
    return nullptr;
}

TypeInfo& TypeRegistry::Register(std::string name, std::type_index type,
                                 std::function<std::unique_ptr<Component>()> create) {
    auto& r = registry();
    auto it = r.byName.find(name);
    if (it == r.byName.end()) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        it = r.byName.emplace(name, std::move(info)).first;
    }
    TypeInfo& info = *it->second;
    info.type = type;
    // Registering a name again reuses its entry, and an empty factory does not erase an earlier
    // one.
    if (create) info.create = std::move(create);
    r.byType[type] = &info;
    return info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    EnsureRegistered();
    auto& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) { return FindMutable(type); }

TypeInfo* TypeRegistry::FindMutable(std::type_index type) {
    EnsureRegistered();
    auto& r = registry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

// Matches the exact dynamic type: an instance of an unregistered subclass gives null even when its
// base is registered.
const TypeInfo* TypeRegistry::Of(const Component& c) { return Find(std::type_index(typeid(c))); }

std::vector<const TypeInfo*> TypeRegistry::All() {
    EnsureRegistered();
    std::vector<const TypeInfo*> out;
    for (auto& [n, info] : registry().byName) out.push_back(info.get());
    return out;
}

bool TypeRegistry::Call(Component& c, std::string_view operation, const OperationArg& arg) {
    const TypeInfo* info = Of(c);
    const OperationFn* fn = info ? info->FindOperation(operation) : nullptr;
    if (!fn) {
        Log::Warning("no operation '" + std::string(operation) + "' on " +
                     (info ? info->name : std::string("an unregistered component")));
        return false;
    }
    (*fn)(c, arg);
    return true;
}

void TypeRegistry::AddRegistrar(void (*fn)()) {
    auto& r = registry();
    r.registrars.push_back(fn);
    // The first run is over or under way, so the hook runs now and bases are linked again for its
    // types.
    if (r.ran) {
        fn();
        ResolveBases();
    }
}

void TypeRegistry::EnsureRegistered() {
    auto& r = registry();
    if (r.ran) return;
    // Set before the walk because hooks call Operation, whose FindMutable comes back here and must
    // return at once.
    r.ran = true;
    // Registrars may add registrars; walk by index.
    for (std::size_t i = 0; i < r.registrars.size(); ++i) r.registrars[i]();
    ResolveBases();
}

}  // namespace easel
