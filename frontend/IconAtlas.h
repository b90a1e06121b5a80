#pragma once
// The icons of Icons.h drawn procedurally into one RGBA image at start (straight alpha):
// a grid of square cells, one icon each. Pure CPU work, so it can be checked without a GPU.
#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"

namespace easel {

class IconAtlas {
public:
    static constexpr int kCell = 128;    // pixels per icon
    static constexpr int kColumns = 5;

    IconAtlas();
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // RGBA, row 0 at the top
    // Texture coordinates of icon `index` (icons::kNames), min and max; (0,0)-(0,0) for -1.
    Vec4 UvRect(int index) const;
    // The colour of a pixel of icon `index` at (u, v) in 0..1 of its cell, v down.
    Vec4 Sample(int index, float u, float v) const;

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace easel
