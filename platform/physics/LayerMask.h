#pragma once
// Layer masks: a set of the layers 0..31 as bits, layer n being bit (1 << n). The interaction
// layer 6 is the mask 64, the drawing layer 12 the mask 4096.
#include <cstdint>

namespace easel {

using LayerMask = std::uint32_t;

inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

// The mask of one layer; 0 for a number outside 0..31.
constexpr LayerMask LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? (LayerMask{1} << layer) : LayerMask{0};
}

constexpr bool MaskHasLayer(LayerMask mask, int layer) { return (mask & LayerBit(layer)) != 0; }

}  // namespace easel
