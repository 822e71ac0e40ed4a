#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "balance/BoostersBalanceConfig.h"
#include "balance/GameBalanceConfig.h"
#include "balance/LocationsBalanceConfig.h"
#include "balance/VehiclesBalanceConfig.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/Resources.h"
#include "support/TempDirectory.h"

namespace zrv {

// A temporary folder per test holding a data directory and, on request, a resources root. Drops the
// loaded tables before and after, so every test reads its own resources.
class BalanceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::DataDirectory::Set(Root() / "data");
        ResetTables();
    }
    void TearDown() override {
        ResetTables();
        engine::Resources::SetRoot({});
    }

    static void ResetTables() {
        GameBalanceConfig::ResetInstance();
        BoostersBalanceConfig::ResetInstance();
        LocationsBalanceConfig::ResetInstance();
        VehiclesBalanceConfig::ResetInstance();
    }

    const std::filesystem::path& Root() const { return _folder.Path(); }
    std::filesystem::path DataPath() const { return engine::DataDirectory::Path(); }

    // Points the resources at an empty folder of this test.
    std::filesystem::path UseOwnResources() {
        const std::filesystem::path resources = Root() / "resources";
        std::filesystem::create_directories(resources / "balance");
        engine::Resources::SetRoot(resources);
        return resources;
    }
    // Writes a table's shipped settings and sheet into the test's resources.
    void WriteTable(std::string_view name, std::string_view sheet, std::string_view type = "TSV",
                    std::string_view url = "https://sheets.example.invalid/x") {
        const std::filesystem::path folder = Root() / "resources" / "balance";
        std::filesystem::create_directories(folder);
        WriteFile(folder / (std::string(name) + ".json"), "{\"useDev\": false, \"_type\": \"" +
                                                              std::string(type) + "\", \"_url\": \"" +
                                                              std::string(url) + "\", \"_devUrl\": \"\"}");
        WriteFile(folder / (std::string(name) + (type == "CSV" ? ".csv" : ".tsv")), sheet);
    }

    static void WriteFile(const std::filesystem::path& path, std::string_view text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    support::TempDirectory _folder;
};

}  // namespace zrv
