#pragma once

#include <string_view>

namespace engine {

// Opens a web or store page. Main thread.
class IUrlOpener {
  public:
    virtual ~IUrlOpener() = default;
    // False, with an error log line, when the address is refused or cannot be opened.
    virtual bool OpenUrl(std::string_view url) = 0;
};

}  // namespace engine
