/*
 * Bakes the first usable TrueType face of a list into a 1024 x 1024 distance-field image and lays
 * out lines of UTF-8 text from it. Load fills the image and a glyph table indexed by code point;
 * LineWidth and LayoutLine then decode text with NextCodePoint, look each character up with Find
 * and add up the same advances, so a measured line is as wide as a laid out one. Until a Load
 * succeeds the table is empty, and text has no width and gives no quads.
 */
#include "frontend/FontAtlas.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace easel {

// Needs i below s.size(), since the first byte is read unchecked. Each call moves i on by at least
// one, so loops over broken text still end.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = (b >= 0xF0) ? 3 : (b >= 0xE0) ? 2 : (b >= 0xC0) ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 following bytes. C3
    // A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    std::uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call decodes it as a
        // character of its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

std::vector<std::string> FontAtlas::DefaultFonts() {
    return {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

bool FontAtlas::Load(const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        std::ifstream f(candidate, std::ios::binary);
        if (!f) continue;
        std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        stbtt_fontinfo font;
        if (ttf.empty() || !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) continue;

        const float scale = stbtt_ScaleForPixelHeight(&font, bakeSize_);
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&font, &asc, &desc, &gap);
        // Font-size units: one unit is the distance from descender to ascender.
        const float unit = static_cast<float>(asc - desc);
        // Descent is normally negative, so unit is the full height: 800 and -200 give 1000 and an
        // ascent of 0.8.
        ascent_ = static_cast<float>(asc) / unit;

        width_ = 1024;
        height_ = 1024;
        pixels_.assign(static_cast<std::size_t>(width_ * height_), 0);
        glyphs_.assign(256, Glyph{});
        int penX = 1, penY = 1, rowH = 0;
        bool full = false;
        for (std::uint32_t cp = 32; cp < 256 && !full; ++cp) {
            if (cp >= 127 && cp < 160) continue;
            const int gi = stbtt_FindGlyphIndex(&font, static_cast<int>(cp));
            // Index 0 means the face lacks the character; leaving it absent lets Find fall back to
            // '?'. Space is kept regardless, for its advance.
            if (gi == 0 && cp != 32) continue;
            Glyph& g = glyphs_[cp];
            int adv = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&font, gi, &adv, &lsb);
            g.advance = static_cast<float>(adv) / unit;
            g.present = true;
            int w = 0, h = 0, xoff = 0, yoff = 0;
            // Values drop by 30 a pixel from 180 at the edge, reaching 0 at the 6 pixels of
            // padding. kEdge and distancePerPixel() repeat these numbers and must change with
            // them.
            unsigned char* sdf = stbtt_GetGlyphSDF(&font, scale, gi, 6, 180, 30.0f, &w, &h, &xoff, &yoff);
            if (!sdf) continue;  // blank glyph (space)
            if (penX + w + 1 > width_) {
                penX = 1;
                penY += rowH + 1;
                rowH = 0;
            }
            if (penY + h + 1 > height_) {
                full = true;
                stbtt_FreeSDF(sdf, nullptr);
                break;
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels_[static_cast<std::size_t>((penY + y) * width_ + penX + x)] = sdf[y * w + x];
            stbtt_FreeSDF(sdf, nullptr);
            // Baked pixels to font-size units: the baked size spans `unit` font units.
            const float px = static_cast<float>(asc - desc) * scale;  // pixels per font-size unit
            // yoff runs down from the baseline to the bitmap's top, so the negated yoff + h is its
            // bottom with y up: -30 and 36 at 48 pixels give -0.125.
            g.offset = {static_cast<float>(xoff) / px, -static_cast<float>(yoff + h) / px};
            g.size = {static_cast<float>(w) / px, static_cast<float>(h) / px};
            // uvMin is the glyph's top left while offset is its bottom left, so a quad's min.y
            // goes with uvMax.y.
            g.uvMin = {static_cast<float>(penX) / width_, static_cast<float>(penY) / height_};
            g.uvMax = {static_cast<float>(penX + w) / width_, static_cast<float>(penY + h) / height_};
            penX += w + 1;
            rowH = std::max(rowH, h);
        }
        path_ = candidate;
        return true;
    }
    // loaded() tests this image, so a failed call reports false even after an earlier success.
    pixels_.clear();
    return false;
}

const FontAtlas::Glyph* FontAtlas::Find(std::uint32_t cp) const {
    if (cp < glyphs_.size() && glyphs_[cp].present) return &glyphs_[cp];
    if ('?' < glyphs_.size() && glyphs_['?'].present) return &glyphs_['?'];
    return nullptr;
}

float FontAtlas::LineWidth(std::string_view line) const {
    float w = 0;
    for (std::size_t i = 0; i < line.size();)
        if (const Glyph* g = Find(NextCodePoint(line, i))) w += g->advance;
    return w;
}

float FontAtlas::LayoutLine(std::string_view line, Vec2 pen, std::vector<GlyphQuad>& out) const {
    const float startX = pen.x;
    for (std::size_t i = 0; i < line.size();) {
        const Glyph* g = Find(NextCodePoint(line, i));
        if (!g) continue;
        // A blank glyph has size 0 and gives no quad, but still moves the pen.
        if (g->size.x > 0) out.push_back({pen + g->offset, pen + g->offset + g->size, g->uvMin, g->uvMax});
        pen.x += g->advance;
    }
    return pen.x - startX;
}

}  // namespace easel
