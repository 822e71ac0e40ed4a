#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SettingsStore.h"
#include "portfolio/PortfolioManager.h"

namespace zrv::testing {

// A fresh data directory, engine, settings store and log capture per test; portfolios made on them.
class PortfolioFixture : public ::testing::Test {
  public:
    PortfolioFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zrv-portfolio-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        DataDirectory = pattern;
        Settings = std::make_unique<engine::SettingsStore>(DataDirectory / "settings.json");
    }

    ~PortfolioFixture() override {
        Settings.reset();
        std::error_code ec;
        std::filesystem::remove_all(DataDirectory, ec);
    }

    PortfolioManager::Dependencies MakeDependencies(PortfolioManager::FileWriter writer = {}) {
        PortfolioManager::Dependencies d;
        d.DataDirectory = DataDirectory;
        d.Scheduler = &Engine.GetScheduler();
        d.Settings = [this]() -> engine::SettingsStore& { return *Settings; };
        d.Experience = [this] { return Terms; };
        d.Clock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1735787045)); };
        d.WriteFile = std::move(writer);
        if (Limits) {
            d.Limits = [this] { return *Limits; };
        }
        return d;
    }

    std::unique_ptr<PortfolioManager> MakePortfolio(PortfolioManager::FileWriter writer = {}) {
        return std::make_unique<PortfolioManager>(MakeDependencies(std::move(writer)));
    }

    std::filesystem::path SaveFile() const { return DataDirectory / "saves" / "game.save"; }
    std::filesystem::path BackupFile(int n) const { return SaveFile().string() + "." + std::to_string(n); }
    // The name the fixture's clock gives the first file kept aside.
    std::filesystem::path KeptAsideFile() const { return SaveFile().string() + ".corrupt-20250102T030405Z"; }

    void WriteSaveFile(const std::string& text) const {
        std::filesystem::create_directories(SaveFile().parent_path());
        ASSERT_TRUE(engine::AtomicFile::Write(SaveFile(), text));
    }

    std::string ReadSaveFile() const { return engine::AtomicFile::Read(SaveFile()).value_or("<missing>"); }

    // Files in the save directory other than the save itself.
    std::vector<std::filesystem::path> OtherSaveDirectoryFiles() const {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(SaveFile().parent_path(), ec)) {
            if (entry.path() != SaveFile()) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    std::filesystem::path DataDirectory;
    engine::Engine Engine;
    std::unique_ptr<engine::SettingsStore> Settings;
    engine::LogCapture Log;
    ExperienceTerms Terms{3, 10};
    // What the save may hold; unset: no upper bounds.
    std::optional<SaveLimits> Limits;
};

// A file writer that holds every write on the save thread until the test opens it, then writes for real.
class GatedWriter {
  public:
    PortfolioManager::FileWriter Writer() {
        return [this](const std::filesystem::path& path, std::string_view contents) {
            {
                std::unique_lock lock(_mutex);
                _contents.emplace_back(contents);
                _changed.notify_all();
                _changed.wait(lock, [this] { return _isOpen; });
            }
            return engine::AtomicFile::Write(path, contents);
        };
    }

    void Open() {
        std::lock_guard lock(_mutex);
        _isOpen = true;
        _changed.notify_all();
    }

    // Waits until `count` writes have begun (each is then held at the gate unless open).
    bool WaitForWrites(size_t count) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(10), [&] { return _contents.size() >= count; });
    }

    std::vector<std::string> Contents() const {
        std::lock_guard lock(_mutex);
        return _contents;
    }

  private:
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _isOpen = false;
    std::vector<std::string> _contents;
};

// Polls until the portfolio's save thread has finished writing.
inline bool WaitUntilIdle(const PortfolioManager& portfolio) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (portfolio.IsSaving()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace zrv::testing
