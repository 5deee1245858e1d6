#include "base/texts.h"
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace splicora {
namespace {

namespace fs = std::filesystem;

// A Vietnamese letter: U+00C0 to U+1EF9 but the signs × and ÷, which the
// timeline's speed marks use in both languages.
bool is_vietnamese_letter(char32_t cp) { return cp >= 0xC0 && cp <= 0x1EF9 && cp != 0xD7 && cp != 0xF7; }

bool has_vietnamese(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = utf8::decode(text, at);
        if (!decoded) return false;
        if (is_vietnamese_letter(decoded->code_point)) return true;
        at += decoded->length;
    }
    return false;
}

std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One string literal of the source, adjacent pieces joined, escapes read.
struct Literal {
    std::string file;  // relative to the source folder, with '/'
    int line;
    std::string text;
};

std::string unescape(std::string_view body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const char next = body[++i];
        switch (next) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '"': out += '"'; break;
            case '\'': out += '\''; break;
            case '\\': out += '\\'; break;
            default: out += '\\'; out += next; break;
        }
    }
    return out;
}

// Whether the quote at `i` opens a wide character literal (L'\r', u'x',
// U'x'), which a digit separator (1'000) is not.
bool wide_prefix(const std::string& src, std::size_t i) {
    if (i == 0 || (src[i - 1] != 'L' && src[i - 1] != 'u' && src[i - 1] != 'U')) return false;
    return i < 2 || !(std::isalnum(static_cast<unsigned char>(src[i - 2])) || src[i - 2] == '_');
}

// The string literals of a C++ file, outside comments and character
// literals; "a" "b" is one literal "ab".
std::vector<Literal> literals_of(const std::string& file, const std::string& src) {
    std::vector<Literal> found;
    std::size_t i = 0;
    std::size_t last_end = std::string::npos;  // where the previous literal ended
    const auto line_at = [&](std::size_t at) { return 1 + static_cast<int>(std::count(src.begin(), src.begin() + at, '\n')); };
    while (i < src.size()) {
        const char c = src[i];
        if (src.compare(i, 2, "//") == 0) {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
            last_end = std::string::npos;
        } else if (src.compare(i, 2, "/*") == 0) {
            const std::size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? src.size() : end + 2;
            last_end = std::string::npos;
        } else if (c == '\'' && (!(i > 0 && std::isalnum(static_cast<unsigned char>(src[i - 1]))) || wide_prefix(src, i))) {
            std::size_t j = i + 1;
            while (j < src.size() && src[j] != '\'') j += src[j] == '\\' ? 2 : 1;
            i = j + 1;
            last_end = std::string::npos;
        } else if (c == '"') {
            std::string text;
            std::size_t j = i + 1;
            if (i > 0 && src[i - 1] == 'R') {
                const std::size_t paren = src.find('(', i);
                const std::string close = ")" + src.substr(i + 1, paren - i - 1) + "\"";
                const std::size_t end = src.find(close, paren);
                text = src.substr(paren + 1, end - paren - 1);
                j = end + close.size() - 1;
            } else {
                while (j < src.size() && src[j] != '"') j += src[j] == '\\' ? 2 : 1;
                text = unescape(std::string_view(src).substr(i + 1, j - i - 1));
            }
            const bool joins = last_end != std::string::npos &&
                               src.find_first_not_of(" \t\r\n", last_end) == i;
            if (joins) {
                found.back().text += text;
            } else {
                found.push_back({file, line_at(i), text});
            }
            i = j + 1;
            last_end = i;
        } else {
            if (!std::isspace(static_cast<unsigned char>(c))) last_end = std::string::npos;
            ++i;
        }
    }
    return found;
}

// The table itself, which writes every Vietnamese text once more.
constexpr const char* kEnglishTable = "src/base/texts_en.cpp";

std::vector<Literal> source_literals() {
    std::vector<Literal> all;
    const fs::path root = fs::path(SPLICORA_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string file = fs::relative(entry.path(), SPLICORA_SOURCE_DIR).generic_string();
        if (file == kEnglishTable) continue;
        for (Literal& literal : literals_of(file, read_whole(entry.path()))) all.push_back(std::move(literal));
    }
    return all;
}

// The window's own texts go through Qt's translation (translations/).
constexpr const char* kWindowTexts = "src/gui/texts.h";

