// The draft store: finds, reads and writes the timeline document of one
// CapCut project folder.
//
//   <project>/draft_content.json                            used normally
//   <project>/Timelines/project.json                        {"main_timeline_id": "B", ...}
//   <project>/Timelines/<main timeline>/draft_content.json  used when present
//
// The timeline is the folder that main_timeline_id names; without that
// member (or its folder), the first sub-folder in name order. CapCut keeps
// the project folder's own draft_content.json byte-identical to the main
// timeline's: when the two held the same bytes, a save writes both, else
// only the timeline's (top_level_state() tells which).
//
// Saving writes the document whole to a temporary file, keeps the bytes it
// replaces in the backup batch (store/backups.h), moves the new file over
// the old one, deletes CapCut's cached side files next to it, and renames
// the project folder to "<name>_sync" and back, which makes a running CapCut reload the
// project. The pair of names is recorded in the rename journal
// (store/rename_journal.h) while the folder is away.
//
// Edit exactly what was read: read_content() keeps the bytes it parsed.
// The save keeps those bytes as the backup and, right before the new
// document replaces the old, compares the file with them: when another
// program (CapCut saves a project on its own) wrote it in between, nothing
// is replaced and the save throws DocumentChanged. A save without a read
// keeps what is on disk when it starts.
#pragma once

#include "json/error.h"
#include "json/value.h"
#include "base/log.h"
#include "store/document_changed.h"
#include "store/projects.h"

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace splicora {

namespace backups {
class Batch;
}

// A document that is one line of base64 where JSON should be: what newer
// CapCut and JianYing releases write once they encrypt drafts.
class EncryptedDocument : public json::ParseError {
public:
    using json::ParseError::ParseError;
};

class DraftStore {
public:
    static constexpr const char* kDocumentName = kDocumentFileName;
    static constexpr const char* kTimelinesFolder = kTimelinesFolderName;
    static constexpr const char* kTimelinesIndex = kTimelinesIndexName;
    static constexpr const auto& kSideFiles = kSideFileNames;
    static constexpr const char* kSyncSuffix = kSyncFolderSuffix;
    static constexpr std::chrono::milliseconds kRenamePause{300};

    // Finds the document in use; says where on `log` when it is a timeline's.
    DraftStore(std::string draft_folder_path, const Log& log);

    const std::string& root_folder() const { return root_folder_; }
    const std::string& content_path() const { return content_path_; }

    // The document, or nothing when no file exists at content_path. A file
    // that cannot be read, begins with a byte-order mark, is not UTF-8 or not
    // JSON is an error whose description names the file (EncryptedDocument
    // for an encrypted draft). The bytes read are kept for the save.
    std::optional<json::Value> read_content();
    // The same without keeping the bytes beside the tree: the file is parsed
    // in pieces and the digest of its bytes is kept instead. The save then
    // keeps its backup by copying the file, and refuses (DocumentChanged)
    // when the file no longer holds those bytes, as it does after
    // read_content(). Errors are read_content()'s.
    std::optional<json::Value> read_document();
    // The document's bytes as they are, kept for the save like
    // read_content's (an undo compares and replaces bytes, never parses);
    // valid until the next read or save.
    const std::optional<std::string>& read_bytes();
    // The bytes the last read_content() or read_bytes() found, without
    // reading again (nothing before either, or when there was no file).
    const std::optional<std::string>& last_read_bytes() const { return read_bytes_; }
    // The digest (backups::digest) of the bytes the last read found, whether
    // it kept them or not; nothing before a read, or when there was no file.
    std::optional<std::string> last_read_digest() const;
    // The document as the last read_content() or read_document() found it,
    // parsed anew (the tree it gave may have been edited since): from the
    // bytes kept, or from the file, which must still hold them
    // (DocumentChanged when it does not). An error when there was no such
    // read.
    json::Value read_again() const;

    // The project folder's own draft_content.json beside a timeline's
    // document: NotTimelines when the document in use is that file itself.
    enum class TopLevel { NotTimelines, Absent, InStep, Differs };
    // As the last read found it (before a read: as it is now).
    TopLevel top_level_state() const;
    std::string top_level_path() const;

    struct SaveResult {
        bool renamed = false;          // both renames succeeded
        std::string stranded_folder;   // set when the folder could not be renamed back
        bool top_level_written = false;  // the project folder's own copy was written too
    };
    // Told once the folder is away, as its pause begins (the pause counts
    // from the rename, so the time taken here is not added to it): the
    // document is written and `data` is not looked at again, so a batch may
    // drop this one's tree and go on with its next project while this save
    // waits out its pause and renames the folder back.
    using Pausing = std::function<void()>;

    // Writes the document (serialized once: its digest is taken of the
    // bytes as they are written), keeps the backup (in `batch`; nullptr: a
    // batch of its own) from the bytes read, checks that the document is
    // still what was read, replaces it, deletes the side files, renames
    // away and back. An error while writing or keeping the backup, and
    // DocumentChanged, pass on; then the document is as it was and nothing
    // else has happened.
    SaveResult save(const json::Value& data, backups::Batch* batch = nullptr, const Pausing& pausing = {});
    // A file to write into the project folder once the side files are
    // deleted, before the folder is renamed away: an undo gives back the
    // side files the batch deleted.
    struct PutBack {
        std::string path;  // inside the project folder, "/" between parts
        std::string bytes;
    };
    // The same with the document's bytes as they are (an undo puts a kept
    // document back byte for byte), and files put back beside it. A file
    // that cannot be written is said on the store's log and left; the
    // document stays saved.
    SaveResult save_bytes(std::string_view bytes, backups::Batch* batch = nullptr, const Pausing& pausing = {},
                          std::span<const PutBack> put_back = {});
    // save(data).renamed
    bool save_content(const json::Value& data) { return save(data).renamed; }

    // The pause between the two renames, for every store of the process.
    // Tests shorten it; the program keeps kRenamePause.
    static void set_rename_pause(std::chrono::milliseconds pause);
    static std::chrono::milliseconds rename_pause();

private:
    using Producer = std::function<void(const std::function<void(std::string_view)>&)>;
    SaveResult save_with(const Producer& produce, backups::Batch* batch, const Pausing& pausing,
                         std::span<const PutBack> put_back, const std::string& fingerprint);

    std::string root_folder_;
    Log log_;  // for the backups of a save without a batch
    std::string content_path_;
    // What read_content found: the bytes parsed (nothing: no file).
    bool has_read_ = false;
    std::optional<std::string> read_bytes_;
    // What read_document found instead of the bytes: their digest.
    std::optional<std::string> read_digest_;
    // Whether the top-level copy held the same bytes, as the last read or
    // save found it; nothing before either.
    std::optional<TopLevel> top_level_;
};

}  // namespace splicora
