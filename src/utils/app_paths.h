// Where Splicora keeps its own files: config.json, user_libraries.json and
// (later) its backups. The program keeps them in the current working
// directory; the command line and the tests may point elsewhere.
#pragma once

#include <string>

namespace splicora::app_paths {

// The data folder; "" means the current working directory.
std::string data_dir();
void set_data_dir(std::string folder);

// A file in the data folder: data_file("config.json").
std::string data_file(const std::string& name);

}  // namespace splicora::app_paths