// Vietnamese in the source that no user reads as a text of ours.
const std::set<std::pair<std::string, std::string>>& not_shown() {
    static const std::set<std::pair<std::string, std::string>> list = [] {
        std::set<std::pair<std::string, std::string>> l;
        // The sync box's words that select a mode, as the user may type them.
        l.insert({"src/operations/length_sync.cpp", "Cắt"});
        l.insert({"src/operations/length_sync.cpp", "Tăng tốc"});
        // The command line's help (English) naming those words.
        l.insert({"src/batches/captions_sync_tab.cpp",
                  "MODE  cut, speed-up, loop-audio or loop-video (cut); a text of the sync box with Cắt, Tăng tốc, "
                  "Trim, Speed up, Loop Audio or Loop Video in it is read as the box reads it"});
        // The log pane's colours: the heads of error lines in both languages.
        l.insert({"src/gui/widgets/log_pane.cpp", "Lỗi"});
        l.insert({"src/gui/widgets/log_pane.cpp", "LỖI"});
        l.insert({"src/gui/widgets/log_pane.cpp", "[LỖI]"});
        // The picture program's captions for the documentation (tools/).
        l.insert({"src/gui/tools/screenshots.cpp", "{\"draft_name\": \"Dự án hỏng\"}"});
        return l;
    }();
    return list;
}

// The window's texts that read the same in both languages: the language
// menu and its restart question, so that either language finds the way back.
bool is_bilingual(const Literal& literal) {
    static const std::set<std::string> same = {"Ngôn ngữ / Language", "Tiếng Việt", "Khởi động lại ngay / Restart now",
                                               "Để sau / Later"};
    return literal.file == kWindowTexts &&
           (same.count(literal.text) || literal.text.find("Restart Splicora now?") != std::string::npos);
}

// The font check of the window: every letter of the alphabet, not a text.
bool is_font_sample(const Literal& literal) {
    return literal.file == "src/gui/style.cpp" && literal.text.rfind("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0) == 0;
}

std::map<std::string, std::string> english_map() {
    std::map<std::string, std::string> map;
    const TextTable table = english_texts();
    for (std::size_t i = 0; i < table.size; ++i) map.emplace(table.pairs[i].vietnamese, table.pairs[i].english);
    return map;
}

std::vector<std::string> placeholders(std::string_view text) {
    std::vector<std::string> names;
    for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
        const std::size_t close = text.find('}', at);
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(at + 1, close - at - 1);
        if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; })) {
            names.emplace_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The run of marks a text starts with (blanks, emoji, "--- ", "-> ", "[")
// up to its first letter, digit or blank to fill.
std::string leading_marks(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto decoded = utf8::decode(text, at);
        if (!decoded) break;
        const char32_t cp = decoded->code_point;
        if ((cp < 0x80 && (std::isalnum(static_cast<int>(cp)) || cp == '{' || cp == '%')) || is_vietnamese_letter(cp)) break;
        at += decoded->length;
    }
    return std::string(text.substr(0, at));
}

std::string trailing_blanks(std::string_view text) {
    const std::size_t last = text.find_last_not_of(" \n");
    return std::string(last == std::string_view::npos ? text : text.substr(last + 1));
}

// Every pair of the English table can stand in for its Vietnamese: it is
// English, it has the same blanks to fill, and a piece of a line keeps the
// marks it starts with and the spaces or line break it ends with, so that
// the pieces still join into one line.
TEST(Texts, EnglishTableFitsItsVietnamese) {
    const TextTable table = english_texts();
    ASSERT_GT(table.size, 0u);
    std::set<std::string> keys;
    for (std::size_t i = 0; i < table.size; ++i) {
        const std::string vi = table.pairs[i].vietnamese;
        const std::string en = table.pairs[i].english;
        SCOPED_TRACE("\"" + vi + "\" -> \"" + en + "\"");
        EXPECT_TRUE(keys.insert(vi).second) << "listed twice";
        EXPECT_FALSE(en.empty());
        EXPECT_FALSE(has_vietnamese(en)) << "the English has Vietnamese letters";
        EXPECT_EQ(placeholders(vi), placeholders(en));
        EXPECT_EQ(leading_marks(vi), leading_marks(en));
        EXPECT_EQ(trailing_blanks(vi), trailing_blanks(en));
    }
}

