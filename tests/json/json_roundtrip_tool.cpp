// Reads JSON files and writes each in one of our layouts:
//   json_roundtrip draft|ascii IN OUT [IN OUT ...]
// A file that cannot be read gets an OUT holding "ERROR: " and the reason.
// Used by the tests that compare our writers with Python's json module.
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"

#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0 || (std::strcmp(argv[1], "draft") != 0 && std::strcmp(argv[1], "ascii") != 0)) {
        std::cerr << "usage: json_roundtrip draft|ascii IN OUT [IN OUT ...]\n";
        return 2;
    }
    const auto layout =
        std::strcmp(argv[1], "ascii") == 0 ? splicora::json::Layout::Ascii : splicora::json::Layout::Draft;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string text;
        try {
            text = splicora::json::to_text(splicora::json::parse_file(argv[i]), layout);
        } catch (const std::exception& e) {
            text = std::string("ERROR: ") + e.what();
        }
        std::FILE* out = std::fopen(argv[i + 1], "wb");
        if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
            std::cerr << "cannot write " << argv[i + 1] << "\n";
            return 1;
        }
    }
    return 0;
}
