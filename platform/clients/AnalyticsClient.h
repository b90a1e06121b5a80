#pragma once
// The event analytics client: named events with a dictionary of parameters, kept in a
// buffer until Flush sends them. Game code reaches it through Services::analytics().
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace easel {

// A parameter value: text, 32-bit integer, 32-bit float or bool. The constructors are
// explicit about text so that a string literal never turns into a bool.
class AnalyticsValue {
public:
    using Storage = std::variant<std::string, int, float, bool>;

    AnalyticsValue(const char* text) : value_(std::string(text ? text : "")) {}
    AnalyticsValue(std::string text) : value_(std::move(text)) {}
    AnalyticsValue(std::string_view text) : value_(std::string(text)) {}
    AnalyticsValue(int number) : value_(number) {}
    AnalyticsValue(float number) : value_(number) {}
    AnalyticsValue(double number) : value_(static_cast<float>(number)) {}
    AnalyticsValue(bool flag) : value_(flag) {}

    const Storage& storage() const { return value_; }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isInt() const { return std::holds_alternative<int>(value_); }
    bool isFloat() const { return std::holds_alternative<float>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    // The value when it holds that type, else null.
    const std::string* asString() const { return std::get_if<std::string>(&value_); }
    const int* asInt() const { return std::get_if<int>(&value_); }
    const float* asFloat() const { return std::get_if<float>(&value_); }
    const bool* asBool() const { return std::get_if<bool>(&value_); }

    friend bool operator==(const AnalyticsValue&, const AnalyticsValue&) = default;

private:
    Storage value_;
};

// Parameters in the order they were given; a key appears once (setting it again replaces
// the value in place).
class AnalyticsParameters {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsParameters() = default;
    AnalyticsParameters(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) Set(e.first, e.second);
    }

    void Set(std::string_view key, AnalyticsValue value) {
        for (Entry& e : entries_)
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        entries_.emplace_back(std::string(key), std::move(value));
    }
    const AnalyticsValue* Find(std::string_view key) const {
        for (const Entry& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const AnalyticsParameters&, const AnalyticsParameters&) = default;

private:
    std::vector<Entry> entries_;
};

struct AnalyticsEvent {
    std::string name;
    AnalyticsParameters parameters;
    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    // Adds the event to the buffer; nothing is sent before Flush (or the client's own batching).
    virtual void ReportEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;
    // Sends the buffered events. False when they could not be sent; they stay buffered then.
    virtual bool Flush() = 0;
    // Whether the first activation of this installation counts as an update rather than a
    // new install (set at boot, before the first event).
    virtual void SetTreatFirstActivationAsUpdate(bool update) = 0;
    virtual bool treatFirstActivationAsUpdate() const = 0;
};

}  // namespace easel
