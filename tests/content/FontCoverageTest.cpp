// The small fonts the game opens first (scripts/make-fonts) against every text the game shows
// from its own files: a letter they lack would be drawn with the full font natively but as an
// empty box in the page until the full fonts arrive after its first frame.

#include <gtest/gtest.h>

#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace qd {
namespace {

namespace fs = std::filesystem;

// Opened in binary so the bytes reach the decoder unchanged. A file that cannot be opened gives an
// empty string, not an error; for a JSON file the parse then throws.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/// Every code point of `text` (UTF-8), with where it was met.
void AddLetters(const std::string& text, const std::string& where, std::map<char32_t, std::string>& letters) {
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow, tested from the longest form
        // down, and each of those adds six bits. For ğ, bytes C4 9F: C4 gives one extra byte and
        // 0xC4 & 0x1F = 4, then (4 << 6) | 0x1F = 0x11F.
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t code = extra == 3 ? lead & 0x07u : extra == 2 ? lead & 0x0Fu : extra == 1 ? lead & 0x1Fu : lead;
        ++i;
        // The size check ends a sequence cut off by the end of the text instead of reading past
        // it.
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) code = (code << 6) | (text[i] & 0x3F);
        // Control characters such as line ends need no glyph. try_emplace keeps the first place a
        // letter was met, so a failure names one source for each letter.
        if (code >= 0x20 && code != 0x7F) letters.try_emplace(code, where);
    }
}

// Walks arrays and objects down to their strings. Iterating an object gives its values, so keys
// are not collected; numbers, booleans and null add nothing.
void AddJsonTexts(const nlohmann::json& value, const std::string& where, std::map<char32_t, std::string>& letters) {
    if (value.is_string()) AddLetters(value.get<std::string>(), where, letters);
    if (value.is_structured()) {
        for (const auto& item : value) AddJsonTexts(item, where, letters);
    }
}

/// The letters of the word and quiz tables, the scenes and templates, and the game's sources
/// (the texts the code writes itself).
std::map<char32_t, std::string> GameLetters() {
    std::map<char32_t, std::string> letters;
    const fs::path assets = QD_TEST_ASSETS;
    for (const char* folder : {"Words", "scenes", "templates"}) {
        // directory_iterator throws when the folder does not exist, so a renamed folder fails the
        // test instead of shrinking the set of letters.
        for (const auto& entry : fs::directory_iterator(assets / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::string where = folder + ("/" + entry.path().filename().string());
            AddJsonTexts(nlohmann::json::parse(ReadWhole(entry.path())), where, letters);
        }
    }
    for (const auto& entry : fs::directory_iterator(assets / "Data")) {
        AddLetters(ReadWhole(entry.path()), "Data/" + entry.path().filename().string(), letters);
    }
    for (const auto& entry : fs::recursive_directory_iterator(assets.parent_path() / "src")) {
        const fs::path& path = entry.path();
        // Sources are read whole, comments included, so a letter used only in a comment must be in
        // the small fonts too.
        if (path.extension() == ".cpp" || path.extension() == ".h") AddLetters(ReadWhole(path), path.string(), letters);
    }
    return letters;
}

class FontCoverageTest : public testing::Test {
protected:
    // A failed assertion here skips the test body, so no font is opened without the library.
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    void TearDown() override { TTF_Quit(); }
};

TEST_F(FontCoverageTest, TheSmallFontsHaveEveryLetterOfTheGamesTexts) {
    const std::map<char32_t, std::string> letters = GameLetters();
    // Printable ASCII, 0x20 to 0x7E, is 95 characters, so passing takes at least one letter beyond
    // it.
    ASSERT_GT(letters.size(), 95u) << "the tables were not found";
    EXPECT_TRUE(letters.contains(U'ğ') && letters.contains(U'İ')) << "the Turkish tables were not read";
    for (const char* name : {"DejaVuSans", "DejaVuSans-Bold"}) {
        std::string path = std::string(QD_TEST_ASSETS) + "/fonts/" + name + ".ttf";
        TTF_Font* font = TTF_OpenFont(path.c_str(), 20);
        ASSERT_TRUE(font) << path << ": " << TTF_GetError();
        // Gathered over the whole font, so one run lists all that must be added to it.
        std::string missing;
        for (const auto& [code, where] : letters) {
            if (!TTF_GlyphIsProvided32(font, code)) missing += "\n  U+" + std::to_string(code) + " in " + where;
        }
        EXPECT_TRUE(missing.empty()) << name << " lacks (run scripts/make-fonts):" << missing;
        TTF_CloseFont(font);
    }
}

TEST_F(FontCoverageTest, TheSmallFontsDrawExactlyAsTheFullOnes) {
    // Hinting, widths and kerning kept: a text drawn with either font has the same pixels.
    std::string sample = "Doğru! İstanbul'da şu çiçekler ÖÜ ığ “quotes” — 42 × 3 = 126 ★ ♥ ✕ AV To Wa";
    for (const char* name : {"DejaVuSans", "DejaVuSans-Bold"}) {
        std::string small = std::string(QD_TEST_ASSETS) + "/fonts/" + name + ".ttf";
        std::string full = std::string(QD_TEST_ASSETS) + "/fonts/full/" + name + ".ttf";
        for (int size : {13, 40}) {
            TTF_Font* a = TTF_OpenFont(small.c_str(), size);
            TTF_Font* b = TTF_OpenFont(full.c_str(), size);
            ASSERT_TRUE(a && b) << TTF_GetError();
            EXPECT_EQ(TTF_FontHeight(a), TTF_FontHeight(b));
            EXPECT_EQ(TTF_FontAscent(a), TTF_FontAscent(b));
            SDL_Surface* sa = TTF_RenderUTF8_Blended(a, sample.c_str(), SDL_Color{255, 255, 255, 255});
            SDL_Surface* sb = TTF_RenderUTF8_Blended(b, sample.c_str(), SDL_Color{255, 255, 255, 255});
            ASSERT_TRUE(sa && sb) << TTF_GetError();
            // Sizes must match before the pixels are compared: the loop below takes its bounds
            // from the first surface alone.
            ASSERT_EQ(sa->w, sb->w) << name << " at " << size;
            ASSERT_EQ(sa->h, sb->h);
            bool same = true;
            for (int y = 0; y < sa->h && same; ++y) {
                // Rows are found by each surface's own pitch, which may be wider than the pixels.
                // Blended text is 32 bits a pixel, so w * 4 bytes are compared and any padding is
                // left out.
                const auto* ra = static_cast<const std::uint8_t*>(sa->pixels) + y * sa->pitch;
                const auto* rb = static_cast<const std::uint8_t*>(sb->pixels) + y * sb->pitch;
                same = std::equal(ra, ra + sa->w * 4, rb);
            }
            EXPECT_TRUE(same) << name << " at " << size << " draws other pixels";
            SDL_FreeSurface(sa);
            SDL_FreeSurface(sb);
            TTF_CloseFont(a);
            TTF_CloseFont(b);
        }
    }
}

}  // namespace
}  // namespace qd
