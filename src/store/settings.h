// The settings file config.json: the CapCut projects folder and the export
// folder, kept in the data folder (platform/data_folder.h), written in the ASCII layout
// (every character outside printable ASCII as \uXXXX):
//
//   {
//       "capcut_path": "C:\\D\u1ef1 \u00e1n",
//       "export_path": "",
//       "language": "en"
//   }
//
// "language" is there only once the user chose one (the window's menu).
#pragma once

#include "base/log.h"
#include "base/texts.h"
#include "json/value.h"

#include <string>

namespace splicora {

inline constexpr const char* kConfigFile = "config.json";

// Replaces the whole file with the two paths and the language the file
// holds, if any (temporary file moved over the old one). An IoError when it
// cannot be written.
void save_config(const std::string& capcut_path, const std::string& export_path);

// Sets "language" to "vi" or "en", keeping the rest of the file (all of it
// gone when the file cannot be read). An IoError when it cannot be written.
void save_language(Language language);

// The file's top-level object as read, further members included; an empty
// object when there is no file. A file that cannot be read, is not JSON or
// is not an object also gives an empty object, with one "[SYSTEM] ..." line
// on `log`; it is left as it is until the user saves.
json::Value load_config(const Log& log);

// What the path fields start with: capcut_path when it is there as text
// (even empty), else CapCut's default projects folder; export_path when it
// is there as text, else "".
std::string configured_capcut_path(const json::Value& settings);
std::string configured_export_path(const json::Value& settings);

// The language of "language": English for "en"; Vietnamese when it is
// absent or "vi", and for any other value, which is named in one
// "[SYSTEM] ..." line on `log`.
Language configured_language(const json::Value& settings, const Log& log);

}  // namespace splicora
