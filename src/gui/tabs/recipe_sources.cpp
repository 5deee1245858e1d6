#include "gui/tabs/recipe_sources.h"

#include "batches/buttons.h"
#include "gui/main_window.h"
#include "gui/tabs/animation_tab.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/tabs/effects_tab.h"
#include "gui/tabs/keyframes_tab.h"
#include "gui/tabs/transitions_tab.h"
#include "gui/texts.h"
#include "gui/widgets/check_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace splicora::gui {
namespace {

using Options = std::vector<std::string>;

std::string utf8(const QString& text) { return text.toStdString(); }

// "--name" before each ticked name, in the list's order.
void add_names(Options& options, const QStringList& names) {
    for (const QString& name : names) {
        options.push_back("--name");
        options.push_back(utf8(name));
    }
}

Options animation_options(const AnimationTab* tab, bool with_gap) {
    const QString category = tab->current_category();
    Options options{"--kind", utf8(category.toLower())};
    add_names(options, tab->anim_checkboxes(category)->ticked_names());
    options.push_back("--percent");
    options.push_back(utf8(tab->anim_dur_percent_entry()->text()));
    if (with_gap) {
        options.push_back("--gap");
        options.push_back(utf8(tab->anim_interval_entry()->text()));
    }
    return options;
}

}  // namespace

std::vector<RecipeTab::Source> recipe_sources(const MainWindow& window) {
    const auto none = [] { return Options{}; };
    const AnimationTab* animation = window.tab_animation();
    const EffectsTab* effect = window.tab_effect();
    const TransitionsTab* transitions = window.tab_transitions();
    const KeyframesTab* keyframes = window.tab_keyframes();
    const CaptionsSyncTab* sync = window.tab_sync();
    const QString tab_animation = text::ui(text::kTabAnimation);
    const QString tab_effect = text::ui(text::kTabEffect);
    const QString tab_transitions = text::ui(text::kTabTransitions);
    const QString tab_keyframes = text::ui(text::kTabKeyframes);
    const QString tab_sync = text::ui(text::kTabSync);
    const QString tab_auto = text::ui(text::kTabAuto);
    return {
        {tab_animation, text::ui(button_faces("add-animations")[0].c_str()), "add-animations",
         [animation] { return animation_options(animation, false); }},
        {tab_animation, text::ui(button_faces("add-animations")[1].c_str()), "add-animations",
         [animation] { return animation_options(animation, true); }},
        {tab_animation, text::ui(button_label("clear-animations")), "clear-animations", none},
        {tab_effect, text::ui(button_label("add-effects")), "add-effects",
         [effect] {
             Options options;
             for (const std::string& name : effect->current_selected_effects()) {
                 options.push_back("--name");
                 options.push_back(name);
             }
             options.push_back("--percent");
             options.push_back(utf8(effect->eff_time_spin()->text()));
             if (effect->check_each_seg()->isChecked()) options.push_back("--each-clip");
             return options;
         }},
        {tab_effect, text::ui(button_label("clear-effects")), "clear-effects", none},
        {tab_transitions, text::ui(button_label("add-transitions")), "add-transitions",
         [transitions] {
             Options options;
             add_names(options, transitions->trans_checkboxes()->ticked_names());
             options.push_back("--duration");
             options.push_back(utf8(transitions->ent_trans_duration()->text()));
             return options;
         }},
        {tab_transitions, text::ui(button_label("remove-transitions")), "remove-transitions", none},
        {tab_keyframes, text::ui(button_label("add-keyframes")), "add-keyframes",
         [keyframes] { return keyframe_arguments(keyframes->form()); }},
        {tab_keyframes, text::ui(button_label("clear-keyframes")), "clear-keyframes", none},
        {tab_sync, text::ui(button_label("cut-subs")), "cut-subs",
         [sync] { return Options{"--mode", utf8(sync->cut_mode())}; }},
        {tab_sync, text::ui(button_label("mute")), "mute", none},
        {tab_sync, text::ui(button_label("random-cut")), "random-cut",
         [sync] {
             return Options{"--from", utf8(sync->ent_random_from()->text()), "--to",
                            utf8(sync->ent_random_to()->text())};
         }},
        {tab_sync, text::ui(button_label("split")), "split", none},
        {tab_sync, text::ui(button_label("shuffle")), "shuffle", none},
        {tab_sync, text::ui(button_label("sync")), "sync",
         [sync] { return Options{"--mode", utf8(sync->combo_sync_mode()->currentText())}; }},
        {tab_auto, text::ui(button_label("sort-by-number")), "sort-by-number", none},
        {tab_auto, text::ui(button_label("fit-video-to-audio")), "fit-video-to-audio", none},
        {tab_auto, text::ui(button_label("fit-subs-to-audio")), "fit-subs-to-audio", none},
        {tab_auto, text::ui(button_label("fit-video-to-subs")), "fit-video-to-subs", none},
    };
}

}  // namespace splicora::gui
