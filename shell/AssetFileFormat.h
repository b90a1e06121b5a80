#pragma once
// The byte layout of a data-asset file: a binary remoting stream (MS-NRBF) whose only
// object is one string, the asset's JSON text. Files written by earlier versions of the
// game use this exact layout, so it must never change:
//
//   offset  size   value
//   0       1      0x00        serialization header record
//   1       4      1           root object id        (all integers little-endian)
//   5       4      -1          header id
//   9       4      1           major version
//   13      4      0           minor version
//   17      1      0x06        binary object string record
//   18      4      1           object id
//   22      1..5   N           text length in bytes, 7 bits per byte, low group first,
//                              high bit set on every byte but the last
//   22+k    N                  the JSON text, UTF-8, no terminator
//   22+k+N  1      0x0B        message end record
//
// Decoding checks every fixed byte, so a file cut short, padded or overwritten with
// something else is refused instead of being read as a wrong text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace easel::game {

// Longest text the length field can carry (a 5-byte field holds 31 bits, positive int32).
inline constexpr std::size_t kAssetFileMaxText = 0x7FFFFFFF;
// Bytes around the text: 22 fixed header bytes + at least 1 length byte + the end record.
inline constexpr std::size_t kAssetFileMinSize = 24;

// The whole file for `json`. `json` must be shorter than kAssetFileMaxText.
std::string EncodeAssetFile(std::string_view json);

// The 7-bit length field for n (1 to 5 bytes).
std::string EncodeLength7Bit(std::uint32_t n);

enum class AssetFileStatus {
    Ok,
    TooShort,       // fewer bytes than the layout needs
    BadHeader,      // a fixed header byte differs
    BadLength,      // the length field is malformed (more than 5 bytes or above 2^31 - 1)
    LengthMismatch, // the text length does not match the file size
    BadEnd,         // the last byte is not the message end record
};
const char* AssetFileStatusText(AssetFileStatus s);

// Reads the text out of a whole file's bytes; `json` is set only on Ok.
AssetFileStatus DecodeAssetFile(std::string_view bytes, std::string& json);

}  // namespace easel::game
