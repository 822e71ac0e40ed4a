#include "engine/storage/BoundedJson.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine {
namespace {

using nlohmann::json;

// Error texts of the library quote the token they stopped at, which may be the whole input.
constexpr size_t MAX_ERROR_TEXT = 240;

// Builds the value as the library's own reader does, with a depth cap and first-wins repeated keys. A
// repeated key's value is still read (the syntax must hold) but dropped, however deep it is.
class DomBuilder final : public nlohmann::json_sax<json> {
  public:
    explicit DomBuilder(int maxDepth) : _maxDepth(maxDepth) {}

    bool null() override { return Put(json(nullptr)); }
    bool boolean(bool value) override { return Put(json(value)); }
    bool number_integer(number_integer_t value) override { return Put(json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Put(json(value)); }
    bool number_float(number_float_t value, const string_t& /*text*/) override { return Put(json(value)); }
    bool string(string_t& value) override { return Put(json(std::move(value))); }
    bool binary(binary_t& value) override { return Put(json::binary(std::move(value))); }

    bool start_object(std::size_t /*elements*/) override { return Open(json::value_t::object); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t /*elements*/) override { return Open(json::value_t::array); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override {
        if (_skipDepth > 0) {
            return true;
        }
        if (_open.back().Value->contains(name)) {
            ++_parsed.DuplicateKeyCount;
            if (_parsed.DuplicateKeys.size() < BoundedJson::MAX_REPORTED_DUPLICATES) {
                _parsed.DuplicateKeys.push_back(PathTo(name));
            }
            _isNextSkipped = true;
            return true;
        }
        _key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& error) override {
        _error = BoundedJson::Shorten(error.what(), MAX_ERROR_TEXT);
        return false;
    }

    const std::string& Error() const { return _error; }
    ParsedJson Take() { return std::move(_parsed); }

  private:
    struct OpenValue {
        json* Value;
        // Its place in the text: "" for the outermost, "Maps", "Maps[0]", ...
        std::string Path;
    };

    int Depth() const { return static_cast<int>(_open.size()) + _skipDepth; }

    // Whether the value being read belongs to a repeated key (or lies inside one), so is dropped.
    bool IsSkipping() {
        if (_skipDepth > 0) {
            return true;
        }
        if (_isNextSkipped) {
            _isNextSkipped = false;
            return true;
        }
        return false;
    }

    bool Put(json value) {
        if (IsSkipping()) {
            return true;
        }
        Place(std::move(value));
        return true;
    }

    bool Open(json::value_t kind) {
        if (Depth() >= _maxDepth) {
            _error = fmt::format("nested deeper than {} levels", _maxDepth);
            return false;
        }
        if (IsSkipping()) {
            ++_skipDepth;
            return true;
        }
        std::string path = _open.empty() ? std::string() : PathOfNext();
        json* placed = Place(json(kind));
        _open.push_back(OpenValue{placed, std::move(path)});
        return true;
    }

    bool Close() {
        if (_skipDepth > 0) {
            --_skipDepth;
        } else {
            _open.pop_back();
        }
        return true;
    }

    json* Place(json value) {
        if (_open.empty()) {
            _parsed.Value = std::move(value);
            return &_parsed.Value;
        }
        json& container = *_open.back().Value;
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        json& slot = container[_key];
        slot = std::move(value);
        return &slot;
    }

    // The path of the value about to be placed in the innermost open value.
    std::string PathOfNext() const {
        const OpenValue& parent = _open.back();
        if (parent.Value->is_array()) {
            return fmt::format("{}[{}]", parent.Path, parent.Value->size());
        }
        return PathTo(_key);
    }

    std::string PathTo(const std::string& name) const {
        const std::string& parent = _open.back().Path;
        const std::string shown = BoundedJson::Shorten(name);
        return parent.empty() ? shown : parent + "." + shown;
    }

    int _maxDepth;
    ParsedJson _parsed;
    std::vector<OpenValue> _open;
    std::string _key;
    bool _isNextSkipped = false;
    int _skipDepth = 0;
    std::string _error;
};

}  // namespace

Result<ParsedJson> BoundedJson::Parse(std::string_view text, int maxDepth) {
    DomBuilder builder(maxDepth);
    bool isParsed = false;
    try {
        isParsed = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const json::exception& e) {
        return Fail(Shorten(e.what(), MAX_ERROR_TEXT));
    }
    if (!isParsed) {
        return Fail(builder.Error().empty() ? std::string("not JSON") : builder.Error());
    }
    return builder.Take();
}

std::string BoundedJson::Excerpt(const json& value) {
    if (value.is_array()) {
        return fmt::format("an array of {}", value.size());
    }
    if (value.is_object()) {
        return fmt::format("an object of {} keys", value.size());
    }
    if (value.is_string()) {
        // Escaped as JSON, so control characters and bytes that are not UTF-8 print safely.
        const std::string& text = value.get_ref<const std::string&>();
        const std::string quoted =
            json(text.substr(0, MAX_EXCERPT)).dump(-1, ' ', false, json::error_handler_t::replace);
        return text.size() > MAX_EXCERPT ? quoted + "..." : quoted;
    }
    return Shorten(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::string BoundedJson::Shorten(std::string_view text, size_t maxLength) {
    if (text.size() <= maxLength) {
        return std::string(text);
    }
    return std::string(text.substr(0, maxLength)) + "...";
}

}  // namespace engine
