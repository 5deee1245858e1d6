/*
 * Holds the single button table and the lookups over it. buttons() builds the table once, on first
 * use: the project list's rows, then each tab's rows in a fixed order, then the scanner's learn
 * row. The lookups scan the table in order by action. button_faces_in splits translated labels
 * into the texts of the window's buttons, caching one list per language with the same indices as
 * the table.
 */
#include "batches/buttons.h"
#include "base/texts.h"

#include "batches/animation_tab.h"
#include "batches/auto_tab.h"
#include "batches/captions_sync_tab.h"
#include "batches/effects_tab.h"
#include "batches/keyframes_tab.h"
#include "batches/transitions_tab.h"

#include <stdexcept>

namespace splicora {

const std::vector<ButtonEntry>& buttons() {
    // A function-local static is initialised once, even with concurrent first calls, so each tab's
    // rows() runs only once.
    static const std::vector<ButtonEntry> table = [] {
        std::vector<ButtonEntry> rows = {
            {.action = "list", .label = "Refresh List", .tab = kProjectList,
             .does = "Lists the projects of the projects folder, newest first."},
            {.action = "check", .label = "Kiểm tra", .tab = kProjectList,
             .does = "Reads the ticked projects and names their layout, copies, CapCut versions and every problem of their documents; changes nothing."},
            {.action = "apply", .label = "Áp dụng", .tab = kProjectList,
             .does = "Writes exactly what the last dry run (\"Chạy thử\" on, or --dry-run --keep NAME) showed for the ticked projects; a project changed since is named and left as it is.",
             .writes = true},
        };
        // Each tab keeps the order of its own rows; this loop fixes the order of the tabs, which
        // is the help's order.
        for (auto tab_rows : {captions_sync_tab::rows, auto_tab::rows, keyframes_tab::rows, transitions_tab::rows,
                              effects_tab::rows, animation_tab::rows}) {
            for (ButtonEntry& row : tab_rows()) rows.push_back(std::move(row));
        }
        rows.push_back({.action = "learn", .label = "CẬP NHẬT TỪ CÁC PROJECT ĐANG CHỌN", .tab = kTabScanner,
                        .does = "Learns the effects, transitions and animations of the ticked projects into the library."});
        return rows;
    }();
    return table;
}

const ButtonEntry* button_row(std::string_view action) {
    for (const ButtonEntry& entry : buttons())
        if (action == entry.action) return &entry;
    return nullptr;
}

const char* button_label(std::string_view action) {
    const ButtonEntry* row = button_row(action);
    return row ? row->label : nullptr;
}

const std::vector<std::string>& button_faces(std::string_view action) { return button_faces_in(language(), action); }

const std::vector<std::string>& button_faces_in(Language language, std::string_view action) {
    // One list per language, each made once: a face is a part of the
    // label in that language.
    const auto faces_in = [](Language in) {
        std::vector<std::vector<std::string>> all;
        for (const ButtonEntry& entry : buttons()) {
            std::vector<std::string> parts;
            std::string_view rest = tr_in(in, entry.label);
            // Splits on every " / ": the label "A / B" gives {"A", "B"}, and a label without the
            // separator gives itself alone.
            for (std::size_t at; (at = rest.find(" / ")) != std::string_view::npos; rest.remove_prefix(at + 3)) {
                parts.emplace_back(rest.substr(0, at));
            }
            parts.emplace_back(rest);
            all.push_back(std::move(parts));
        }
        return all;
    };
    static const std::vector<std::vector<std::string>> vietnamese = faces_in(Language::Vietnamese);
    static const std::vector<std::vector<std::string>> english = faces_in(Language::English);
    // Any language other than English uses the Vietnamese faces.
    const std::vector<std::vector<std::string>>& faces = language == Language::English ? english : vietnamese;
    const std::vector<ButtonEntry>& table = buttons();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // faces[i] lines up with table[i] because both were built from buttons() in the same
        // order.
        if (action == table[i].action) return faces[i];
    }
    throw std::out_of_range("no button runs " + std::string(action));
}

const ButtonEntry* editing_button(std::string_view action) {
    // Rows without prepare, namely list, check, apply and learn, are never returned here, even
    // though apply writes.
    for (const ButtonEntry& entry : buttons())
        if (action == entry.action && entry.prepare) return &entry;
    return nullptr;
}

}  // namespace splicora