// Every Vietnamese string literal of the source has its English: in the
// English table, or for the window's own texts in the Qt translation; the
// few that no user reads as a text are listed above. And every pair of the
// table is still written somewhere in the source.
TEST(Texts, EveryVietnameseLiteralHasEnglish) {
    const std::map<std::string, std::string> english = english_map();
    std::set<std::string> written;
    std::vector<std::string> missing;
    std::size_t vietnamese = 0;
    for (const Literal& literal : source_literals()) {
        written.insert(literal.text);
        if (!has_vietnamese(literal.text) || literal.file == kWindowTexts) continue;
        ++vietnamese;
        if (english.count(literal.text) || not_shown().count({literal.file, literal.text}) || is_font_sample(literal)) continue;
        missing.push_back(literal.file + ":" + std::to_string(literal.line) + ": \"" + literal.text + "\"");
    }
    // The scan reads the source it is meant to read.
    EXPECT_GT(vietnamese, 300u);
    EXPECT_TRUE(missing.empty()) << "no English for:\n" << [&] {
        std::string all;
        for (const std::string& m : missing) all += "  " + m + "\n";
        return all;
    }();
    for (const auto& [vi, en] : english) {
        EXPECT_TRUE(written.count(vi)) << "the table's \"" << vi << "\" is no longer in the source";
    }
}

// The reader of literals itself: comments, character literals, joined
// pieces, escapes.
TEST(Texts, LiteralScanReadsTheSourceAsTheCompilerDoes) {
    const std::string src =
        "// \"Bỏ qua\" in a comment\n"
        "/* \"Lỗi\" */ const char c = '\"'; int n = 1'000;\n"
        "log(tr(\"Đang \" \"xử lý\\n\"), \"a\\\"b\");\n"
        "f(\"x\", /* between */ \"y\");\n";
    const std::vector<Literal> found = literals_of("f.cpp", src);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].text, "Đang xử lý\n");
    EXPECT_EQ(found[0].line, 3);
    EXPECT_EQ(found[1].text, "a\"b");
    EXPECT_EQ(found[2].text, "x");
    EXPECT_EQ(found[3].text, "y");
}

std::string xml_text(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, ch] : entities) {
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::strlen(entity), ch);
        }
    }
    return text;
}

// The window's texts: every message of the English .ts is translated, and
// every Vietnamese text of src/gui/texts.h is one of its messages.
TEST(Texts, WindowTranslationIsComplete) {
    const std::string ts = read_whole(fs::path(SPLICORA_SOURCE_DIR) / "translations" / "splicora_en.ts");
    ASSERT_FALSE(ts.empty());
    std::set<std::string> translated;
    std::size_t messages = 0;
    for (std::size_t at = ts.find("<message"); at != std::string::npos; at = ts.find("<message", at + 1)) {
        const std::size_t end = ts.find("</message>", at);
        ASSERT_NE(end, std::string::npos);
        const std::string message = ts.substr(at, end - at);
        const std::size_t s = message.find("<source>") + 8;
        const std::string source = xml_text(message.substr(s, message.find("</source>") - s));
        const std::size_t t = message.find("<translation");
        ASSERT_NE(t, std::string::npos) << source;
        const std::size_t open_end = message.find('>', t);
        const std::string attributes = message.substr(t, open_end - t);
        const std::string translation = message.substr(open_end + 1, message.find("</translation>") - open_end - 1);
        ++messages;
        EXPECT_EQ(attributes.find("type="), std::string::npos) << "not finished: " << source;
        // A text that counts has English's two forms, one and more than one.
        std::vector<std::string> forms;
        if (message.find("numerus=\"yes\"") != std::string::npos) {
            for (std::size_t f = translation.find("<numerusform>"); f != std::string::npos;
                 f = translation.find("<numerusform>", f + 1)) {
                const std::size_t from = f + 13;
                forms.push_back(translation.substr(from, translation.find("</numerusform>", from) - from));
            }
            EXPECT_EQ(forms.size(), 2u) << source;
            if (forms.size() == 2) {
                EXPECT_NE(forms[0], forms[1]) << source;
            }
        } else {
            forms.push_back(translation);
        }
        for (const std::string& form : forms) {
            EXPECT_FALSE(form.empty()) << "not translated: " << source;
            EXPECT_FALSE(has_vietnamese(xml_text(form))) << source;
            EXPECT_EQ(placeholders(source), placeholders(xml_text(form))) << source;
        }
        translated.insert(source);
    }
    EXPECT_GT(messages, 100u);
    const std::string texts = read_whole(fs::path(SPLICORA_SOURCE_DIR) / kWindowTexts);
    for (const Literal& literal : literals_of(kWindowTexts, texts)) {
        if (has_vietnamese(literal.text) && !is_bilingual(literal)) {
            EXPECT_TRUE(translated.count(literal.text)) << "not in the .ts: " << literal.text;
        }
    }
}

