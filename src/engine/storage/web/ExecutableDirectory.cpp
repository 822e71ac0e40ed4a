#include "engine/storage/ExecutableDirectory.h"

#include <emscripten.h>

#include <array>

namespace engine {

// A page's files are packed at the root of its file system; the node build reads the real file system,
// where they lie beside its script (known on the main thread, which node does not run the game on).
std::filesystem::path ExecutableDirectory() {
    std::array<char, 4096> buffer{};
    const int isNode = MAIN_THREAD_EM_ASM_INT(
        {
            if (typeof process == 'object' && typeof __dirname == 'string') {
                stringToUTF8(__dirname, $0, $1);
                return 1;
            }
            return 0;
        },
        buffer.data(), static_cast<int>(buffer.size()));
    return isNode != 0 ? std::filesystem::path(buffer.data()) : std::filesystem::path("/");
}

}  // namespace engine
