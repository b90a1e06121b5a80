/*
 * Collects file contents in memory by folder and commits them on one background thread. Stage
 * fills staged_, Submit moves those sets to waiting_, and Run takes the oldest into writing_ for
 * the time of its SaveCommit::Commit. One mutex guards the lists, counters and reports, and is
 * released during the disk work. Run never logs: it leaves its messages in reports_, and a later
 * Stage, Submit or Flush logs them on the calling thread.
 */
#include "platform/data/SaveWriter.h"

#include <chrono>

#include "platform/core/Log.h"
#include "platform/data/FileOps.h"

namespace easel {
namespace {

SaveWriter*& instance() {
    static SaveWriter* writer = new SaveWriter();  // never destroyed: threads may outlive statics
    return writer;
}

}  // namespace

SaveWriter::SaveWriter() = default;

SaveWriter::~SaveWriter() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (Set& s : staged_) waiting_.push_back(std::move(s));
        staged_.clear();
        // Run looks at stop_ only once waiting_ is empty, so sets queued here are still written
        // before the thread ends.
        stop_ = true;
    }
    wake_.notify_all();
    // Covers sets that were staged but never submitted, when no thread exists yet. For the same
    // reason waiting_ can be read here without the mutex.
    if (!thread_.joinable() && !waiting_.empty()) Start();
    if (thread_.joinable()) thread_.join();
}

SaveWriter& SaveWriter::Current() { return *instance(); }

// The new writer starts empty and without a thread. The old object is not deleted, since its
// destructor would lock that mutex and join the missing thread.
void SaveWriter::ResetAfterFork() {
    // The old object's mutex may have been held by a thread that does not exist here.
    instance() = new SaveWriter();
}

void SaveWriter::Start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void SaveWriter::Stage(const std::string& path, std::string bytes) {
    // Called before the lock is taken, because it locks the same non-recursive mutex.
    ReportFinished();
    const std::string folder = fileops::FolderOf(path), name = fileops::NameOf(path);
    std::lock_guard<std::mutex> lock(mutex_);
    for (Set& s : staged_)
        if (s.folder == folder) {
            // Staging a path again before Submit replaces its bytes, so just the latest content is
            // written.
            s.files[name] = std::move(bytes);
            return;
        }
    staged_.push_back({folder, {}});
    staged_.back().files[name] = std::move(bytes);
}

void SaveWriter::Submit() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!staged_.empty()) {
            for (Set& s : staged_) {
                // A set holding a file that must not be overwritten this run is not written at
                // all: writing the rest would mix this run's state with the file's older one.
                std::string refused;
                for (const auto& [name, bytes] : s.files) {
                    auto it = protected_.find(s.folder + "/" + name);
                    if (it != protected_.end()) {
                        refused = it->first + " " + it->second;
                        break;
                    }
                }
                if (!refused.empty()) {
                    std::string names;
                    for (const auto& [name, bytes] : s.files) names += (names.empty() ? "" : ", ") + name;
                    reports_.push_back({true, "save not written (" + names + "): " + refused});
                    continue;
                }
                // While the writer is behind, saves merge: waiting {a:1, b:1} and staged {a:2}
                // become {a:2, b:1}. Comparing only the last set keeps the order between folders,
                // and a set already in writing_ is not touched.
                if (!waiting_.empty() && waiting_.back().folder == s.folder) {
                    for (auto& [name, bytes] : s.files) waiting_.back().files[name] = std::move(bytes);
                } else {
                    waiting_.push_back(std::move(s));
                }
            }
            staged_.clear();
            Start();
        }
    }
    wake_.notify_one();
    ReportFinished();
}

// Returns when each submitted set has been tried, not necessarily saved; failures appear in the
// log through the final ReportFinished.
void SaveWriter::Flush() {
    Submit();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return waiting_.empty() && writing_.empty(); });
    }
    ReportFinished();
}

void SaveWriter::ReportFinished() {
    std::vector<std::pair<bool, std::string>> reports;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out under the lock and logged after it, so slow logging does not hold up the
        // writer.
        reports.swap(reports_);
    }
    for (const auto& [warning, text] : reports) {
        if (warning) Log::Warning(text);
        else Log::Info(text);
    }
}

void SaveWriter::Protect(const std::string& path, std::string reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Submit compares this text with folder + "/" + name, so the path must be spelled that way.
    // Sets already waiting are still written.
    protected_[path] = std::move(reason);
}

void SaveWriter::ClearProtection() {
    std::lock_guard<std::mutex> lock(mutex_);
    protected_.clear();
}

bool SaveWriter::Protected(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return protected_.count(path) > 0;
}

std::optional<std::string> SaveWriter::Newest(const std::string& path) const {
    const std::string folder = fileops::FolderOf(path), name = fileops::NameOf(path);
    std::lock_guard<std::mutex> lock(mutex_);
    // Goes from newest to oldest, so the first hit is the latest content. A failed write also
    // drops its set, after which the result is nullopt.
    for (const std::vector<Set>* list : {&staged_, &waiting_, &writing_})
        for (auto it = list->rbegin(); it != list->rend(); ++it)
            if (it->folder == folder)
                if (auto f = it->files.find(name); f != it->files.end()) return f->second;
    return std::nullopt;
}

bool SaveWriter::busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !staged_.empty() || !waiting_.empty() || !writing_.empty();
}

std::uint64_t SaveWriter::setsCommitted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sets_;
}
std::uint64_t SaveWriter::filesWritten() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_;
}
double SaveWriter::writerSeconds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writerSeconds_;
}

void SaveWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (waiting_.empty()) {
            if (stop_) return;
            continue;
        }
        // Kept in a member during the commit so that Newest, busy and Flush still see the set; the
        // bytes are copied for the same reason.
        writing_.push_back(std::move(waiting_.front()));
        waiting_.erase(waiting_.begin());
        const Set& set = writing_.back();
        std::vector<SaveFile> files;
        files.reserve(set.files.size());
        for (const auto& [name, bytes] : set.files) files.push_back({name, bytes});
        const std::string folder = set.folder;
        lock.unlock();

        const auto t0 = std::chrono::steady_clock::now();
        const SaveCommitResult r = SaveCommit::Commit(folder, files);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

        lock.lock();
        writerSeconds_ += seconds;
        // Counts a set whose commit point was passed even if a later step failed.
        if (r.committed) {
            ++sets_;
            files_ += files.size();
        }
        if (!r.ok()) {
            std::string names;
            for (const SaveFile& f : files) names += (names.empty() ? "" : ", ") + f.name;
            reports_.push_back({true, (r.committed ? "save written but not finished (" : "save not written (") + names +
                                          "): " + r.Describe()});
        }
        writing_.clear();
        // Checked under the same lock that cleared writing_, so a waiting Flush wakes to find both
        // lists empty.
        if (waiting_.empty()) idle_.notify_all();
    }
}

}  // namespace easel
