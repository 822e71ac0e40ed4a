#include <iostream>

#include "app/sheets/SheetsTool.h"
#include "engine/storage/DataDirectory.h"

int main(int argc, char** argv) {
    // The same data directory as the game, so a refresh fills the cache the game reads.
    engine::DataDirectory::Initialize("zorvane", "ZRV_DATA_DIR");
    app::sheets::SheetsTool tool(std::cout, std::cerr);
    return tool.Run(argc, argv);
}
