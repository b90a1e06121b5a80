#pragma once
// A content folder written by the test into the build tree, with an engine that loads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/data/ContentFolder.h"
#include "platform/core/Engine.h"
#include "tests/data/TestTypes.h"

namespace easel::test {

using FileMap = std::map<std::string, std::string>;

class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string caseName = info->test_suite_name();
        caseName.append(".").append(info->name());
        base_ = (std::filesystem::path(EASEL_BINARY_DIR) / "test-content" / caseName).string();
        std::filesystem::remove_all(base_);
        AwakeLog().clear();
        Reset("main");
    }
    void TearDown() override {
        content.reset();
        engine.reset();
    }

    // A fresh engine and folder <base>/<name> (for tables that need one folder per case).
    void Reset(const std::string& name) {
        content.reset();
        engine.reset();
        dir = base_ + "/" + name;
        std::filesystem::create_directories(dir);
        engine = std::make_unique<Engine>();
        content = std::make_unique<ContentFolder>(*engine, dir);
    }
    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path p = std::filesystem::path(dir) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void Write(const FileMap& files) {
        for (const auto& [rel, text] : files) Write(rel, text);
    }
    // Writes a build list of the given scene files and installs it.
    bool UseBuildList(const std::vector<std::string>& scenes, std::string* error = nullptr) {
        std::string list = R"({"scenes": [)";
        for (std::size_t i = 0; i < scenes.size(); ++i) list += (i ? ", \"" : "\"") + scenes[i] + "\"";
        Write("build.json", list + "]}");
        if (!content->LoadBuildList(error)) return false;
        content->InstallBuildList();
        return true;
    }
    // Loads the scene file as the only scene of the build list; "" on success, else the message.
    std::string LoadScene(const std::string& relative) {
        std::string error;
        if (!UseBuildList({relative}, &error)) return "build list: " + error;
        if (!engine->LoadSceneNow(0, &error)) return error;
        return "";
    }
    GameObject* Find(const std::string& path) {
        const auto slash = path.find('/');
        GameObject* root = nullptr;
        for (GameObject* g : engine->activeScene().rootObjects())
            if (g->name == path.substr(0, slash)) root = g;
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    template <class T>
    T* Get(const std::string& path) {
        GameObject* g = Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
    std::string File(const std::string& relative) const { return dir + "/" + relative; }

    std::string dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ContentFolder> content;

private:
    std::string base_;
};

}  // namespace easel::test
