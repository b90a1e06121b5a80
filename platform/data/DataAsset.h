#pragma once
// Base class of data assets: named records that live outside every scene, keep their values
// in memory for the whole run and are referred to by name from content files (a field of
// type Ref<PlayerDataSO> holds "PlayerData"). Their authored values come from the content
// folder (assets/<name>.json, see ContentFolder.h); their fields are declared like those of
// components (Fields.h), and the same declaration gives their persisted JSON text
// (JsonText.h).
//
//   class PlayerDataSO : public DataAsset { public: int playerCoin = 0; int playerLevelNumber = 0; };
//   static TypeRegistrar reg([] {
//       RegisterAsset<PlayerDataSO>("PlayerDataSO");
//       Fields<PlayerDataSO>()
//           .Field("playerCoin", &PlayerDataSO::playerCoin)
//           .Field("playerLevelNumber", &PlayerDataSO::playerLevelNumber);
//   });
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace easel {

class DataAsset : public Object {
public:
    ~DataAsset() override = default;

    // The asset's name: its file name in the content folder without ".json".
    std::string name;

    // The registered type name (as written in asset files); empty for unregistered types.
    const std::string& typeName() const;

    // Called after values were read from a save file: brings stored numbers back into the
    // range the game can use (a counter past its table, a negative level) and adds one text
    // per value it changed or per problem it found. Authored values are not checked here.
    virtual void CheckLoadedValues(std::vector<std::string>& /*problems*/) {}

protected:
    DataAsset() = default;
};

// Registers a data-asset type under the name asset files use. `Base` is the registered asset
// type it derives from (its fields come first), DataAsset by default.
template <class T, class Base = DataAsset>
TypeInfo& RegisterAsset(std::string name) {
    static_assert(std::is_base_of_v<DataAsset, T>, "RegisterAsset is for DataAsset types");
    static_assert(std::is_base_of_v<DataAsset, Base>, "the base of a data asset is a data asset");
    TypeInfo& info = TypeRegistry::Register(std::move(name), typeid(T), {});
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.createAsset = [] { return std::unique_ptr<DataAsset>(new T()); };
    if constexpr (!std::is_same_v<T, Base>) info.baseType = typeid(Base);
    return info;
}

// True when `type` is DataAsset or derives from it (through registered bases).
bool IsDataAssetType(const TypeInfo& type);

}  // namespace easel
