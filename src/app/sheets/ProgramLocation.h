#pragma once

#include <filesystem>
#include <optional>

namespace app::sheets {

// The folder of the running program.
std::filesystem::path ProgramDirectory();

// The resources folder of the checkout this program was built from: when `programDirectory` lies inside
// that checkout's build folder `buildDirectory` and `sourceDirectory` still holds resources/balance. None
// otherwise (an installed copy reads the resources beside it). A designer edits the checkout's sheets; the
// copy beside a built program is only refreshed by the next build.
std::optional<std::filesystem::path> CheckoutResources(const std::filesystem::path& programDirectory,
                                                       const std::filesystem::path& sourceDirectory,
                                                       const std::filesystem::path& buildDirectory);

}  // namespace app::sheets
