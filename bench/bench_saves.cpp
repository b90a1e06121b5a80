// Saving level 1: the main thread's share (every persister takes its assets' bytes and the set
// is handed to the writer) beside the background writer's share (writing, flushing and
// renaming the set into place with its commit record), on the data folder's disk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/data/AtomicFile.h"
#include "platform/data/SaveCommit.h"
#include "platform/data/SaveWriter.h"
#include "shell/GameRuntime.h"
#include "shell/PersistableSO.h"

namespace {

using namespace easel;

// Level 1 loaded with its persisters, data folder under $TMPDIR (or /tmp): a real disk.
struct Level1 {
    Level1() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/easel-bench-saves-XXXXXX";
        folder = ::mkdtemp(pattern.data());
        game::RuntimeOptions options;
        options.contentDir = EASEL_SOURCE_DIR "/content";
        options.dataDir = folder;
        options.seed = 1;
        std::string error;
        ok = runtime.Open(options, error) && runtime.LoadScene(1, error);
        runtime.engine().Step(1.0f / 60);
        persisters = runtime.engine().FindObjectsOfType<game::PersistableSO>();
    }
    ~Level1() {
        SaveWriter::Current().Flush();
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    game::GameRuntime runtime;
    std::vector<game::PersistableSO*> persisters;
    bool ok = false;
};

void BM_Save_MainThread_Level1(benchmark::State& state) {
    Level1 level;
    if (!level.ok || level.persisters.empty()) {
        state.SkipWithError("level 1 did not load");
        return;
    }
    SaveWriter& writer = SaveWriter::Current();
    writer.Flush();
    const auto sets0 = writer.setsCommitted();
    const double writer0 = writer.writerSeconds();
    std::size_t files = 0;
    for (auto _ : state) {
        // What one focus loss does on the main thread: every persister stages, the set goes.
        for (game::PersistableSO* p : level.persisters) p->SaveData();
        writer.Submit();
        files = 0;
        for (game::PersistableSO* p : level.persisters) files += p->objectsToPersist.size();
    }
    writer.Flush();
    const auto sets = writer.setsCommitted() - sets0;
    state.counters["files"] = static_cast<double>(files);
    state.counters["sets_written"] = static_cast<double>(sets);
    state.counters["writer_ms_per_set"] = sets ? 1000.0 * (writer.writerSeconds() - writer0) / static_cast<double>(sets) : 0;
}

void BM_Save_WriterCommit_Level1(benchmark::State& state) {
    Level1 level;
    if (!level.ok || level.persisters.empty()) {
        state.SkipWithError("level 1 did not load");
        return;
    }
    // The same bytes the main thread hands over, committed as the writer thread does.
    for (game::PersistableSO* p : level.persisters) p->SaveData();
    SaveWriter::Current().Flush();
    std::vector<SaveFile> files;
    for (const auto& e : std::filesystem::directory_iterator(level.folder))
        if (e.is_regular_file()) files.push_back({e.path().filename().string(), AtomicFile::Read(e.path().string()).bytes});
    for (auto _ : state) {
        const SaveCommitResult r = SaveCommit::Commit(level.folder, files);
        if (!r.ok()) state.SkipWithError(r.Describe().c_str());
    }
    state.counters["files"] = static_cast<double>(files.size());
}

}  // namespace

BENCHMARK(BM_Save_MainThread_Level1)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Save_WriterCommit_Level1)->Unit(benchmark::kMicrosecond)->Iterations(30)->Repetitions(3)->ReportAggregatesOnly(true);

#include "bench/QuietBenchmarkMain.h"
