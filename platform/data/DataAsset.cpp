/*
 * Answers questions about a data asset's type from the registry and registers the common base
 * type.
 */
#include "platform/data/DataAsset.h"

namespace easel {

const std::string& DataAsset::typeName() const {
    static const std::string none;
    const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(*this)));
    return info ? info->name : none;
}

bool IsDataAssetType(const TypeInfo& type) {
    int depth = 0;
    // The limit of 64 steps ends the walk even if bases form a loop.
    for (const TypeInfo* t = &type; t && depth < 64; t = t->base, ++depth)
        if (t->type == std::type_index(typeid(DataAsset))) return true;
    return false;
}

static TypeRegistrar registerDataAsset([] { TypeRegistry::Register("DataAsset", typeid(DataAsset), {}); });

}  // namespace easel
