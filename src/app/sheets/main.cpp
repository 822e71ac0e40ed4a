#include <filesystem>
#include <iostream>
#include <optional>

#include "app/sheets/ProgramLocation.h"
#include "app/sheets/SheetsTool.h"
#include "engine/storage/DataDirectory.h"

int main(int argc, char** argv) {
    // The same data directory as the game, so a refresh fills the cache the game reads.
    engine::DataDirectory::Initialize("zorvane", "ZRV_DATA_DIR");
    app::sheets::SheetsTool tool(std::cout, std::cerr);
    // Run from the build folder of a checkout, the tool works on the checkout's resources, which a designer
    // edits (the copy beside the program is refreshed by the next build).
    if (const std::optional<std::filesystem::path> checkout =
            app::sheets::CheckoutResources(app::sheets::ProgramDirectory(), ZRV_SOURCE_DIR, ZRV_BINARY_DIR)) {
        tool.SetDefaultResources(*checkout);
    }
    return tool.Run(argc, argv);
}
