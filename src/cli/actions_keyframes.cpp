// Actions of the "KeyFrames" tab.
#include "cli/actions.h"
#include "core/batches/keyframes_tab.h"

#include <ostream>
#include <variant>

namespace splicora::cli {
namespace {

// Every comma splits, and empty parts are kept: "1,,3" gives three parts, "" gives one empty part,
// and "1," gives "1" and "".
std::vector<std::string> split_commas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) return parts;
        from = comma + 1;
    }
}

// --zoom-in[=START,END] and the like tick a card; values replace its
// fields in order, a motion without values keeps the tab's defaults.
void tick_cards(const Invocation& inv, keyframes_tab::Form& form) {
    for (keyframes_tab::Card& card : form.cards) {
        // A card's key becomes its option name, with underscores turned into dashes: "zoom_in"
        // becomes "--zoom-in".
        std::string option = card.key;
        for (char& c : option) {
            if (c == '_') c = '-';
        }
        if (!inv.has(option)) continue;
        card.ticked = true;
        const std::string given = inv.value(option).value_or("");
        // The option given without a value ticks the card and keeps its default fields.
        if (given.empty()) continue;
        const std::vector<std::string> values = split_commas(given);
        // The number of values must match the number of fields exactly. For two fields,
        // "--zoom-in=1" is refused and the message names the expected fields.
        if (values.size() != card.fields.size()) {
            std::string names;
            for (const auto& field : card.fields) names += (names.empty() ? "" : ",") + field.first;
            throw UsageError{"option '--" + option + "' takes " + std::to_string(card.fields.size()) + " values (" +
                             names + "), got '" + given + "'"};
        }
        // Values replace the fields by position; each stays text, to be checked later.
        for (std::size_t i = 0; i < values.size(); ++i) card.fields[i].second = values[i];
    }
}

}  // namespace

int action_add_keyframes(Invocation& inv) {
    keyframes_tab::Form form = keyframes_tab::default_form();
    tick_cards(inv, form);
    // --from, --to and --length replace the form's defaults only when they are given.
    if (auto from = inv.value("from")) form.global_min = *from;
    if (auto to = inv.value("to")) form.global_max = *to;
    if (auto length = inv.value("length")) form.anim_duration = *length;
    // These two flags always overwrite the form: an absent option sets false, whatever
    // default_form holds.
    form.full_duration = inv.has("full");
    form.alternate = inv.has("alternate");

    // check_add_keyframes validates the form's texts against the selection and gives either
    // KeyframeOptions or a refusal.
    const Checked<KeyframeOptions> checked = keyframes_tab::check_add_keyframes(inv.projects, form);
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
    BatchContext ctx{inv.log, nullptr, inv.action};
    return exit_status(inv, keyframes_tab::run_add_keyframes(inv.projects, std::get<KeyframeOptions>(checked), ctx));
}

int action_clear_keyframes(Invocation& inv) {
    if (auto refusal = keyframes_tab::check_clear_keyframes(inv.projects)) return refuse(inv, *refusal);
    BatchContext ctx{inv.log, nullptr, inv.action};
    return exit_status(inv, keyframes_tab::run_clear_keyframes(inv.projects, ctx));
}

}  // namespace splicora::cli
