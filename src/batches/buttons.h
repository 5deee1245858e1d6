// The button table: the one route from every button to its operation.
//
// Each action ("split", "add-keyframes", ...) has one row: the button's
// label as the window shows it, its tab, what it does, and, for the buttons
// that edit documents, their command-line options and prepare(). A window
// button, a command-line action and a recipe step all reach an operation
// the same way:
//
//   options as the command line writes them   (the window's tab turns its
//        │                                      widgets into them)
//   row.prepare(projects, options, library)
//        ├─> Refusal          the tab's own line: nothing runs
//        └─> PreparedButton   question?  the tab's yes/no question (the window asks it)
//                             run        the button's batch over the projects
//                             edit       the same operation as one step of a recipe
//
// Each tab's rows live in its file in batches/ (captions_sync_tab.cpp, ...),
// with the frame of its batches (start line, a line per project, the
// closing line); this file joins them in the order of the command line's
// help. The backups record the action, the window's undo names a batch by
// its button's label, and the command line's help lists the rows.
#pragma once

#include "base/texts.h"
#include "batches/button_row.h"

#include <string>
#include <string_view>
#include <vector>

namespace splicora {

// Every action that a button of the main window runs, in the order of the
// command line's help: the project list's, then each tab's rows.
const std::vector<ButtonEntry>& buttons();

// The row of the button that runs `action`, or nullptr.
const ButtonEntry* button_row(std::string_view action);
// The label of the button that runs `action`, or nullptr for an action no
// button runs ("undo" has a button of its own, "save" none).
const char* button_label(std::string_view action);
// The text of each of the window's buttons that run `action`, in the chosen
// language: the label, or its parts where two buttons share the action
// ("ÁP DỤNG LIỀN MẠCH / CHÈN CÁCH KHOẢNG"). Throws std::out_of_range
// for an action no button runs.
const std::vector<std::string>& button_faces(std::string_view action);
// The same in `language`, whichever is chosen.
const std::vector<std::string>& button_faces_in(Language language, std::string_view action);

// The button that runs `action` and edits documents (it has prepare()), or
// nullptr.
const ButtonEntry* editing_button(std::string_view action);

}  // namespace splicora
