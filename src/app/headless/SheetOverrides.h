#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// A designer's folder of balance sheets played in place of the shipped ones (--sheets). A sheet is found
// by its shipped name ("LocationsBalanceConfig.tsv"); the tables it lacks stay as shipped.
class SheetOverrides {
  public:
    struct Outcome {
        // The sheets read in place of the shipped ones.
        std::vector<std::filesystem::path> Sheets;
        // Empty when the folder can be used; else why not.
        std::string Error;
    };

    // Points the game's resources at the folder's sheets. Nothing changes when it fails: a folder with
    // no sheet of a table, or a sheet in another format than the table's.
    static Outcome Apply(const std::filesystem::path& folder);
};

}  // namespace app
