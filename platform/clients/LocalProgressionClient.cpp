/*
 * Keeps each progression report in memory and, when a path is set, appends it to that file as a
 * JSON line through the shared AppendLines, with no buffer in between.
 */
#include "platform/clients/LocalProgressionClient.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/clients/LocalAnalyticsClient.h"
#include "platform/core/Log.h"

namespace easel {

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    // Reached only by a value cast from outside the enumeration, which thus still gives its line a
    // status text.
    return "unknown";
}

std::string LocalProgressionClient::ToJsonLine(const Report& report) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["status"] = ProgressionStatusName(report.status);
    line["progression"] = report.progressionName;
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LocalProgressionClient::ReportProgression(ProgressionStatus status, std::string_view progressionName) {
    if (!initialized_ && !warnedUninitialised_) {
        warnedUninitialised_ = true;
        Log::Warning("analytics: progression reported before the progression client was initialised");
    }
    reports_.push_back({status, std::string(progressionName)});
    if (path_.empty()) return;
    int error = 0;
    if (!AppendLines(path_, ToJsonLine(reports_.back()) + "\n", error)) {
        // Warns once per run of failures; the next successful write re-arms it. The failed report
        // stays in reports() but is not written again by later calls.
        if (!writeFailing_) {
            writeFailing_ = true;
            Log::Warning("analytics: cannot write " + path_ + ": " + std::strerror(error));
        }
    } else {
        writeFailing_ = false;
    }
}

}  // namespace easel
