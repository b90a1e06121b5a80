#pragma once
// The offline event analytics client: it keeps reported events in a buffer and, on Flush,
// appends one JSON line per event to a file in the data folder
// (DataFolder::AnalyticsEventsPath()), e.g.
//   {"event":"level_finish","parameters":{"level":4,"result":"win"}}
// Parameters appear in the order given; floats in the shortest text that reads back to the
// same 32-bit value (0.2, not 0.20000000298023224); a float that is not finite is null.
//
// A flush appends all its lines with one write; if that fails the events stay in the buffer
// for the next flush and Flush returns false (one warning line until a flush succeeds). If
// an earlier append was cut off (the file does not end with a line break), the next flush
// starts a new line first, so a cut-off line never swallows a complete one; readers skip
// lines that are not complete JSON.
// The buffer holds at most `capacity` events; when it is full the oldest is dropped (and
// counted in dropped()), as a service buffer bounded in memory would.
// With an empty path, Flush only empties the buffer (nothing is written).
// Every reported event is also kept in history() (the last kHistoryLimit), for tests.
#include <cstddef>
#include <deque>
#include <string>

#include "platform/clients/AnalyticsClient.h"

namespace easel {

class LocalAnalyticsClient : public AnalyticsClient {
public:
    static constexpr std::size_t kDefaultCapacity = 1000;
    static constexpr std::size_t kHistoryLimit = 10000;

    LocalAnalyticsClient() = default;
    explicit LocalAnalyticsClient(std::string outputPath) : path_(std::move(outputPath)) {}

    void ReportEvent(std::string_view name, const AnalyticsParameters& parameters) override;
    bool Flush() override;
    void SetTreatFirstActivationAsUpdate(bool update) override { firstActivationIsUpdate_ = update; }
    bool treatFirstActivationAsUpdate() const override { return firstActivationIsUpdate_; }

    void SetCapacity(std::size_t events);
    const std::string& outputPath() const { return path_; }
    const std::deque<AnalyticsEvent>& buffer() const { return buffer_; }
    const std::deque<AnalyticsEvent>& history() const { return history_; }
    void ClearHistory() { history_.clear(); }
    std::size_t dropped() const { return dropped_; }
    int flushes() const { return flushes_; }

    // The file line of an event (without the line break).
    static std::string ToJsonLine(const AnalyticsEvent& event);

private:
    std::string path_;
    std::deque<AnalyticsEvent> buffer_;
    std::deque<AnalyticsEvent> history_;
    std::size_t capacity_ = kDefaultCapacity;
    std::size_t dropped_ = 0;
    int flushes_ = 0;
    bool firstActivationIsUpdate_ = false;
    bool flushFailing_ = false;
};

// Appends `text` to the file at `path` (created if missing) with one write and flushes it to
// the disk; when the file does not end with '\n', a '\n' is written first. False with errno
// in `error` on failure. Shared by the local analytics clients.
bool AppendLines(const std::string& path, const std::string& text, int& error);

}  // namespace easel
