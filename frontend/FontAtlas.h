#pragma once
// The interface font: printable ASCII and Latin-1 letters of a TrueType face, baked once
// with stb_truetype as signed distance fields into one single-channel image, so that one
// atlas draws crisp text at every size and with outlines. Layout (advance widths, line
// height) is in units of the font size: a text at size S is S units per line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"

namespace easel {

struct GlyphQuad {
    Vec2 min, max;      // in units of the font size, y up, from the pen on the baseline
    Vec2 uvMin, uvMax;  // atlas coordinates (v down)
};

class FontAtlas {
public:
    // Loads the first readable file of the list; false when none can be read or baked.
    bool Load(const std::vector<std::string>& candidates);
    // Quicksand Bold, else DejaVu Sans Bold (Debian font packages).
    static std::vector<std::string> DefaultFonts();

    bool loaded() const { return !pixels_.empty(); }
    const std::string& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // The distance-field value of the glyph edge and how much it changes per glyph pixel
    // of the baked size (0..1 units), for the shader's edge and outline thresholds.
    static constexpr float kEdge = 180.0f / 255.0f;
    float distancePerPixel() const { return 30.0f / 255.0f; }
    float bakedPixelSize() const { return bakeSize_; }

    float lineHeight() const { return 1.2f; }
    float ascent() const { return ascent_; }  // above the baseline, in font-size units
    // Width of one line (no '\n' inside), in font-size units.
    float LineWidth(std::string_view line) const;
    // Appends the quads of one line starting at pen (font-size units); returns the advance.
    float LayoutLine(std::string_view line, Vec2 pen, std::vector<GlyphQuad>& out) const;

private:
    struct Glyph {
        float advance = 0;  // font-size units
        Vec2 offset{0}, size{0};
        Vec2 uvMin{0}, uvMax{0};
        bool present = false;
    };
    const Glyph* Find(std::uint32_t cp) const;
    std::vector<Glyph> glyphs_;  // code points 0..255
    std::vector<std::uint8_t> pixels_;
    std::string path_;
    int width_ = 0, height_ = 0;
    float bakeSize_ = 48;
    float ascent_ = 0.8f;
};

// Decodes UTF-8 one code point at a time (invalid bytes give U+FFFD).
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i);

}  // namespace easel