// Every singular stands in for a plural of the English table, as that
// plural does for its Vietnamese; and every piece the source counts with
// tr_count() has its singular, so that English never says "1 clips".
TEST(Texts, EveryCountedPieceHasItsSingular) {
    const std::map<std::string, std::string> english = english_map();
    const TextTable singulars = english_singulars();
    std::map<std::string, std::string> singular;
    for (std::size_t i = 0; i < singulars.size; ++i) {
        const std::string vi = singulars.pairs[i].vietnamese;
        const std::string one = singulars.pairs[i].english;
        SCOPED_TRACE("\"" + vi + "\" -> \"" + one + "\"");
        EXPECT_TRUE(singular.emplace(vi, one).second) << "listed twice";
        ASSERT_TRUE(english.count(vi)) << "no plural in the English table";
        const std::string& many = english.at(vi);
        EXPECT_NE(one, many);
        EXPECT_FALSE(has_vietnamese(one));
        EXPECT_EQ(leading_marks(one), leading_marks(many));
        EXPECT_EQ(trailing_blanks(one), trailing_blanks(many));
    }

    std::size_t counted = 0;
    const fs::path root = fs::path(SPLICORA_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        const std::string file = fs::relative(entry.path(), SPLICORA_SOURCE_DIR).generic_string();
        const std::string src = read_whole(entry.path());
        for (std::size_t at = src.find("tr_count("); at != std::string::npos; at = src.find("tr_count(", at + 1)) {
            if (file == "src/base/texts.cpp" || file == kEnglishTable) continue;
            // The call's arguments, to its closing parenthesis (none inside the piece counts).
            std::size_t close = at + 9;
            for (int depth = 1; close < src.size() && depth > 0; ++close) {
                if (src[close] == '"') close = src.find('"', close + 1);
                else if (src[close] == '(') ++depth;
                else if (src[close] == ')') --depth;
            }
            const std::vector<Literal> pieces = literals_of(file, src.substr(at, close - at));
            if (pieces.empty()) continue;  // a piece handed on (add_change's nouns)
            ASSERT_EQ(pieces.size(), 1u) << file << ": " << src.substr(at, close - at);
            ++counted;
            EXPECT_TRUE(singular.count(pieces[0].text)) << file << ": no singular for \"" << pieces[0].text << "\"";
        }
    }
    EXPECT_GT(counted, 30u);  // the scan finds the calls it is meant to find
}

TEST(Texts, CountChoosesTheForm) {
    struct Case {
        long long count;
        const char* piece;
        const char* vietnamese;
        const char* english;
    };
    const Case cases[] = {
        {1, " đoạn clip.", "1 đoạn clip.", "1 clip."},
        {2, " đoạn clip.", "2 đoạn clip.", "2 clips."},
        {0, " đoạn clip.", "0 đoạn clip.", "0 clips."},
        {1, " chuyển cảnh", "1 chuyển cảnh", "1 transition"},
        {-1, " chuyển cảnh", "-1 chuyển cảnh", "-1 transitions"},
        {1, "not in the table", "1not in the table", "1not in the table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece + std::string(" × ") + std::to_string(c.count));
        EXPECT_EQ(tr_count(c.count, c.piece), c.vietnamese);
        LanguageScope english(Language::English);
        EXPECT_EQ(tr_count(c.count, c.piece), c.english);
    }
}

// tr() in each language, and the blanks filled by fill().
TEST(Texts, LanguageChoosesTheText) {
    const char* vietnamese = "   ✅ Thành công!";
    {
        LanguageScope english(Language::English);
        EXPECT_STREQ(tr(vietnamese), "   ✅ Done!");
        EXPECT_STREQ(tr("not in the table"), "not in the table");
        EXPECT_EQ(tr(nullptr), nullptr);
    }
    EXPECT_EQ(language(), Language::Vietnamese);
    EXPECT_EQ(tr(vietnamese), vietnamese);

    Language parsed = Language::Vietnamese;
    EXPECT_TRUE(parse_language("en", parsed));
    EXPECT_EQ(parsed, Language::English);
    EXPECT_TRUE(parse_language("vi", parsed));
    EXPECT_EQ(parsed, Language::Vietnamese);
    for (const char* bad : {"", "EN", "en-US", "fr", "vi "}) EXPECT_FALSE(parse_language(bad, parsed)) << bad;

    EXPECT_EQ(fill("{a} and {b}, {a}", {{"a", "x"}, {"b", "{a}"}}), "x and {a}, x");
    EXPECT_EQ(fill("{unknown} {", {{"a", "x"}}), "{unknown} {");
}

}  // namespace
}  // namespace splicora
