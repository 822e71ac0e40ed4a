#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/device/IUrlOpener.h"

namespace engine {

// Records every address it is asked to open and, when given a program (the desktop passes "xdg-open"),
// starts that program with the address as its single argument: no shell is involved, so nothing in the
// address can change what runs. Only http, https and market addresses without spaces or control
// characters are accepted. An empty program (headless, tests) only records. Children are reaped as they
// finish and at destruction. Main thread.
class UrlOpener final : public IUrlOpener {
  public:
    explicit UrlOpener(std::string program = "");
    ~UrlOpener() override;
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    bool OpenUrl(std::string_view url) override;

    // Accepted addresses, in order.
    const std::vector<std::string>& OpenedUrls() const { return _opened; }
    [[nodiscard]] static bool IsAllowed(std::string_view url);

  private:
    // Hands an accepted address to the program (UrlOpenerLaunch.cpp: a child process on a desktop, a new
    // tab in the browser).
    bool Launch(std::string_view url);
    void ReapFinished();

    std::string _program;
    std::vector<std::string> _opened;
    std::vector<pid_t> _children;
};

}  // namespace engine
