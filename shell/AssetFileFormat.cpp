/*
 * Wraps a JSON text in a fixed 22-byte prefix, a variable-length size and one end byte, and
 * unwraps it again. Decoding checks the pieces in file order and hands out the text only after
 * every check has passed. Both directions share kPrefix and kMessageEnd, so changing either
 * constant makes existing files unreadable.
 */
#include "shell/AssetFileFormat.h"

#include <array>

namespace easel::game {

namespace {

// Bytes 0..21: the header record and the start of the string record up to its length.
constexpr std::array<unsigned char, 22> kPrefix = {
    0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x01, 0x00, 0x00, 0x00,
};
constexpr unsigned char kMessageEnd = 0x0B;

}  // namespace

// 300 becomes 0xAC 0x02: the low seven bits, 0x2C, with the continuation bit set, then 2. Zero
// still takes one byte, because the loop body runs before the test.
std::string EncodeLength7Bit(std::uint32_t n) {
    std::string out;
    do {
        unsigned char b = static_cast<unsigned char>(n & 0x7F);
        n >>= 7;
        if (n != 0) b |= 0x80;
        out.push_back(static_cast<char>(b));
    } while (n != 0);
    return out;
}

std::string EncodeAssetFile(std::string_view json) {
    // The size is passed explicitly because the prefix contains zero bytes.
    std::string out(reinterpret_cast<const char*>(kPrefix.data()), kPrefix.size());
    out += EncodeLength7Bit(static_cast<std::uint32_t>(json.size()));
    out.append(json);
    out.push_back(static_cast<char>(kMessageEnd));
    return out;
}

const char* AssetFileStatusText(AssetFileStatus s) {
    switch (s) {
        case AssetFileStatus::Ok: return "ok";
        case AssetFileStatus::TooShort: return "shorter than its layout";
        case AssetFileStatus::BadHeader: return "bad header";
        case AssetFileStatus::BadLength: return "bad length field";
        case AssetFileStatus::LengthMismatch: return "text length does not match the file size";
        case AssetFileStatus::BadEnd: return "missing message end";
    }
    return "unknown";
}

AssetFileStatus DecodeAssetFile(std::string_view bytes, std::string& json) {
    if (bytes.size() < kAssetFileMinSize) return AssetFileStatus::TooShort;
    for (std::size_t i = 0; i < kPrefix.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) != kPrefix[i]) return AssetFileStatus::BadHeader;

    std::uint64_t length = 0;
    std::size_t pos = kPrefix.size();
    for (int shift = 0;; shift += 7) {
        if (shift > 28) return AssetFileStatus::BadLength;  // a sixth byte
        if (pos >= bytes.size()) return AssetFileStatus::TooShort;
        const auto b = static_cast<unsigned char>(bytes[pos++]);
        // Widened to 64 bits because the fifth byte is shifted by 28 and can reach bit 34, past a
        // 32-bit value.
        length |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    if (length > kAssetFileMaxText) return AssetFileStatus::BadLength;

    // In a 40-byte file with a one-byte length of 16, 17 bytes remain: the text and the end byte.
    // A stated length of 17 would give TooShort, and 15 would give LengthMismatch.
    const std::size_t remaining = bytes.size() - pos;
    if (remaining < length + 1) return AssetFileStatus::TooShort;
    if (remaining > length + 1) return AssetFileStatus::LengthMismatch;
    if (static_cast<unsigned char>(bytes.back()) != kMessageEnd) return AssetFileStatus::BadEnd;
    json.assign(bytes.substr(pos, static_cast<std::size_t>(length)));
    return AssetFileStatus::Ok;
}

}  // namespace easel::game
