// The draft store: finds, reads and writes the timeline document of one
// CapCut project folder.
//
//   <project>/draft_content.json                      used normally
//   <project>/Timelines/<first folder>/draft_content.json   used when present
//
// Saving first keeps the bytes it replaces in the current backup batch
// (core/backups.h), then writes the document whole (to a temporary file
// moved over the old one), deletes CapCut's cached side files next to it,
// and renames the project folder to "<name>_sync" and back, which makes a
// running CapCut reload the project. The pair of names is recorded in the
// rename journal (core/rename_journal.h) while the folder is away.
#pragma once

#include "json/value.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace splicora {

class DraftManager {
public:
    static constexpr const char* kDocumentName = "draft_content.json";
    static constexpr const char* kTimelinesFolder = "Timelines";
    static constexpr const char* kSideFiles[] = {"draft_content.json.bak", "template.tmp", "template-2.tmp",
                                                 "draft_settings"};
    static constexpr const char* kSyncSuffix = "_sync";
    static constexpr std::chrono::milliseconds kRenamePause{300};

    explicit DraftManager(std::string draft_folder_path);

    const std::string& root_folder() const { return root_folder_; }
    const std::string& content_path() const { return content_path_; }

    // The document, or nothing when no file exists at content_path. A file
    // that cannot be read, begins with a byte-order mark, is not UTF-8 or not
    // JSON is an error whose description names the file.
    std::optional<json::Value> read_content() const;

    struct SaveResult {
        bool renamed = false;          // both renames succeeded
        std::string stranded_folder;   // set when the folder could not be renamed back
    };
    // Keeps the backup, writes, deletes the side files, renames away and
    // back. An error while keeping the backup or writing passes on; then the
    // document is as it was and nothing else has happened.
    SaveResult save(const json::Value& data);
    // The same with the document's bytes as they are (an undo puts a kept
    // document back byte for byte).
    SaveResult save_bytes(std::string_view bytes);
    // save(data).renamed
    bool save_content(const json::Value& data) { return save(data).renamed; }

    // The pause between the two renames, for every store of the process.
    // Tests shorten it; the program keeps kRenamePause.
    static void set_rename_pause(std::chrono::milliseconds pause);
    static std::chrono::milliseconds rename_pause();

private:
    using Producer = std::function<void(const std::function<void(std::string_view)>&)>;
    SaveResult save_with(const std::string& after_digest, const Producer& produce);

    std::string root_folder_;
    std::string content_path_;
};

// Renames a folder; false when `to` already exists or the rename fails.
// Never replaces anything.
bool rename_folder(const std::string& from, const std::string& to);

}  // namespace splicora
