/*
 * Keeps the chosen language in one atomic shared by all threads. Translation is a binary search
 * over a copy of the English table sorted by its Vietnamese, built on first use. tr_count looks
 * for a count of one in the singulars table by linear search, and fill replaces named blanks in a
 * single left-to-right scan.
 */
#include "base/texts.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace splicora {

namespace {

// Relaxed order is enough because the language is a lone value and no other data is published with
// it.
std::atomic<Language> g_language{Language::Vietnamese};

// The English table sorted by its Vietnamese, made once.
const std::vector<TextPair>& sorted_english() {
    static const std::vector<TextPair> sorted = [] {
        const TextTable table = english_texts();
        std::vector<TextPair> pairs(table.pairs, table.pairs + table.size);
        // The stable sort keeps the first-written pair first when a Vietnamese key appears twice,
        // and lower_bound then finds that pair.
        std::stable_sort(pairs.begin(), pairs.end(), [](const TextPair& a, const TextPair& b) {
            return std::strcmp(a.vietnamese, b.vietnamese) < 0;
        });
        return pairs;
    }();
    return sorted;
}

}  // namespace

Language language() { return g_language.load(std::memory_order_relaxed); }

void set_language(Language language) { g_language.store(language, std::memory_order_relaxed); }

bool parse_language(std::string_view code, Language& out) {
    if (code == "vi") {
        out = Language::Vietnamese;
        return true;
    }
    if (code == "en") {
        out = Language::English;
        return true;
    }
    return false;
}

const char* language_code(Language language) { return language == Language::English ? "en" : "vi"; }

const char* tr(const char* vietnamese) { return tr_in(language(), vietnamese); }

const char* tr_in(Language language, const char* vietnamese) {
    // Vietnamese and null come back as the very pointer given, which is why the result lives as
    // long as the caller's string.
    if (language != Language::English || vietnamese == nullptr) return vietnamese;
    const std::vector<TextPair>& pairs = sorted_english();
    auto it = std::lower_bound(pairs.begin(), pairs.end(), vietnamese, [](const TextPair& pair, const char* key) {
        return std::strcmp(pair.vietnamese, key) < 0;
    });
    if (it != pairs.end() && std::strcmp(it->vietnamese, vietnamese) == 0) return it->english;
    return vietnamese;
}

std::string tr_count(long long count, const char* vietnamese) {
    std::string out = std::to_string(count);
    // Only English with a count of exactly 1 looks for a singular; a piece with no singular falls
    // through to tr's plural.
    if (language() == Language::English && count == 1) {
        const TextTable singulars = english_singulars();
        for (std::size_t i = 0; i < singulars.size; ++i) {
            if (std::strcmp(singulars.pairs[i].vietnamese, vietnamese) == 0) return out + singulars.pairs[i].english;
        }
    }
    return out + tr(vietnamese);
}

std::string fill(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    // For example, fill("{a} and {b}", {{"a", "x"}}) gives "x and {b}". An unknown key is copied
    // with its braces, and a '{' with no '}' after it stops the loop so that the rest is copied as
    // it is.
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        // When no '{' is left, close stays npos and the loop ends on the next line.
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view key = text.substr(open + 1, close - open - 1);
        const auto* value = std::find_if(values.begin(), values.end(), [&](const auto& pair) { return pair.first == key; });
        out.append(text.substr(at, open - at));
        if (value != values.end()) {
            out.append(value->second);
        } else {
            out.append(text.substr(open, close - open + 1));
        }
        at = close + 1;
    }
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

}  // namespace splicora
