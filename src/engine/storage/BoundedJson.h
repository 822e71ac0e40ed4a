#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "engine/storage/ParsedJson.h"

namespace engine {

// JSON from files a user or a damaged disk may have changed. Parsing stops at a nesting depth (the
// library's own reader would take any depth, and freeing, printing or walking such a value recurses
// once per level), keeps the first of repeated keys and reports them, and error texts stay short.
class BoundedJson {
  public:
    // Deeper than any file the game writes (a save nests five levels) by far.
    static constexpr int DEFAULT_MAX_DEPTH = 64;
    static constexpr size_t MAX_REPORTED_DUPLICATES = 16;
    // The longest excerpt of the input an error text quotes.
    static constexpr size_t MAX_EXCERPT = 80;

    // Parses one JSON value (the whole text). Fails, saying why and where, on a syntax error or on arrays
    // and objects nested more than `maxDepth` deep (the outermost is depth 1).
    static Result<ParsedJson> Parse(std::string_view text, int maxDepth = DEFAULT_MAX_DEPTH);

    // A short form of a value for a message: a scalar as JSON, cut at MAX_EXCERPT characters; an array or
    // object by its kind and size only, so that it costs nothing whatever it holds.
    static std::string Excerpt(const nlohmann::json& value);
    // `text` cut at `maxLength` characters, with "..." when it was longer.
    static std::string Shorten(std::string_view text, size_t maxLength = MAX_EXCERPT);
};

}  // namespace engine
