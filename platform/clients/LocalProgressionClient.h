#pragma once
// The offline progression analytics client: each report is appended at once as one JSON
// line to a file in the data folder (DataFolder::AnalyticsProgressionPath()), e.g.
//   {"status":"complete","progression":"level 4"}
// and kept in reports() for tests. Reports before Initialize are kept as well (a missing
// initialisation must not lose data) but give one warning line, so the fault shows.
// With an empty path nothing is written.
#include <string>
#include <vector>

#include "platform/clients/ProgressionClient.h"

namespace easel {

class LocalProgressionClient : public ProgressionClient {
public:
    struct Report {
        ProgressionStatus status;
        std::string progressionName;
        friend bool operator==(const Report&, const Report&) = default;
    };

    LocalProgressionClient() = default;
    explicit LocalProgressionClient(std::string outputPath) : path_(std::move(outputPath)) {}

    void Initialize() override { initialized_ = true; }
    bool IsInitialized() const override { return initialized_; }
    void ReportProgression(ProgressionStatus status, std::string_view progressionName) override;

    const std::vector<Report>& reports() const { return reports_; }
    void ClearReports() { reports_.clear(); }
    const std::string& outputPath() const { return path_; }

    static std::string ToJsonLine(const Report& report);

private:
    std::string path_;
    std::vector<Report> reports_;
    bool initialized_ = false;
    bool warnedUninitialised_ = false;
    bool writeFailing_ = false;
};

}  // namespace easel
