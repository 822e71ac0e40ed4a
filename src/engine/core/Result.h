#pragma once

#include <concepts>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// Why an operation failed: the message the caller logs or shows. Made with Fail().
struct Failure {
    std::string Message;
};

// The failure to return from a function that returns a Result.
inline Failure Fail(std::string message) {
    return Failure{std::move(message)};
}

// The outcome of an operation that can fail with a message: a value of T, or the message. Moves as cheaply
// as T and a string do. Test it before reading the value:
//
//     Result<Track> track = Read(text);
//     if (!track) { Log::Error("Track {}: {}", file, track.Error()); return; }
//     Use(track.Value());
//
// A discarded Result is a warning (an error with our flags): a failure nobody looks at is a silent bug.
template <typename T>
class [[nodiscard]] Result {
  public:
    template <typename U = T>
    requires(std::constructible_from<T, U&&> && !std::same_as<std::remove_cvref_t<U>, Result> &&
             !std::same_as<std::remove_cvref_t<U>, Failure>) Result(U&& value)
        : _state(std::in_place_index<0>, std::forward<U>(value)) {}
    Result(Failure failure) : _state(std::in_place_index<1>, std::move(failure.Message)) {}

    explicit operator bool() const noexcept { return _state.index() == 0; }

    // The value; throws std::bad_variant_access on a failure (a caller that did not test first).
    T& Value() & { return std::get<0>(_state); }
    const T& Value() const& { return std::get<0>(_state); }
    T&& Value() && { return std::get<0>(std::move(_state)); }

    // The message of a failure; empty on success.
    const std::string& Error() const noexcept {
        static const std::string none;
        const std::string* message = std::get_if<1>(&_state);
        return message != nullptr ? *message : none;
    }

  private:
    std::variant<T, std::string> _state;
};

// The outcome of an operation that yields nothing but can fail with a message. Default: success.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : _isFailure(true), _message(std::move(failure.Message)) {}

    explicit operator bool() const noexcept { return !_isFailure; }

    // The message of a failure; empty on success.
    const std::string& Error() const noexcept { return _message; }

  private:
    bool _isFailure = false;
    std::string _message;
};

}  // namespace engine
