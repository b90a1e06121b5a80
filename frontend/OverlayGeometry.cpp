/*
 * Turns a string into glyph quads on any plane in space. The text is cut at newlines, each line is
 * measured and laid out by the font in font-size units, and each glyph box is carried along the
 * two axes into the builder.
 */
#include "frontend/OverlayGeometry.h"

#include <string_view>

#include "frontend/FontAtlas.h"

namespace easel {

void AppendTextQuads(OverlayBuilder& out, const FontAtlas& font, std::vector<GlyphQuad>& glyphs,
                     const std::string& text, Vec3 origin, Vec3 xAxis, Vec3 yAxis, TextAlignment align, Color color,
                     Color outline, float outlineDist) {
    if (!font.loaded() || text.empty()) return;
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    // The loop ends after the piece with no newline behind it, so "a\n" gives two lines, the
    // second empty but still counted in the block's height.
    for (;;) {
        const auto nl = rest.find('\n');
        lines.push_back(rest.substr(0, nl));
        if (nl == std::string_view::npos) break;
        rest = rest.substr(nl + 1);
    }
    const float lh = font.lineHeight();
    const float total = lh * static_cast<float>(lines.size());
    const int h = HorizontalOf(align), v = VerticalOf(align);
    // Top of the block relative to the anchor.
    const float top = v > 0 ? 0.0f : (v == 0 ? total * 0.5f : total);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float w = font.LineWidth(lines[i]);
        const float x = h < 0 ? 0.0f : (h == 0 ? -w * 0.5f : -w);
        // The line height beyond one unit is split evenly above and below: at a line height of
        // 1.2, each baseline lies 0.1 plus the ascent under its line's top.
        const float baseline = top - lh * static_cast<float>(i) - (lh - 1.0f) * 0.5f - font.ascent();
        glyphs.clear();
        font.LayoutLine(lines[i], {x, baseline}, glyphs);
        for (const GlyphQuad& g : glyphs) {
            const Vec3 a = origin + xAxis * g.min.x + yAxis * g.min.y;
            const Vec3 b = origin + xAxis * g.max.x + yAxis * g.min.y;
            const Vec3 c = origin + xAxis * g.max.x + yAxis * g.max.y;
            const Vec3 d = origin + xAxis * g.min.x + yAxis * g.max.y;
            out.Quad(a, b, c, d, {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y}, color, kText,
                     {outline.r, outline.g, outline.b, outline.a}, {}, {}, {}, {}, outlineDist);
        }
    }
}

}  // namespace easel
