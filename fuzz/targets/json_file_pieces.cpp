// The file reader against the in-memory reader: the input (after its first
// byte) is written to a file and read back with parse_file in small pieces,
// the first byte choosing the piece size, so that every sequence, token and
// fault can fall across a piece boundary. Both readers must give the same
// tree, or the same error (text, line and column).
#include "fuzz/check.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace splicora;

constexpr std::size_t kPieces[] = {1, 2, 3, 4, 5, 6, 7, 8, 13, 31, 64, 4096};

// One scratch file for the whole run, removed at exit.
class ScratchFile {
public:
    ScratchFile()
        : path_((std::filesystem::temp_directory_path() /
                 ("splicora-fuzz-pieces-" + std::to_string(static_cast<long>(getpid())) + ".json"))
                    .string()) {}
    ~ScratchFile() { std::remove(path_.c_str()); }
    const std::string& write(std::string_view bytes) {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f) fuzz_fail("cannot write the scratch file", path_);
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (std::fclose(f) != 0 || !written) fuzz_fail("cannot write the scratch file", path_);
        return path_;
    }

private:
    std::string path_;
};

struct Outcome {
    std::optional<json::Value> tree;
    std::string error;  // the ParseError's text when there is no tree
    std::size_t line = 0, column = 0;
};

template <class Read>
Outcome outcome_of(Read read) {
    Outcome out;
    try {
        out.tree = read();
    } catch (const json::ParseError& e) {
        out.error = e.what();
        out.line = e.line();
        out.column = e.column();
    } catch (const std::exception& e) {
        fuzz_fail("not a ParseError", e.what());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static ScratchFile scratch;
    const std::size_t piece = kPieces[data[0] % std::size(kPieces)];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string& path = scratch.write(text);

    const Outcome memory = outcome_of([&] { return json::parse(text); });
    const Outcome file = outcome_of([&] { return json::parse_file(path, piece); });
    const std::string piece_text = "piece size " + std::to_string(piece);
    if (memory.tree && file.tree) {
        if (*memory.tree != *file.tree) {
            fuzz_fail("parse_file gives another tree than parse",
                      piece_text + ": " + json::to_text(*file.tree, json::Layout::Ascii));
        }
    } else if (memory.tree) {
        fuzz_fail("parse_file refuses what parse accepts", piece_text + ": " + file.error);
    } else if (file.tree) {
        fuzz_fail("parse_file accepts what parse refuses", piece_text + ": " + memory.error);
    } else if (memory.error != file.error || memory.line != file.line || memory.column != file.column) {
        fuzz_fail("parse_file and parse refuse differently",
                  piece_text + ": '" + file.error + "' against '" + memory.error + "'");
    }
    return 0;
}
