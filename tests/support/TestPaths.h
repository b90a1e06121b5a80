#pragma once
// Paths below the source tree (content files) and the build tree (test output). Joined with
// std::filesystem rather than string concatenation: GCC 12 warns falsely (-Warray-bounds) on
// `std::string(literal) + "..."` in optimised builds.
#include <filesystem>
#include <string>
#include <string_view>

namespace easel::test {

inline std::string SourcePath(std::string_view relative) {
    return (std::filesystem::path(EASEL_SOURCE_DIR) / relative).string();
}

inline std::string BinaryPath(std::string_view relative) {
    return (std::filesystem::path(EASEL_BINARY_DIR) / relative).string();
}

}  // namespace easel::test
