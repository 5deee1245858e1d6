// Reads a JSON file and writes it to standard output in one of our layouts:
//   json_roundtrip draft|ascii FILE
// Used by the tests that compare our writers with Python's json module.
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "utils/fs_util.h"

#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "draft") != 0 && std::strcmp(argv[1], "ascii") != 0)) {
        std::cerr << "usage: json_roundtrip draft|ascii FILE\n";
        return 2;
    }
    try {
        const auto layout = std::strcmp(argv[1], "ascii") == 0 ? splicora::json::Layout::Ascii
                                                               : splicora::json::Layout::Draft;
        const splicora::json::Value v = splicora::json::parse(splicora::read_file(argv[2]));
        const std::string text = splicora::json::to_text(v, layout);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
