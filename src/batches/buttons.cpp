#include "batches/buttons.h"
#include "base/texts.h"

#include "batches/animation_tab.h"
#include "batches/auto_tab.h"
#include "batches/captions_sync_tab.h"
#include "batches/effects_tab.h"
#include "batches/transitions_tab.h"
#include "operations/cut_subs.h"

#include <set>
#include <stdexcept>
#include <variant>

namespace splicora {
namespace {

// A button whose batch and edit take checked options: both refer to one
// copy of them, which the prepared button keeps.
template <class Options, class Run, class MakeEdit>
PreparedButton with_options(Options value, Run run, MakeEdit make_edit) {
    auto held = std::make_shared<const Options>(std::move(value));
    PreparedButton prepared;
    prepared.run = [held, run](const Projects& projects, BatchContext& ctx) { return run(projects, *held, ctx); };
    prepared.edit = make_edit(*held);
    prepared.options = held;
    return prepared;
}

PreparedButton without_options(BatchResult (*run)(const Projects&, BatchContext&), step::Edit edit) {
    PreparedButton prepared;
    prepared.run = run;
    prepared.edit = std::move(edit);
    return prepared;
}

template <class Options>
const Options* checked_value(const Checked<Options>& checked) {
    return std::get_if<Options>(&checked);
}

// ---- Captions & Sync ----

Checked<PreparedButton> prepare_mute(const Projects& projects, const GivenOptions&, const LibraryView&) {
    if (auto refusal = captions_sync_tab::check_selection(projects)) return *refusal;
    return without_options(captions_sync_tab::run_mute, captions_sync_tab::mute_edit());
}

Checked<PreparedButton> prepare_random_cut(const Projects& projects, const GivenOptions& given, const LibraryView&) {
    const auto checked =
        captions_sync_tab::check_random_cut(projects, given.value("from").value_or("1"), given.value("to").value_or("3"));
    const auto* options = checked_value(checked);
    if (!options) return std::get<Refusal>(checked);
    return with_options(*options, captions_sync_tab::run_random_cut,
                        [](const operations::RandomCutOptions& o) { return captions_sync_tab::random_cut_edit(o); });
}

Checked<PreparedButton> prepare_split(const Projects& projects, const GivenOptions&, const LibraryView&) {
    if (auto refusal = captions_sync_tab::check_selection(projects)) return *refusal;
    return without_options(captions_sync_tab::run_split, captions_sync_tab::split_edit());
}

Checked<PreparedButton> prepare_shuffle(const Projects& projects, const GivenOptions&, const LibraryView&) {
    if (auto refusal = captions_sync_tab::check_selection(projects)) return *refusal;
    return without_options(captions_sync_tab::run_shuffle, captions_sync_tab::shuffle_edit());
}

Checked<PreparedButton> prepare_cut_subs(const Projects& projects, const GivenOptions& given, const LibraryView&) {
    const std::string mode = given.value("mode").value_or(operations::kCutModeNormal);
    if (mode != operations::kCutModeNormal && mode != operations::kCutModeMerge) {
        throw UsageError{"option '--mode' of 'cut-subs' is normal or merge, not '" + mode + "'", "--mode"};
    }
    if (auto refusal = captions_sync_tab::check_selection(projects)) return *refusal;
    return with_options(mode,
        [](const Projects& p, const std::string& m, BatchContext& ctx) { return captions_sync_tab::run_cut_subs(p, m, ctx); },
        [](const std::string& m) { return captions_sync_tab::cut_subs_edit(m); });
}

Checked<PreparedButton> prepare_sync(const Projects& projects, const GivenOptions& given, const LibraryView&) {
    // The text is read as the tab reads its combo box.
    const auto checked = captions_sync_tab::check_sync(projects, given.value("mode").value_or(tr(captions_sync_tab::kSyncInitialMode)));
    const auto* options = checked_value(checked);
    if (!options) return std::get<Refusal>(checked);
    return with_options(*options, captions_sync_tab::run_sync,
                        [](const captions_sync_tab::SyncOptions& o) { return captions_sync_tab::sync_edit(o.mode); });
}

// ---- Auto ----

template <auto_tab::AutoAction kAction>
Checked<PreparedButton> prepare_auto(const Projects& projects, const GivenOptions&, const LibraryView&) {
    if (auto refusal = auto_tab::check_selection(projects)) return *refusal;
    PreparedButton prepared;
    prepared.run = [](const Projects& p, BatchContext& ctx) { return auto_tab::run_auto(p, kAction, ctx); };
    prepared.edit = auto_tab::auto_edit(kAction);
    return prepared;
}

// ---- KeyFrames ----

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

// "zoom_in" → "zoom-in".
std::string card_option(const std::string& key) {
    std::string option = key;
    for (char& c : option) {
        if (c == '_') c = '-';
    }
    return option;
}

// --zoom-in[=START,END] and the like tick a card; values replace its
// fields in order, a motion without values keeps the tab's defaults.
void tick_cards(const GivenOptions& given, keyframes_tab::Form& form) {
    for (keyframes_tab::Card& card : form.cards) {
        const std::string option = card_option(card.key);
        if (!given.has(option)) continue;
        card.ticked = true;
        const std::string values_given = given.value(option).value_or("");
        if (values_given.empty()) continue;
        const std::vector<std::string> values = split_commas(values_given);
        if (values.size() != card.fields.size()) {
            std::string names;
            for (const auto& field : card.fields) names += (names.empty() ? "" : ",") + field.first;
            throw UsageError{"option '--" + option + "' takes " + std::to_string(card.fields.size()) + " values (" +
                                 names + "), got '" + values_given + "'",
                             "--" + option};
        }
        for (std::size_t i = 0; i < values.size(); ++i) card.fields[i].second = values[i];
    }
}

Checked<PreparedButton> prepare_add_keyframes(const Projects& projects, const GivenOptions& given, const LibraryView&) {
    keyframes_tab::Form form = keyframes_tab::default_form();
    tick_cards(given, form);
    if (auto from = given.value("from")) form.global_min = *from;
    if (auto to = given.value("to")) form.global_max = *to;
    if (auto length = given.value("length")) form.anim_duration = *length;
    form.full_duration = given.has("full");
    form.alternate = given.has("alternate");
    const auto checked = keyframes_tab::check_add_keyframes(projects, form);
    const auto* options = checked_value(checked);
    if (!options) return std::get<Refusal>(checked);
    return with_options(*options, keyframes_tab::run_add_keyframes,
                        [](const operations::KeyframeOptions& o) { return keyframes_tab::add_keyframes_edit(o); });
}

Checked<PreparedButton> prepare_clear_keyframes(const Projects& projects, const GivenOptions&, const LibraryView&) {
    if (auto refusal = keyframes_tab::check_clear_keyframes(projects)) return *refusal;
    return without_options(keyframes_tab::run_clear_keyframes, keyframes_tab::clear_keyframes_edit());
}

// ---- Transitions, Effect, Animation ----

// The names given with --name, each of which `names` (a library map) must
// hold: the tab can only tick learned names. `kind` is "transition" or
// "animation", `where` the library map as the message names it.
std::set<std::string> ticked_names(const GivenOptions& given, const json::Value& names, const std::string& category,
                                   const std::string& kind, const std::string& where) {
    std::set<std::string> ticked;
    for (const std::string& name : given.all("name")) {
        if (!names.contains(name)) {
            MissingTemplate missing;
            missing.message =
                "unknown " + kind + " '" + name + "': " + where + " has no " + kind + " of that name";
            missing.option = "--name";
            missing.category = category;
            missing.name = name;
            throw missing;
        }
        ticked.insert(name);
    }
    return ticked;
}

Checked<PreparedButton> prepare_add_transitions(const Projects& projects, const GivenOptions& given,
                                          const LibraryView& library) {
    if (auto refusal = transitions_tab::check_selection(projects)) return *refusal;
    const json::Value& lib = library();
    const std::set<std::string> ticked = ticked_names(given, lib.at("Transitions"), "Transitions", "transition", "the library");
    const auto checked = transitions_tab::check_add_transitions(
        projects, transitions_tab::chosen_transitions(lib, ticked), given.value("duration").value_or("0.5"));
    const auto* options = checked_value(checked);
    if (!options) return std::get<Refusal>(checked);
    return with_options(*options, transitions_tab::run_add_transitions,
                        [](const operations::TransitionOptions& o) { return transitions_tab::add_transitions_edit(o); });
}

Checked<PreparedButton> prepare_remove_transitions(const Projects& projects, const GivenOptions&, const LibraryView&) {
    if (auto refusal = transitions_tab::check_selection(projects)) return *refusal;
    return without_options(transitions_tab::run_remove_transitions, transitions_tab::remove_transitions_edit());
}

Checked<PreparedButton> prepare_add_effects(const Projects& projects, const GivenOptions& given, const LibraryView& library) {
    // Names are queued as clicked, each once; a name the library lacks is
    // passed on, so that the operation's own warning appears.
    std::vector<std::string> queue;
    for (const std::string& name : given.all("name")) effects_tab::queue_effect(queue, name);
    if (auto refusal = effects_tab::check_selection(projects)) return *refusal;
    const json::Value& lib = library();
    const auto checked = effects_tab::check_add_effects(projects, queue, given.value("percent").value_or("100"),
                                                          given.has("each-clip"), lib);
    const auto* options = checked_value(checked);
    if (!options) return std::get<Refusal>(checked);
    PreparedButton prepared = with_options(*options, effects_tab::run_add_effects,
                                     [](const operations::EffectOptions& o) { return effects_tab::add_effects_edit(o); });
    for (const std::string& name : queue) {
        if (!options->records.contains(name)) prepared.unknown_templates.push_back(name);
    }
    return prepared;
}

Checked<PreparedButton> prepare_clear_effects(const Projects& projects, const GivenOptions&, const LibraryView&) {
    if (auto refusal = effects_tab::check_selection(projects)) return *refusal;
    return without_options(effects_tab::run_clear_effects, effects_tab::clear_effects_edit());
}

// --kind in|out|combo → the sub-tab on show; the first one by default.
std::string category_of(const GivenOptions& given) {
    const std::string kind = given.value("kind").value_or("in");
    if (kind == "in") return "In";
    if (kind == "out") return "Out";
    if (kind == "combo") return "Combo";
    throw UsageError{"option '--kind' takes in, out or combo, not '" + kind + "'", "--kind"};
}

Checked<PreparedButton> prepare_add_animations(const Projects& projects, const GivenOptions& given,
                                         const LibraryView& library) {
    const std::string category = category_of(given);
    // With --gap this is "CHÈN CÁCH KHOẢNG", which reads its gap first.
    std::int64_t step = 1;
    if (auto gap = given.value("gap")) {
        const auto checked = animation_tab::check_interval(*gap);
        if (const auto* refusal = std::get_if<Refusal>(&checked)) return *refusal;
        step = std::get<std::int64_t>(checked);
    }
    if (auto refusal = animation_tab::check_selection(projects)) return *refusal;
    const json::Value& lib = library();
    const std::set<std::string> ticked =
        ticked_names(given, lib.at("Animation").at(category), "Animation/" + category,
                                                        "animation", "the library's \"" + category + "\"");
    const auto checked = animation_tab::check_add_animations(
        projects, category, animation_tab::chosen_animations(lib, category, ticked),
        given.value("percent").value_or("100"), step);
    const auto* batch = checked_value(checked);
    if (!batch) return std::get<Refusal>(checked);
    return with_options(*batch, animation_tab::run_add_animations,
                        [](const animation_tab::AnimationBatch& b) { return animation_tab::add_animations_edit(b.options); });
}

Checked<PreparedButton> prepare_clear_animations(const Projects& projects, const GivenOptions&, const LibraryView&) {
    if (auto refusal = animation_tab::check_selection(projects)) return *refusal;
    return without_options(animation_tab::run_clear_animations, animation_tab::clear_animations_edit());
}

}  // namespace

const std::vector<ButtonEntry>& buttons() {
    using enum ArgKind;
    static const std::vector<ButtonEntry> table = [] {
        std::vector<ButtonEntry> rows = {
            {.action = "list", .label = "Refresh List", .tab = kProjectList,
             .does = "Lists the projects of the projects folder, newest first."},
            {.action = "check", .label = "Kiểm tra", .tab = kProjectList,
             .does = "Reads the ticked projects and names their layout, copies, CapCut versions and every problem of their documents; changes nothing."},
            {.action = "apply", .label = "Áp dụng", .tab = kProjectList,
             .does = "Writes exactly what the last dry run (\"Chạy thử\" on, or --dry-run --keep NAME) showed for the ticked projects; a project changed since is named and left as it is.",
             .writes = true},
            {.action = "mute", .label = "TẮT HẾT ÂM THANH GỐC", .tab = kTabSync,
             .does = "Sets the volume of every clip on the main video and audio tracks to 0.", .prepare = prepare_mute},
            {.action = "random-cut", .label = "THỰC HIỆN CẮT & XÓA", .tab = kTabSync,
             .does = "Cuts the main video into pieces of 5 to 7 s and drops a random number of such stretches after each kept piece; the kept pieces are packed from 0 and reset (placement, keyframes, transitions, animations and effects go).",
             .options = {{"from", Required, "N  fewest stretches dropped after each kept piece (1)"},
                         {"to", Required, "N  most stretches dropped after each kept piece (3)"}},
             .prepare = prepare_random_cut},
            {.action = "split", .label = "CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)", .tab = kTabSync,
             .does = "Cuts every main-track clip longer than 5 s into equal parts of at least 5 s, each where the clip played it, at its speed; every piece is reset: its placement, keyframes, transitions, animations and effects go, its footage and timing stay.", .prepare = prepare_split},
            {.action = "shuffle", .label = "XÁO TRỘN VỊ TRÍ VIDEO", .tab = kTabSync,
             .does = "Puts the clips of the main video track in a random order.", .prepare = prepare_shuffle},
            {.action = "cut-subs", .label = "THỰC HIỆN CẮT", .tab = kTabSync,
             .does = "Cuts the video where each subtitle starts and ends, each piece at its clip's speed (its transitions, animations and effects go); merge keeps only what lies under text.",
             .options = {{"mode", Required, "normal|merge  keep every piece, or only what lies under text (normal)"}},
             .prepare = prepare_cut_subs},
            {.action = "sync", .label = "Đồng bộ âm thanh", .tab = kTabSync,
             .does = "Fits the video to the music or the music to the video: cut, speed up, loop audio or loop video.",
             .options = {{"mode", Required,
                          "TEXT  the sync box's text: Cắt, Tăng tốc, Trim, Speed up, Loop Audio or Loop Video in it (Cắt Video)"}},
             .prepare = prepare_sync},
            {.action = "sort-by-number", .label = "1. TỰ ĐỘNG SẮP XẾP VIDEO & AUDIO THEO SỐ", .tab = kTabAuto,
             .does = "Orders the main-track clips and the audio by the numbers in their file names.",
             .prepare = prepare_auto<auto_tab::AutoAction::SortByNumber>},
            {.action = "fit-video-to-audio", .label = "2. CHUẨN HÓA VIDEO THEO MP3 (Tốc độ Video khớp MP3)",
             .tab = kTabAuto, .does = "Gives each video clip the length of the audio clip with its number.",
             .prepare = prepare_auto<auto_tab::AutoAction::VideoToAudio>},
            {.action = "fit-subs-to-audio", .label = "3. CHUẨN HÓA SUB THEO MP3 (Kéo Sub khớp MP3)", .tab = kTabAuto,
             .does = "Gives the n-th subtitle the start and length of the n-th audio clip.",
             .prepare = prepare_auto<auto_tab::AutoAction::SubsToAudio>},
            {.action = "fit-video-to-subs", .label = "4. CHUẨN HÓA VIDEO THEO SUB (Tốc độ Video khớp Sub)",
             .tab = kTabAuto, .does = "Gives the n-th video clip the length of the n-th subtitle, packing both from 0.",
             .prepare = prepare_auto<auto_tab::AutoAction::VideoToSubs>},
            {.action = "add-keyframes", .label = "THÊM KEYFRAMES", .tab = kTabKeyframes,
             .does = "Gives the main-track clips in a stretch of the timeline a zoom or pan made of keyframes.",
             .options = {{"zoom-in", Optional, "START,END  zoom in, percent of the clip's size (100,150)"},
                         {"zoom-out", Optional, "START,END  zoom out, percent of the clip's size (150,100)"},
                         {"move-x", Optional, "START,X1,X2  horizontal move; START: scale in percent (150,0,500)"},
                         {"move-y", Optional, "START,Y1,Y2  vertical move; START: scale in percent (150,0,500)"},
                         {"from", Required, "S  start of the range on the timeline, seconds (0)"},
                         {"to", Required, "S  end of the range, seconds; 0: to the end (0)"},
                         {"full", None, "   the motion runs over the whole clip"},
                         {"length", Required, "S  else the motion runs this many seconds (2.0)"},
                         {"alternate", None, "   one motion per clip, taken in turn"}},
             .prepare = prepare_add_keyframes},
            {.action = "clear-keyframes", .label = "Xóa Tất Cả Keyframes", .tab = kTabKeyframes,
             .does = "Removes every keyframe from the video tracks.", .prepare = prepare_clear_keyframes},
            {.action = "add-transitions", .label = "Áp dụng lặp lại", .tab = kTabTransitions,
             .does = "Puts the ticked learned transitions between the clips, in turn.",
             .options = {{"name", Required, "NAME  a learned transition (repeatable; used in the library's order)"},
                         {"duration", Required, "S  length of every transition, at most 5 (0.5)"}},
             .prepare = prepare_add_transitions},
            {.action = "remove-transitions", .label = "Xóa Transitions", .tab = kTabTransitions,
             .does = "Removes every transition; clips that overlapped under one now meet end to end, and nothing moves.", .prepare = prepare_remove_transitions},
            {.action = "add-effects", .label = "THÊM EFFECTS", .tab = kTabEffect,
             .does = "Adds the queued learned effects over the timeline, or on every clip.",
             .options = {{"name", Required, "NAME  a learned effect (repeatable; queue order)"},
                         {"each-clip", None, "   on every clip instead of over the whole timeline"},
                         {"percent", Required, "N  length in percent of the timeline (100)"}},
             .prepare = prepare_add_effects},
            {.action = "clear-effects", .label = "Xóa tất cả Effect", .tab = kTabEffect,
             .does = "Removes every effect.", .prepare = prepare_clear_effects},
            {.action = "add-animations", .label = "ÁP DỤNG LIỀN MẠCH / CHÈN CÁCH KHOẢNG", .tab = kTabAnimation,
             .does = "Gives the clips the ticked learned animations, every clip or with a gap of clips between.",
             .options = {{"kind", Required, "in|out|combo  the sub-tab (in)"},
                         {"name", Required, "NAME  a learned animation of that kind (repeatable; library order)"},
                         {"percent", Required, "P  length in percent of each clip (100)"},
                         {"gap", Required, "G  clips left out between two animated ones (0: every clip)"}},
             .prepare = prepare_add_animations},
            {.action = "clear-animations", .label = "Xóa Animation", .tab = kTabAnimation,
             .does = "Removes the animations of the video clips; those of texts, stickers, audio and effect clips stay.", .prepare = prepare_clear_animations},
            {.action = "learn", .label = "CẬP NHẬT TỪ CÁC PROJECT ĐANG CHỌN", .tab = kTabScanner,
             .does = "Learns the effects, transitions and animations of the ticked projects into the library."},
        };
        return rows;
    }();
    return table;
}

const char* button_label(std::string_view action) {
    for (const ButtonEntry& entry : buttons())
        if (action == entry.action) return entry.label;
    return nullptr;
}

const std::vector<std::string>& button_faces(std::string_view action) {
    static const std::vector<std::vector<std::string>> faces = [] {
        std::vector<std::vector<std::string>> all;
        for (const ButtonEntry& entry : buttons()) {
            std::vector<std::string> parts;
            std::string_view rest = entry.label;
            for (std::size_t at; (at = rest.find(" / ")) != std::string_view::npos; rest.remove_prefix(at + 3)) {
                parts.emplace_back(rest.substr(0, at));
            }
            parts.emplace_back(rest);
            all.push_back(std::move(parts));
        }
        return all;
    }();
    const std::vector<ButtonEntry>& table = buttons();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (action == table[i].action) return faces[i];
    }
    throw std::out_of_range("no button runs " + std::string(action));
}

