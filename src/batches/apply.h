// Applying a dry run: what it held, written through the normal save.
#pragma once

#include "batches/batch.h"
#include "batches/dry_run.h"

namespace splicora::dry_run {

// Writes what the dry run held for each of `projects` (the window's ticked
// projects; those the dry run did not save are passed over), through the
// normal save: one backup batch named after the dry run's action, one undo.
// A project whose document is not what the dry run read is not written
// (skipped, named in the summary lines).
BatchResult apply(const Results& results, const Projects& projects, BatchContext& ctx);
// Every project the results hold, as a project list.
Projects held_projects(const Results& results);

}  // namespace splicora::dry_run
