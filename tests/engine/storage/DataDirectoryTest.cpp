/*
 * Checks which directory is chosen for the application's data and that it exists once its path has
 * been asked for. Each case sets the environment through ScopedEnv, calls Initialize and compares
 * Path() with the expected place. The chosen directory and the environment are shared by the whole
 * process, so a later Initialize or Set has to replace what an earlier one chose.
 */
#include "engine/storage/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/TempDirectory.h"

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
  public:
    // Only the pointer to the name is kept, so the name must outlive the object; the string
    // literals used here do.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            // The old value is copied before Apply runs, because setenv may invalidate the pointer
            // that getenv returned.
            _old = old;
        }
        Apply(value);
    }
    // If the variable was not set before, _old is empty and this unsets it again.
    ~ScopedEnv() { Apply(_old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void Apply(const std::optional<std::string>& value) {
        // An empty string is a value and sets the variable to nothing, which is not the same as
        // unsetting it. The cases below need both.
        if (value) {
            ::setenv(_name, value->c_str(), 1);
        } else {
            ::unsetenv(_name);
        }
    }
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DataDirectory, OverrideThenEnvironmentThenXdgThenHome) {
    support::TempDirectory tmp;
    const std::string cli = (tmp / "cli").string();
    const std::string env = (tmp / "env").string();
    const std::string xdg = (tmp / "xdg").string();
    const std::string home = (tmp / "home").string();
    struct Case {
        std::optional<std::string> Override;
        std::optional<std::string> Env;
        std::optional<std::string> Xdg;
        std::filesystem::path Expected;
    };
    const Case cases[] = {
        {cli, env, xdg, cli},
        {std::nullopt, env, xdg, env},
        {std::string(), env, xdg, env},  // an empty override is no override
        {std::nullopt, std::string(), xdg, std::filesystem::path(xdg) / "app"},
        {std::nullopt, std::nullopt, xdg, std::filesystem::path(xdg) / "app"},
        {std::nullopt, std::nullopt, std::nullopt, std::filesystem::path(home) / ".local/share/app"},
        {std::nullopt, std::nullopt, std::string(), std::filesystem::path(home) / ".local/share/app"},
    };
    // HOME is set in each case, so the rows that expect another directory also show that it comes
    // last.
    ScopedEnv homeVar("HOME", home);
    for (const Case& c : cases) {
        ScopedEnv envVar("ZRV_TEST_DATA_DIR", c.Env);
        ScopedEnv xdgVar("XDG_DATA_HOME", c.Xdg);
        std::optional<std::filesystem::path> overridePath;
        // An empty override string becomes an empty path here, not a missing one, so Initialize
        // has to treat both as no override.
        if (c.Override) {
            overridePath = *c.Override;
        }
        engine::DataDirectory::Initialize("app", "ZRV_TEST_DATA_DIR", overridePath);
        EXPECT_EQ(engine::DataDirectory::Path(), c.Expected) << "expected " << c.Expected;
        EXPECT_TRUE(std::filesystem::is_directory(c.Expected));
    }
}

TEST(DataDirectory, RelativePathBecomesAbsoluteAndIsCreatedOnFirstUse) {
    support::TempDirectory tmp;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(tmp.Path());
    engine::DataDirectory::Set("nested/data");
    // The working directory is changed back before Path() is called. The result can lie under tmp
    // only if Set made the path absolute at once, with the directory that was current then.
    std::filesystem::current_path(previous);
    EXPECT_EQ(engine::DataDirectory::Path(), tmp / "nested/data");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "nested/data"));
}

}  // namespace
