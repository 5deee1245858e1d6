// Where Splicora keeps its own files: config.json, user_libraries.json,
// backups/ and the rename journal. The window keeps them in its working
// directory (scripts/run starts it in the per-user folder below); the
// command line uses --data-dir, else $SPLICORA_DATA_DIR, else that same
// per-user folder, so that both see the same backups. Tests point
// elsewhere.
#pragma once

#include <string>

namespace splicora::data_folder {

// The data folder; "" means the current working directory.
std::string data_dir();
void set_data_dir(std::string folder);

// A file in the data folder: data_file("config.json").
std::string data_file(const std::string& name);

// The per-user data folder: $SPLICORA_DATA_DIR when set and not empty, else
// %LOCALAPPDATA%\Splicora on Windows, $XDG_DATA_HOME/splicora or
// ~/.local/share/splicora elsewhere. Empty when none of these variables
// is set. Nothing is created.
std::string user_data_dir();

}  // namespace splicora::data_folder
