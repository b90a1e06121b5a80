/*
 * Lets a test check the order of lifecycle calls across several objects: recorders that share one
 * journal append to the same list, and the test takes the lines out and compares them.
 */
#pragma once
// A behaviour that writes each lifecycle call it receives into a shared journal.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace easel::test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    // Leaves the journal empty, so each call returns just what was noted since the one before.
    std::vector<std::string> Take() {
        auto out = std::move(lines);
        lines.clear();
        return out;
    }
};

class Recorder : public Behaviour {
public:
    // Not owned. While it is null, calls are dropped, so calls that arrive before a test sets it
    // leave no line.
    Journal* journal = nullptr;
    std::string id;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    // A recorder with id "a" writes "a.Awake".
    void Note(const char* what) {
        if (journal) journal->Add(id + "." + what);
    }
};

}  // namespace easel::test
