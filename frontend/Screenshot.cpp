/*
 * Reads the framebuffer currently bound for reading into RGBA bytes with the top row first, and
 * writes such bytes as a PNG file. The caller must have finished drawing and must keep the OpenGL
 * context current.
 */
#include <cstdio>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/Renderer.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace easel {

std::vector<unsigned char> ReadPixels(int width, int height) {
    std::vector<unsigned char> bottomUp(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> out(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // OpenGL hands over the bottom row first, a PNG starts at the top: with a height of 3, output
    // row 0 is copied from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row, &out[static_cast<std::size_t>(y) * row]);
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;  // the picture is opaque
    return out;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    // A buffer shorter than width * height * 4 is refused, since the PNG writer gets only a
    // pointer and cannot check.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool SaveScreenshot(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    return WritePng(path, width, height, ReadPixels(width, height));
}

}  // namespace easel
