/*
 * Gives each store test its own temporary folder and collects the log lines written meanwhile,
 * with small helpers for raw file access.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine::test {

// A fresh folder per test and the log lines written while the test runs.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id separates test runs going on at once, the counter the tests within one
        // run.
        dir_ = std::filesystem::temp_directory_path() /
               ("clubroom-store-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        setLogSink([this](const std::string& line) { logLines_.push_back(line); });
    }

    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must be replaced before the object goes
        // away.
        setLogSink({});
        std::error_code ec;
        // With an error code, a failed removal doesn't throw.
        std::filesystem::remove_all(dir_, ec);
    }

    std::string pathOf(const std::string& name) const { return (dir_ / name).string(); }

    // A file that can't be opened reads as empty.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::filesystem::path dir_;
    std::vector<std::string> logLines_;
};

}  // namespace engine::test
