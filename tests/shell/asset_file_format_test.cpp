// The byte layout of data-asset files: existing files must keep loading, so the bytes are
// checked literally, and every damaged form must be refused rather than read as a text.
#include <gtest/gtest.h>

#include <string>

#include "shell/AssetFileFormat.h"

using namespace easel::game;

namespace {

// Pins the data-asset file layout from both sides: literal bytes for the encoder, and a status for
// each kind of damage given to the decoder. A file is 22 fixed bytes, a length of one to five
// bytes with seven bits in each, the text, and one end byte. Hex prints bytes as spaced pairs so
// that a mismatch can be read against the layout.
std::string Hex(const std::string& bytes) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned because, where char is signed, a byte such as FF would be negative and
    // index outside the digit table.
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

}  // namespace

TEST(AssetFileFormat, WorkedExampleIsSixtyTwoBytes) {
    const std::string json = R"({"playerCoin":5,"playerLevelNumber":0})";
    ASSERT_EQ(json.size(), 38u);
    const std::string file = EncodeAssetFile(json);
    // 22 fixed bytes + 1 length byte + 38 of text + 1 end byte = 62. The last byte of the prefix
    // checked below is that length, 0x26 = 38.
    ASSERT_EQ(file.size(), 62u);
    EXPECT_EQ(Hex(file.substr(0, 23)),
              "00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00 06 01 00 00 00 26");
    EXPECT_EQ(file.substr(23, 38), json);
    EXPECT_EQ(static_cast<unsigned char>(file.back()), 0x0B);
}

TEST(AssetFileFormat, LengthFieldTable) {
    struct Case {
        std::uint32_t n;
        const char* hex;
    };
    // Low seven bits come first, and the top bit says another byte follows: 200 is 72 + 1 * 128,
    // so 0x48 with the top bit set gives C8, then 01.
    const Case cases[] = {
        {0, "00"},           {1, "01"},          {127, "7F"},          {128, "80 01"},
        {200, "C8 01"},      {16383, "FF 7F"},   {16384, "80 80 01"},  {0x7FFFFFFF, "FF FF FF FF 07"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(EncodeLength7Bit(c.n)), c.hex) << c.n;
}

TEST(AssetFileFormat, TextsOfManySizesRoundTrip) {
    // The sizes sit on both sides of 127/128 and 16383/16384, where the length field grows by a
    // byte.
    for (std::size_t n : {0u, 1u, 127u, 128u, 200u, 16383u, 16384u, 70000u}) {
        const std::string text(n, 'x');
        const std::string file = EncodeAssetFile(text);
        const std::size_t k = EncodeLength7Bit(static_cast<std::uint32_t>(n)).size();
        EXPECT_EQ(file.size(), 22 + k + n + 1);
        std::string back;
        ASSERT_EQ(DecodeAssetFile(file, back), AssetFileStatus::Ok) << n;
        EXPECT_EQ(back, text);
    }
    // The 200-byte text of the layout's second example.
    const std::string file = EncodeAssetFile(std::string(200, 'a'));
    EXPECT_EQ(Hex(file.substr(22, 2)), "C8 01");
    EXPECT_EQ(file.size(), 22u + 2 + 200 + 1);
}

TEST(AssetFileFormat, EveryTruncationIsRefused) {
    // 38 has a one-byte length and 200 a two-byte one, so with 200 a cut can also fall inside the
    // length field.
    for (std::size_t textSize : {38u, 200u}) {
        const std::string file = EncodeAssetFile(std::string(textSize, 'q'));
        for (std::size_t cut = 0; cut < file.size(); ++cut) {
            // A refused file must leave the caller's text as it was, so the output starts with a
            // marker.
            std::string json = "untouched";
            EXPECT_NE(DecodeAssetFile(std::string_view(file).substr(0, cut), json), AssetFileStatus::Ok)
                << "cut at " << cut << " of " << file.size();
            EXPECT_EQ(json, "untouched");
        }
    }
}

TEST(AssetFileFormat, DamagedFilesAreRefusedWithTheirReason) {
    const std::string good = EncodeAssetFile(R"({"a":1})");
    struct Case {
        const char* what;
        std::string bytes;
        AssetFileStatus expected;
    };
    // Works on a copy, so each case carries exactly one damaged byte.
    auto with = [&](std::size_t at, char value) {
        std::string b = good;
        b[at] = value;
        return b;
    };
    // The good file is 22 + 1 + 7 + 1 = 31 bytes with its length at offset 22. A length of 5
    // accounts for only 29 bytes, leaving two over, while 9 would need 33, more than there are.
    // The 40 bytes of padding keep the bad length fields from being refused merely for a short
    // file.
    const Case cases[] = {
        {"empty", "", AssetFileStatus::TooShort},
        {"record type", with(0, 1), AssetFileStatus::BadHeader},
        {"header id", with(6, 0), AssetFileStatus::BadHeader},
        {"string record type", with(17, 7), AssetFileStatus::BadHeader},
        {"object id", with(18, 2), AssetFileStatus::BadHeader},
        {"length too small", with(22, 5), AssetFileStatus::LengthMismatch},
        {"length too big", with(22, 9), AssetFileStatus::TooShort},
        {"end record", with(good.size() - 1, 0x0C), AssetFileStatus::BadEnd},
        {"trailing byte", good + "x", AssetFileStatus::LengthMismatch},
        {"six length bytes", good.substr(0, 22) + std::string(5, '\x80') + "\x01" + std::string(40, 'z'),
         AssetFileStatus::BadLength},
        {"length above 2^31-1", good.substr(0, 22) + "\xFF\xFF\xFF\xFF\x0F" + std::string(40, 'z'),
         AssetFileStatus::BadLength},
        {"garbage", std::string(64, '\xA5'), AssetFileStatus::BadHeader},
    };
    for (const Case& c : cases) {
        std::string json;
        EXPECT_EQ(DecodeAssetFile(c.bytes, json), c.expected) << c.what;
    }
}
