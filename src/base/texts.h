// The texts a user reads, in the language the user chose: Vietnamese (the
// default) or English.
//
// The Vietnamese text is its own id. Where a text is shown, it goes through
// tr(): in Vietnamese it comes back as it is; in English it is looked up in
// the English table (texts_en.cpp), a list of {Vietnamese, English} pairs.
// A text the table does not hold comes back in Vietnamese (the test
// `Texts.EveryVietnameseLiteralHasEnglish` keeps that from happening).
//
// Lines built from pieces are translated piece by piece where English keeps
// the order; where it does not, the text is one piece with named blanks
// ("{name}", "{count}") filled by fill().
//
// The language is chosen once at start (config.json's "language", the
// command line's --lang) and is the same for every thread.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace splicora {

enum class Language { Vietnamese, English };

Language language();
void set_language(Language language);

// "vi" and "en" set `out`; anything else gives false.
bool parse_language(std::string_view code, Language& out);
const char* language_code(Language language);

// `vietnamese` in the chosen language. The pointer stays valid for the
// life of the program when `vietnamese` does.
const char* tr(const char* vietnamese);
// The same in `language`, whichever is chosen (what is kept by key and
// shown in either language).
const char* tr_in(Language language, const char* vietnamese);

// `count` followed by the piece that names what it counts (" đoạn clip."),
// in the chosen language. Vietnamese nouns have one form; in English a count
// of one takes the piece's singular (english_singulars()), any other count
// the English table's plural.
std::string tr_count(long long count, const char* vietnamese);

// `text` with each "{key}" of `values` replaced by its value, in one pass
// (a value is not searched again); other braces stay as they are.
std::string fill(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// The English table, for its tests: every pair, in the order written.
struct TextPair {
    const char* vietnamese;
    const char* english;
};
struct TextTable {
    const TextPair* pairs;
    std::size_t size;
};
TextTable english_texts();
// The English singulars of the pieces tr_count() is given, keyed by the
// same Vietnamese.
TextTable english_singulars();

// Sets the language for the life of the object and gives the one before
// back at the end (the command line run in process, the tests).
class LanguageScope {
public:
    explicit LanguageScope(Language language) : previous_(splicora::language()) { set_language(language); }
    ~LanguageScope() { set_language(previous_); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    Language previous_;
};

}  // namespace splicora
