#pragma once
// The progression analytics client: level start, completion and failure, each with a
// progression name ("level 4"). Game code reaches it through Services::progression().
#include <string_view>

namespace easel {

enum class ProgressionStatus { Start = 0, Complete = 1, Fail = 2 };
const char* ProgressionStatusName(ProgressionStatus status);  // "start", "complete", "fail"

class ProgressionClient {
public:
    virtual ~ProgressionClient() = default;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ReportProgression(ProgressionStatus status, std::string_view progressionName) = 0;
};

}  // namespace easel
