// The steps every runner entry point takes (make a store, read, treat an
// empty document as unreadable, run the operation, save only on a change),
// parameterised by the entry point's row: its lines and whether it catches.
// The batches that use the store directly share report_save().
#pragma once

#include "core/draft_manager.h"
#include "core/log.h"
#include "core/processor.h"
#include "json/value.h"

#include <functional>
#include <string>

namespace splicora::runner {

struct Row {
    // Lines with "{project_path}" replaced by the path as passed; nullptr: no line.
    const char* unreadable_line = nullptr;
    const char* no_change_line = nullptr;
    // Set for the entry points that catch: the line is prefix + description.
    const char* error_prefix = nullptr;
    // After a change: true gives save_content's result, false gives true.
    bool changed_gives_save_result = true;
};

enum class Outcome { Unreadable, NoChange, Changed };

struct Steps {
    Outcome outcome = Outcome::Unreadable;
    bool save_result = false;
};

using Operation = std::function<bool(json::Value&)>;

// The steps without catching anything; errors carry the document's path.
Steps run_steps(const std::string& project_path, const LogFunc& log, const Row& row, const Operation& op,
                RunReport* report);

// The steps with the row's catching and result.
bool run(const std::string& project_path, const LogFunc& log, const Row& row, const Operation& op,
         RunReport* report);

// After a save: one line when the project folder was left under its
// temporary name, so the user can rename it back.
void report_save(const DraftManager::SaveResult& result, const LogFunc& log, RunReport* report);

}  // namespace splicora::runner
