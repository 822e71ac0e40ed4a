/*
 * Checks that a Result holds either a value or the message given to Fail, and that the two stay
 * apart even when both are strings. The void form carries only success or failure.
 */
#include "engine/core/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace {

using engine::Fail;
using engine::Result;

struct Base {
    virtual ~Base() = default;
    virtual int Id() const { return 1; }
};
struct Derived final : Base {
    // Differs from the base's 1, so reading 2 through a Base pointer shows that the derived object
    // survived the conversion.
    int Id() const override { return 2; }
};

Result<std::unique_ptr<Base>> Make(bool isOk) {
    if (!isOk) {
        return Fail("no base today");
    }
    return std::make_unique<Derived>();  // converts like a plain return of unique_ptr<Base>
}

TEST(ResultTest, HoldsEitherTheValueOrTheMessage) {
    Result<std::unique_ptr<Base>> made = Make(true);
    ASSERT_TRUE(made);
    EXPECT_EQ(made.Value()->Id(), 2);
    EXPECT_EQ(made.Error(), "");
    // Calling Value on an rvalue lets the unique_ptr move out; it could not be copied.
    const std::unique_ptr<Base> taken = std::move(made).Value();
    EXPECT_EQ(taken->Id(), 2);

    const Result<std::unique_ptr<Base>> failed = Make(false);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Error(), "no base today");
    // Reading the value of a failure throws instead of returning an empty pointer.
    EXPECT_THROW((void)failed.Value(), std::bad_variant_access);
}

TEST(ResultTest, ValueOfTheSameTypeAsTheMessageIsAValue) {
    const Result<std::string> text = std::string("plain text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text.Value(), "plain text");
    const Result<std::string> failed = Fail("plain text");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Error(), "plain text");
}

TEST(ResultTest, VoidSucceedsByDefaultAndFailsWithTheMessage) {
    const Result<void> ok;
    EXPECT_TRUE(ok);
    EXPECT_EQ(ok.Error(), "");
    const Result<void> failed = Fail("cannot write");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Error(), "cannot write");
    // An empty message is still a failure.
    EXPECT_FALSE(Result<void>(Fail("")));
}

}  // namespace
