/*
 * Splits text with colour tags into runs of one colour each. SetText and SetColor both go through
 * Reparse, which rebuilds the runs and the plain text together, so the two stay in step with the
 * source string.
 */
#include "engine/ui/Text.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

constexpr std::string_view OPEN_TAG = "<color=";
constexpr std::string_view CLOSE_TAG = "</color>";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // The cast matters because std::tolower is undefined for negative char values, which UTF-8
    // bytes can be.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f') {
        return lower - 'a' + 10;
    }
    return -1;
}

bool TryParseHex(std::string_view hex, Color& color) {
    if (hex.size() != 6 && hex.size() != 8) {
        return false;
    }
    // Alpha starts at 1 and stays there for six digits: FF8000 gives 1, 128/255 (about 0.502), 0
    // and 1. The output is written only after every digit has parsed.
    std::array<float, 4> channels{1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace

bool Text::TryParseColor(std::string_view text, engine::Color& color) {
    // The value may be quoted, as in <color="green"> or <color='white'>.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    if (!text.empty() && text.front() == '#') {
        return TryParseHex(text.substr(1), color);
    }
    static constexpr std::pair<std::string_view, engine::Color> NAMED[] = {
        {"white", {1.0f, 1.0f, 1.0f}},   {"black", {0.0f, 0.0f, 0.0f}}, {"red", {1.0f, 0.0f, 0.0f}},
        {"green", {0.0f, 1.0f, 0.0f}},   {"blue", {0.0f, 0.0f, 1.0f}},  {"yellow", {1.0f, 0.92f, 0.016f}},
        {"orange", {1.0f, 0.65f, 0.0f}}, {"grey", {0.5f, 0.5f, 0.5f}},
    };
    // Names must match exactly, in lower case; on failure the caller's colour is left untouched.
    for (const auto& [name, value] : NAMED) {
        if (text == name) {
            color = value;
            return true;
        }
    }
    return false;
}

std::vector<TextRun> Text::ParseRichText(std::string_view text, const engine::Color& baseColor) {
    std::vector<TextRun> runs;
    // The top of the stack is the colour in force, and the base colour at the bottom is never
    // popped. With a white base, "a<color=red>b</color>c" yields a white, a red and a white run.
    std::vector<engine::Color> stack{baseColor};
    std::string current;
    auto flush = [&] {
        if (current.empty()) {
            return;
        }
        // Neighbouring runs of equal colour are merged, so a tag that repeats the current colour
        // doesn't split the text.
        if (!runs.empty() && runs.back().Color == stack.back()) {
            runs.back().Text += current;
        } else {
            runs.push_back({std::move(current), stack.back()});
        }
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(OPEN_TAG)) {
            const size_t end = rest.find('>');
            engine::Color color;
            if (end != std::string_view::npos &&
                TryParseColor(rest.substr(OPEN_TAG.size(), end - OPEN_TAG.size()), color)) {
                // Text gathered so far belongs to the old colour, so it must be flushed before the
                // stack changes.
                flush();
                stack.push_back(color);
                i += end + 1;
                continue;
            }
        } else if (rest.starts_with(CLOSE_TAG) && stack.size() > 1) {
            flush();
            stack.pop_back();
            i += CLOSE_TAG.size();
            continue;
        }
        // Unclosed tags, unknown colours and stray closing tags end up here and stay visible as
        // literal text. Copying byte by byte keeps UTF-8 sequences intact, since a tag starts with
        // an ASCII character.
        current += text[i];
        ++i;
    }
    flush();
    return runs;
}

void Text::SetText(std::string text) {
    if (text == _text) {
        return;
    }
    _text = std::move(text);
    Reparse();
}

void Text::SetColor(const engine::Color& color) {
    if (color == _color) {
        return;
    }
    // The base colour is stored in the runs, so changing it means parsing again.
    _color = color;
    Reparse();
}

void Text::Reparse() {
    _runs = ParseRichText(_text, _color);
    _plain.clear();
    for (const TextRun& run : _runs) {
        _plain += run.Text;
    }
}

}  // namespace engine
