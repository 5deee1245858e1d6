// The one per-project step of every batch: read the project's document,
// operate on it in memory, save it when the operation changed it, and say
// what happened as one ProjectOutcome.
//
//   read()      ─> Draft      (the store, the bytes read, the tree)
//               └> Skipped    no document, an empty one, unreadable or encrypted
//   operate     ─> NoChange   nothing to do: nothing written
//               └> Failed     the operation's error
//   save()      ─> Done       written, folder renamed away and back
//               ├> Stranded   written, but the folder did not come back (or never left)
//               ├> Skipped    another program wrote the document since it was read
//               └> Failed     the backup or the write failed; nothing replaced
//
// The three pieces stand alone, so that a caller can run several
// operations on one document in memory and save once. run() strings them
// together with one button's lines (its Row; each tab's batch in batches/
// holds the rows of its buttons).
#pragma once

#include "store/draft_store.h"
#include "base/log.h"
#include "store/outcome.h"
#include "json/value.h"
#include "store/project.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <variant>

namespace splicora {
namespace backups {
class Batch;
}
}  // namespace splicora

namespace splicora::step {

// The check after each save: shown the document as edited, it answers
// with one line for each problem the edit brought. It asks for the
// document as read, before the edit, only when the edited one has a
// problem (a sound document brings none), so that a sound edit costs one
// check and no second tree.
using Before = std::function<json::Value()>;
using Check = std::function<std::vector<std::string>(const json::Value& after, const Before& before)>;

// Where the user reads every problem of a project, as the lines that name
// only the first few point to it: the command line's check, or the
// window's "Kiểm tra" (Context::check_hint).
inline constexpr const char* kCheckCommand = "splicora-cli check";

// The most problems a batch brought that one project's lines name.
inline constexpr std::size_t kBroughtShown = 5;
// Before each of them.
inline constexpr const char* kBroughtLine = "   ⚠️ Lô này gây lỗi mới trong tài liệu: ";

// What a save would have written, handed over by a dry run instead.
struct Unwritten {
    std::string content_path;
    std::optional<std::string> bytes_read;  // what the save would replace, when its bytes were kept
    std::optional<std::string> read_digest;  // their digest (backups::digest); nothing: no document
    std::string bytes;                      // what it would write, serialized as a save serializes
    std::vector<DraftStore::PutBack> put_back;
    const json::Value* document = nullptr;  // the edited tree; nullptr for bytes saved as they are
};

// What the step needs from its batch.
struct Context {
    Log log;
    // Run on the document as read and as edited: a problem the edit
    // brought is a warning line once it is saved. Empty: no check.
    Check check;
    // What the line after the first few problems points to (kCheckCommand).
    std::string check_hint = kCheckCommand;
    backups::Batch* backup = nullptr;  // the batch's backups; nullptr: a save makes a batch of its own
    // Told when the step's save has renamed the folder away and only its
    // pause and the rename back remain (see DraftStore::Pausing); empty:
    // nobody waits for that.
    std::function<void()> pausing;
    // A dry run, when dry_save is set: each document as read is shown to
    // dry_read (may be empty) before the edit, and every save hands what
    // it would write to dry_save, writes nothing and counts as done. The
    // answer is the project's sum-up, logged as "   ↳ {sum-up}".
    std::function<void(const json::Value& document)> dry_read;
    std::function<std::string(Unwritten)> dry_save;
    // Whether dry_save keeps what a save would write: when it does not, the
    // document is serialized into nothing (a document that cannot be
    // written still fails as it would) and Unwritten::bytes stays empty.
    bool dry_keeps_bytes = true;
};

// A project's document as read: the store keeps the bytes for the save.
struct Draft {
    DraftStore store;
    json::Value document;
};

// The outcome of a project before anything was done to it.
ProjectOutcome outcome_for(const ProjectEntry& project);

// Reads the project's document. Skipped (no document, empty, unreadable,
// encrypted) comes back as an outcome; nothing else throws.
std::variant<Draft, ProjectOutcome> read(const ProjectEntry& project, const Log& log);

// Saves the document: Done, Stranded, Skipped (changed meanwhile) or
// Failed (the backup or the write failed). The document's tree is dropped
// once it is written, while the folder is away. Logs the line of a folder left
// under its temporary name, and the line saying that the top-level copy
// was left because it differed. Nothing else is logged; nothing throws.
ProjectOutcome save(const ProjectEntry& project, Draft& draft, const Context& ctx);
// The same with the bytes as they are, and files put back beside them.
ProjectOutcome save_bytes(const ProjectEntry& project, DraftStore& store, std::string_view bytes,
                          const Context& ctx, std::span<const DraftStore::PutBack> put_back = {});

// One button's lines around its operation.
struct Row {
    // Lines with "{project_path}" replaced by the path as passed; nullptr: no line.
    const char* unreadable_line = nullptr;  // no document, or an empty one
    const char* no_change_line = nullptr;
    // Set for the rows that catch: a failure (and an unreadable document)
    // is logged as prefix + the error's description, and the batch goes
    // on. Without it the error is logged by nobody here: the batch that
    // runs the row ends with it.
    const char* error_prefix = nullptr;
};

using Operation = std::function<bool(json::Value&)>;

// A button's operation with its lines, apart from any project: what its
// batch runs on every project, and what a recipe runs step after step on one document in memory before it saves
// once. The operation writes its own lines to the log it is given.
struct Edit {
    Row row;
    std::function<bool(json::Value&, const LogFunc&)> operate;
};

// read → operate → save with the row's lines. Beside them, one line of
// ours for every skip and stranded folder that no line of the row reports
// ("   ⚠️ Bỏ qua: {reason}"). `error`, when given, receives the exception
// of a failure, so that a batch whose row does not catch can pass it on.
ProjectOutcome run(const ProjectEntry& project, const Context& ctx, const Row& row, const Operation& op,
                   std::exception_ptr* error = nullptr);

// The same for an edit, which writes to ctx.log.
ProjectOutcome run(const ProjectEntry& project, const Context& ctx, const Edit& edit,
                   std::exception_ptr* error = nullptr);

// The check after each save, told: when the project was saved (Done or
// Stranded), one warning line for each problem the edit brought (the first
// kBroughtShown, then how many more and where to read them), also kept
// among the outcome's warnings. The real batch's step tells it so, and so
// does the apply of what a dry run held.
void tell_brought(ProjectOutcome& outcome, const std::vector<std::string>& brought, const Context& ctx);

// "   ⚠️ Bỏ qua: {reason}." for a skip; for a document written whose folder
// never left its name, the line that says CapCut was not told.
std::string skip_line(const ProjectOutcome& outcome);

}  // namespace splicora::step
