// Undo: puts back the documents that one backup batch replaced.
//
//   batch 2024-06-12_15-30-12_random-cut
//     001  Dự án A   still as the batch left it   -> put back byte for byte
//     002  Dự án B   changed again since          -> left alone (unless forced)
//     003  Dự án C   already as before the batch  -> nothing to do
//
// Each document goes back through the per-project step's own save: kept in
// a backup batch of its own ("undo", so an undo can be undone), checked
// against what was read just before, written to a temporary file moved
// over, side files deleted, folder renamed away and back; the top-level
// copy of a Timelines project goes back with it when the two are in step.
// A batch whose every project is back is marked undone; undoing an undo
// marks the batch it had undone as in effect again.
#pragma once

#include "store/backups.h"
#include "batches/batch.h"

#include <string>
#include <string_view>

namespace splicora::undo {

inline constexpr const char* kNothingToUndoLine = "⚠️ Không có lô nào để hoàn tác.";

struct UndoOptions {
    bool force = false;  // also put back documents changed since the batch
};

// The batch to undo: `ref` is a batch's folder name or a beginning that
// only one batch has; empty means the newest batch that is not undone and
// is not itself an undo.
Checked<backups::BatchInfo> check_undo(std::string_view ref);
// The same, but with `ref` empty the newest batch of all.
Checked<backups::BatchInfo> check_batch(std::string_view ref);

struct UndoResult {
    BatchResult batch;            // one outcome per project of the batch
    std::size_t restored = 0;     // documents written back (Done, or Stranded)
    std::size_t already = 0;      // already as before the batch (NoChange)
    std::size_t left_alone = 0;   // skipped: changed since, nothing to put back, changed meanwhile
    std::string undo_batch;       // the backup batch of the undo itself
};

UndoResult run_undo(const backups::BatchInfo& batch, const UndoOptions& options, BatchContext& ctx);

}  // namespace splicora::undo
