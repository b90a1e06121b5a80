#pragma once
// The registry of component types by the names data files use: how to create one, which
// type it derives from, and its bindable operations (the operations that authored content
// binds to buttons, animation events and delayed calls by name).
//
//   static TypeRegistrar reg([] {                  // in UIManager.cpp
//       TypeRegistry::Register<UIManager>("UIManager");
//       TypeRegistry::Operation<UIManager>("OnTapToContinue", &UIManager::OnTapToContinue);
//   });
//
// Authored fields are declared through the same registry (Fields.h).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/Component.h"

namespace easel {

// The one optional argument an authored binding may pass.
using OperationArg = std::variant<std::monostate, int, float, bool, std::string>;
using OperationFn = std::function<void(Component&, const OperationArg&)>;

struct TypeInfo;
struct FieldInfo;  // Fields.h
class DataAsset;   // DataAsset.h

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    // Data-asset types (DataAsset.h, RegisterAsset) have this factory instead of `create`.
    std::function<std::unique_ptr<DataAsset>()> createAsset;
    std::type_index baseType = typeid(void);
    const TypeInfo* base = nullptr;  // resolved from baseType once all types are registered
    std::map<std::string, OperationFn, std::less<>> operations;
    std::vector<std::shared_ptr<FieldInfo>> fields;  // declared order, own fields only (Fields.h)

    // Looks the operation up here and in the base types.
    const OperationFn* FindOperation(std::string_view op) const;
};

class TypeRegistry {
public:
    static TypeInfo& Register(std::string name, std::type_index type,
                              std::function<std::unique_ptr<Component>()> create);
    template <class T, class Base = void>
    static TypeInfo& Register(std::string name) {
        std::function<std::unique_ptr<Component>()> make;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            make = [] { return std::unique_ptr<Component>(new T()); };
        TypeInfo& info = Register(std::move(name), typeid(T), std::move(make));
        if constexpr (!std::is_void_v<Base>) info.baseType = typeid(Base);
        return info;
    }
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static TypeInfo* FindMutable(std::type_index type);
    // The registered type of a component instance (its most derived registered type).
    static const TypeInfo* Of(const Component& c);
    static std::vector<const TypeInfo*> All();

    template <class T>
    static void Operation(std::string name, void (T::*fn)()) {
        FindMutable(typeid(T))->operations[std::move(name)] = [fn](Component& c, const OperationArg&) {
            (static_cast<T&>(c).*fn)();
        };
    }
    template <class T, class A>
    static void Operation(std::string name, void (T::*fn)(A)) {
        FindMutable(typeid(T))->operations[std::move(name)] = [fn](Component& c, const OperationArg& arg) {
            using D = std::decay_t<A>;
            if (auto* v = std::get_if<D>(&arg)) (static_cast<T&>(c).*fn)(*v);
            else (static_cast<T&>(c).*fn)(D{});
        };
    }

    // Calls a bound operation on a component by name. Returns false (and logs a warning
    // naming the type and operation) when the component's type has no such operation.
    static bool Call(Component& c, std::string_view operation, const OperationArg& arg = {});

    // Registration hooks run once by EnsureRegistered (static initialisers of a static
    // library may be dropped by the linker, so every module registers through a hook).
    static void AddRegistrar(void (*fn)());
    static void EnsureRegistered();
};

struct TypeRegistrar {
    explicit TypeRegistrar(void (*fn)()) { TypeRegistry::AddRegistrar(fn); }
};

}  // namespace easel
