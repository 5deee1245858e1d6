// The button behind each batch. A batch carries the name of its action
// ("split", "add-keyframes", ...): the backups record it, the command line
// calls the action by it, and the window names the batch by its button's
// label, so that the user reads what they pressed.
//
//   "split"          "CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)"
//   "add-animations" "ÁP DỤNG LIỀN MẠCH / CHÈN CÁCH KHOẢNG"   (either button)
#pragma once

#include <string_view>
#include <vector>

namespace splicora {

struct ButtonEntry {
    const char* action;
    const char* label;  // the button's text as the window shows it
};

// Every action that a button of the main window runs, in the order of the
// command line's help.
const std::vector<ButtonEntry>& buttons();

// The label of the button that runs `action`, or nullptr for an action no
// button runs ("undo" has a button of its own, "save" none).
const char* button_label(std::string_view action);

}  // namespace splicora
