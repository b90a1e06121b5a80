#pragma once
// A temporary root of the simulation's own for a test (removed afterwards), so that what a run
// leaves in it, or sweeps from it, is seen apart from every other program's temporary files.
#include <filesystem>
#include <string>
#include <unistd.h>

namespace easel::test {

struct TempRoot {
    std::string path;
    TempRoot() {
        char tmpl[] = "/tmp/easel-simulate-test-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempRoot() { std::filesystem::remove_all(path); }
    bool Empty() const { return std::filesystem::is_empty(path); }
};

}  // namespace easel::test