std::string buttons_table() {
    std::string table =
        "| Tab | Button | Command line | What it does | Undo |\n"
        "|---|---|---|---|---|\n";
    const auto cell = [](std::string_view text) {
        std::string out;
        for (const char c : text) {
            if (c == '|') out += '\\';
            out += c;
        }
        return out;
    };
    for (const ButtonEntry& entry : buttons()) {
        std::string faces;
        for (const std::string& face : button_faces(entry.action)) {
            faces += (faces.empty() ? "" : " or ") + ("**" + cell(face) + "**");
        }
        table += "| " + cell(entry.tab) + " | " + faces + " | `" + entry.action + "` | " + cell(entry.does) + " | " +
                 (entry.undoable() ? "yes" : "no") + " |\n";
    }
    return table;
}

const ButtonEntry* editing_button(std::string_view action) {
    for (const ButtonEntry& entry : buttons())
        if (action == entry.action && entry.prepare) return &entry;
    return nullptr;
}

std::vector<std::string> keyframe_arguments(const keyframes_tab::Form& form) {
    std::vector<std::string> arguments;
    for (const keyframes_tab::Card& card : form.cards) {
        if (!card.ticked) continue;
        std::string values;
        for (const auto& field : card.fields) values += (values.empty() ? "" : ",") + field.second;
        arguments.push_back("--" + card_option(card.key) + "=" + values);
    }
    for (const std::string& argument : {std::string("--from"), form.global_min, std::string("--to"), form.global_max,
                                        std::string("--length"), form.anim_duration}) {
        arguments.push_back(argument);
    }
    if (form.full_duration) arguments.push_back("--full");
    if (form.alternate) arguments.push_back("--alternate");
    return arguments;
}

}  // namespace splicora
