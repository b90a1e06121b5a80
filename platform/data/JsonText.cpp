/*
 * Turns JSON text into a document tree and back, and through that tree reads and writes the fields
 * of reflected records. Reading feeds the parser's events to DomBuilder, which fills a private
 * document that ParseJson hands over only when the whole text was accepted; ReadJsonText then
 * applies it to the record. Writing runs from WriteFields through the recursive Dump. Both
 * directions treat 32-bit floats specially, so a change to FormatNumber or FormatFloat has to
 * match what number_float reads.
 */
#include "platform/data/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace easel {

namespace {

constexpr std::size_t kMaxJsonDepth = 512;

// Drops the exponent's '+' and leading zeros ("1e-05" -> "1e-5", "3.4e+38" -> "3.4e38").
void TidyExponent(std::string& s) {
    // Text without an exponent, such as "100", is left alone. The loop that skips zeros stops one
    // character short of the end, so a digit remains: "1e+00" becomes "1e0", not "1e".
    const auto e = s.find('e');
    if (e == std::string::npos) return;
    std::string out = s.substr(0, e + 1);
    std::size_t i = e + 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') out += '-';
        ++i;
    }
    while (i + 1 < s.size() && s[i] == '0') ++i;
    out.append(s, i, std::string::npos);
    s = std::move(out);
}

template <class F>
std::string Shortest(F v) {
    // Without a precision, to_chars gives the fewest digits that read back to the same F, so the
    // type matters: 0.2f gives "0.2", while the same value widened to double needs
    // "0.20000000298023224".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    TidyExponent(s);
    return s;
}

std::string FormatNumber(double d) {
    if (!std::isfinite(d)) return "null";
    const float f = static_cast<float>(d);
    // The trip through float tells whether the double is a widened float, for which the float's
    // digits are enough. The double 16777217 becomes 16777216 as a float, differs, and so keeps
    // its own digits.
    if (static_cast<double>(f) == d) return FormatFloat(f);
    std::string s = Shortest(d);
    if (d == 0 && std::signbit(d)) s = "-0.0";
    return s;
}

void Dump(const Json& v, std::string& out) {
    switch (v.type()) {
        case Json::value_t::null: out += "null"; break;
        case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
        case Json::value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); break;
        case Json::value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); break;
        // A floating-point 5.0 is written as "5" and parses back as an integer, so code reading
        // float fields has to accept integers too.
        case Json::value_t::number_float: out += FormatNumber(v.get<double>()); break;
        case Json::value_t::string:
            // Bytes that are not valid UTF-8 come out as U+FFFD; with the library's default
            // handler, dump would throw here instead.
            out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
            break;
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& e : v) {
                if (!first) out += ',';
                first = false;
                Dump(e, out);
            }
            out += ']';
            break;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ',';
                first = false;
                out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
                out += ':';
                Dump(it.value(), out);
            }
            out += '}';
            break;
        }
        default: out += "null"; break;
    }
}

// Builds the document from parser events so that numbers can be converted from their text:
// converting to double first and then to float rounds twice, which for a few values (such as
// 7.038531e-26) gives a float next to the one written.
class DomBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit DomBuilder(Json& root) : root_(root) {}

    bool null() { return Insert(nullptr) != nullptr; }
    bool boolean(bool v) { return Insert(v) != nullptr; }
    bool number_integer(number_integer_t v) { return Insert(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return Insert(v) != nullptr; }
    bool number_float(number_float_t v, const string_t& text) {
        // For a value outside the float range, such as 1e300, from_chars reports an error and the
        // parser's double is kept. The end-pointer test refuses a number that was read only in
        // part. An accepted float is widened, and FormatNumber recognises it again on writing.
        float f = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), f);
        const bool exact = r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(f);
        return Insert(exact ? static_cast<double>(f) : v) != nullptr;
    }
    bool string(string_t& v) { return Insert(std::move(v)) != nullptr; }
    bool binary(binary_t& v) { return Insert(Json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) {
        if (!Deeper()) return false;
        Json* j = Insert(Json::object());
        stack_.push_back(j);
        return j != nullptr;
    }
    bool key(string_t& k) {
        // One pending key is enough: Insert uses it when the value arrives, before a nested object
        // can bring keys of its own.
        key_ = std::move(k);
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        if (!Deeper()) return false;
        Json* j = Insert(Json::array());
        stack_.push_back(j);
        return j != nullptr;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        error_ = ex.what();
        return false;
    }
    const std::string& error() const { return error_; }

private:
    // Later stages walk documents recursively; no authored file comes near this depth.
    bool Deeper() {
        // Checked before the push, so 512 containers may be open and the 513th is refused. The
        // parser does not call parse_error when a handler returns false, so the message is set
        // here.
        if (stack_.size() < kMaxJsonDepth) return true;
        error_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    // Open containers stay put: their parent gets no new member until they are closed.
    Json* Insert(Json v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json* top = stack_.back();
        if (top->is_array()) {
            top->push_back(std::move(v));
            return &top->back();
        }
        Json& slot = (*top)[key_];  // a repeated key keeps the last value
        slot = std::move(v);
        return &slot;
    }

    Json& root_;
    std::vector<Json*> stack_;
    std::string key_;
    std::string error_;
};

}  // namespace

std::string FormatFloat(float v) {
    if (!std::isfinite(v)) return "null";
    // Shortest would give "-0", which the JSON parser takes for the integer 0, losing the sign;
    // the fraction keeps it a floating-point number.
    if (v == 0 && std::signbit(v)) return "-0.0";
    return Shortest(v);
}

std::string DumpJson(const Json& value) {
    std::string out;
    Dump(value, out);
    return out;
}

bool ParseJson(std::string_view text, Json& out, std::string* error) {
    Json doc;
    DomBuilder builder(doc);
    bool ok = false;
    try {
        // The last argument demands the end of the text after the value, so "{} x" is an error.
        ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true);
    } catch (const std::exception& e) {  // the parser reports through parse_error; this is a guard
        if (error) *error = std::string("malformed JSON: ") + e.what();
        return false;
    }
    if (!ok) {
        if (error) {
            std::string why = builder.error();
            // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> "parse error at ..."
            if (const auto p = why.find("] "); why.rfind("[json.exception", 0) == 0 && p != std::string::npos)
                why = why.substr(p + 2);
            *error = "malformed JSON: " + why;
        }
        return false;
    }
    out = std::move(doc);
    return true;
}

std::string ToJsonText(const Object& record) { return DumpJson(WriteFields(record)); }

bool ReadJsonText(Object& record, std::string_view text, std::string* error) {
    Json doc;
    std::string why;
    if (!ParseJson(text, doc, &why)) {
        if (error) *error = why;
        return false;
    }
    // "[1,2]" is well-formed and passes the parser, so the kind of value is checked here, before
    // any field is touched.
    if (!doc.is_object()) {
        if (error) *error = "expected a JSON object, got " + DescribeJson(doc);
        return false;
    }
    FieldContext ctx(false);
    ReadFields(record, doc, ctx);
    if (ctx.failed()) {
        if (error) *error = ctx.error();
        return false;
    }
    return true;
}

}  // namespace easel
