/*
 * Splits marked-up label text into styled runs, counts its letters, and cuts it to a number of
 * letters. All three operations go through Scan, which walks the bytes once and reports plain
 * stretches and recognised tags in order through two callbacks, so they agree on what is a tag and
 * what is text. MatchTag makes that decision, and whatever it refuses stays plain text. No state
 * is kept between calls.
 */
#include "engine/widgets/RichText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Utf8.h"

namespace qd {
namespace {

enum class TagKind { BOLD, ITALIC, COLOR, SIZE };

// The colour is filled in only for an opening COLOR tag and the size only for an opening SIZE tag;
// otherwise they keep their defaults.
struct Tag {
    TagKind kind = TagKind::BOLD;
    bool closing = false;
    std::size_t length = 0;  // bytes, '<' to '>'
    Color color;
    float size = 0.0f;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative values, which bytes of non-ASCII
        // text can be where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::optional<float> ParseSize(std::string_view v) {
    if (v.empty()) return std::nullopt;
    for (char c : v) {
        // Allowing only digits and dots rules out signs, exponents, "inf" and "nan", which a float
        // parser might otherwise accept.
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return std::nullopt;
    }
    float value = 0.0f;
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole value must be used up: "1.2.3" stops parsing after "1.2" and is refused.
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
#else
    // A standard library without from_chars for floats (the browser build's): strtof reads the
    // same digits and dots, and the game never leaves the C locale.
    const std::string digits(v);
    char* end = nullptr;
    value = std::strtof(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) return std::nullopt;
#endif
    // Zero is refused because a size of 0 in a style means the label's own size.
    if (!(value > 0.0f) || value > RichText::kMaxTagSize) return std::nullopt;
    return value;
}

/// The tag that starts `text` (which begins with '<'), or nothing when it is no tag of ours.
std::optional<Tag> MatchTag(std::string_view text) {
    std::size_t close = text.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    // For "<b>" the '>' is at 2, so the body is the single byte "b" and the length 3.
    std::string_view body = text.substr(1, close - 1);
    // A second '<' before the '>' means the first one was a plain character.
    if (body.find('<') != std::string_view::npos) return std::nullopt;
    Tag tag;
    tag.length = close + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
        // The name must fill the rest of the body, so "</color=#FF0000>" is not a closing tag.
        if (EqualsIgnoreCase(body, "b"))
            tag.kind = TagKind::BOLD;
        else if (EqualsIgnoreCase(body, "i"))
            tag.kind = TagKind::ITALIC;
        else if (EqualsIgnoreCase(body, "color"))
            tag.kind = TagKind::COLOR;
        else if (EqualsIgnoreCase(body, "size"))
            tag.kind = TagKind::SIZE;
        else
            return std::nullopt;
        return tag;
    }
    if (EqualsIgnoreCase(body, "b")) {
        tag.kind = TagKind::BOLD;
        return tag;
    }
    if (EqualsIgnoreCase(body, "i")) {
        tag.kind = TagKind::ITALIC;
        return tag;
    }
    std::size_t eq = body.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view name = body.substr(0, eq);
    std::string_view value = body.substr(eq + 1);
    if (EqualsIgnoreCase(name, "color")) {
        // A value that does not parse makes the whole tag plain text instead of falling back to
        // some colour.
        auto color = Color::FromHex(value);
        if (!color) return std::nullopt;
        tag.kind = TagKind::COLOR;
        tag.color = *color;
        return tag;
    }
    if (EqualsIgnoreCase(name, "size")) {
        auto size = ParseSize(value);
        if (!size) return std::nullopt;
        tag.kind = TagKind::SIZE;
        tag.size = *size;
        return tag;
    }
    return std::nullopt;
}

/// Calls onText(bytes) for each stretch of plain text and onTag(tag, bytes) for each tag.
template <class OnText, class OnTag>
void Scan(std::string_view text, bool rich, OnText onText, OnTag onTag) {
    if (!rich) {
        if (!text.empty()) onText(text);
        return;
    }
    // `start` marks the first byte not yet handed out. A '<' that opens no tag is just stepped
    // over and stays in its stretch: "a<b>c<d" reports "a", the tag "<b>", then "c<d". Going byte
    // by byte cannot split a letter, since '<' never occurs inside a multi-byte UTF-8 sequence.
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (auto tag = MatchTag(text.substr(i))) {
                if (i > start) onText(text.substr(start, i - start));
                onTag(*tag, text.substr(i, tag->length));
                i += tag->length;
                start = i;
                continue;
            }
        }
        ++i;
    }
    if (start < text.size()) onText(text.substr(start));
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, bool rich) {
    std::vector<TextRun> runs;
    // Bold and italic need only a depth, while colour and size need stacks to bring back the outer
    // value on closing. Each kind is tracked apart, so tags may overlap: in "<b>x<i>y</b>z</i>"
    // the z is italic only.
    int boldDepth = 0;
    int italicDepth = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    auto current = [&] {
        TextStyle s;
        s.bold = boldDepth > 0;
        s.italic = italicDepth > 0;
        s.hasColor = !colors.empty();
        // Without an open colour tag the field keeps its default, so two uncoloured styles compare
        // equal and their runs can merge.
        if (s.hasColor) s.color = colors.back();
        s.size = sizes.empty() ? 0.0f : sizes.back();
        return s;
    };
    Scan(
        text, rich,
        [&](std::string_view part) {
            TextStyle style = current();
            // Tags that change nothing do not split the text: "a<b></b>c" gives the single run
            // "ac".
            if (!runs.empty() && runs.back().style == style) {
                runs.back().text.append(part);
            } else {
                runs.push_back({std::string(part), style});
            }
        },
        [&](const Tag& tag, std::string_view) {
            // A closing tag with nothing open is still a tag: it is dropped, not shown.
            switch (tag.kind) {
                case TagKind::BOLD:
                    boldDepth = tag.closing ? (boldDepth > 0 ? boldDepth - 1 : 0) : boldDepth + 1;
                    break;
                case TagKind::ITALIC:
                    italicDepth = tag.closing ? (italicDepth > 0 ? italicDepth - 1 : 0) : italicDepth + 1;
                    break;
                case TagKind::COLOR:
                    if (!tag.closing)
                        colors.push_back(tag.color);
                    else if (!colors.empty())
                        colors.pop_back();
                    break;
                case TagKind::SIZE:
                    if (!tag.closing)
                        sizes.push_back(tag.size);
                    else if (!sizes.empty())
                        sizes.pop_back();
                    break;
            }
        });
    return runs;
}

int RichText::LetterCount(std::string_view text, bool rich) {
    int count = 0;
    Scan(
        text, rich, [&](std::string_view part) { count += static_cast<int>(utf8::CodePointCount(part)); },
        [](const Tag&, std::string_view) {});
    return count;
}

std::string RichText::Reveal(std::string_view text, int letters, bool rich) {
    std::string out;
    out.reserve(text.size());
    // A negative count would turn into a huge one in the conversion to size_t below.
    int left = letters < 0 ? 0 : letters;
    Scan(
        text, rich,
        [&](std::string_view part) {
            // The continuation bytes of the last letter kept belong to it.
            const std::size_t end = utf8::CodePointOffset(part, static_cast<std::size_t>(left));
            // Takes off what this stretch really used, so the remainder carries over to the next
            // one. With 2 letters, "<b>abc</b>d" becomes "<b>ab</b>": the first stretch uses both,
            // and "d" adds nothing.
            left -= static_cast<int>(utf8::CodePointCount(part.substr(0, end)));
            out.append(part.substr(0, end));
        },
        [&](const Tag&, std::string_view bytes) { out.append(bytes); });
    return out;
}

}  // namespace qd
