// Every button that edits documents, with its usual options, on every real
// draft, every sample and the small draft of clips at another speed joined
// under a transition: the document check is the oracle, and what the
// button leaves must hold no problem the document did not have before.
// The buttons that change how clips look and not when they play also
// leave every clip of the main track where it starts and the track's end
// where it was.
#include "base/random.h"
#include "base/times.h"
#include "batches/buttons.h"
#include "document/check.h"
#include "document/timeline.h"
#include "platform/file_system.h"
#include "store/draft_store.h"
#include "support/draft_builder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace splicora {
namespace {

using json::Value;

struct Draft {
    std::string name;
    Value document;
};

// The real drafts (when present), the samples, and the small draft.
std::vector<Draft> drafts() {
    std::vector<Draft> out;
    const auto add_folder = [&](const std::string& folder) {
        DraftStore store(folder, Log::discard());
        if (std::optional<Value> doc = store.read_content()) out.push_back({file_name(folder), std::move(*doc)});
    };
    if (const auto fixtures = test::real_fixtures_dir()) {
        for (const std::string& name : test::readable_fixture_names()) add_folder(join_path(*fixtures, name));
    }
    for (const auto& entry : std::filesystem::directory_iterator(path_from_utf8(test::samples_dir()))) {
        if (entry.is_directory()) add_folder(utf8_from_path(entry.path()));
    }
    out.push_back({"slowed-and-joined", test::slowed_and_joined()});
    return out;
}

// The first name of a library category, or "".
std::string first_of(const Value& category) {
    return category.members().empty() ? std::string() : std::string(category.members().front().name());
}

// Where each clip of the first main video track starts, and where it ends.
struct MainTrack {
    std::set<std::int64_t> starts;
    std::int64_t end = 0;
};

std::optional<MainTrack> main_track(const Value& document) {
    for (const Value& track : timeline::tracks(document)) {
        if (!timeline::is_main_video(track)) continue;
        MainTrack main;
        for (const Value& segment : timeline::segments(track)) {
            main.starts.insert(timeline::target_start(segment));
            main.end = std::max(main.end, timeline::target_end(segment));
        }
        return main;
    }
    return std::nullopt;
}

TEST(SoundResults, NoButtonBringsAProblem) {
    const std::vector<Draft> all = drafts();
    const auto fixtures = test::real_fixtures_dir();
    // The library learned from the real drafts; without them, one of each.
    const Value library = fixtures ? test::library_learned_from(*fixtures) : json::parse(R"({
        "Transitions": {"Mix": {"name": "Mix", "effect_id": "1", "resource_id": "1", "path": "p"}},
        "Effects": {"Glow": {"name": "Glow", "effect_id": "2", "resource_id": "2", "path": "p"}},
        "Animation": {"In": {}, "Out": {"Fade": {"name": "Fade", "effect_id": "3", "resource_id": "3", "path": "p"}},
                      "Combo": {}}})");
    const std::string transition = first_of(library.at("Transitions"));
    const std::string effect = first_of(library.at("Effects"));
    const std::string animation = first_of(library.at("Animation").at("Out"));
    ASSERT_FALSE(transition.empty() || effect.empty() || animation.empty());

    // Every editing button, with the options its tab opens with (and the
    // other settings a creator picks most).
    using Options = std::vector<std::string>;
    // The usual options of the buttons that have some; any other button
    // runs with its defaults.
    const std::map<std::string, std::vector<Options>> usual = {
        {"cut-subs", {{"--mode", "normal"}, {"--mode", "merge"}}},
        {"sync", {{"--mode", "Cắt Video/ảnh dài hơn âm thanh"}, {"--mode", "Tăng tốc Video/ảnh dài hơn âm thanh"},
                  {"--mode", "Loop Audio"}, {"--mode", "Auto Loop Video(nếu video ngắn hơn)"}}},
        {"add-keyframes", {{"--zoom-in"}, {"--zoom-out", "--full"}, {"--move-x", "--alternate"}}},
        {"add-transitions", {{"--name", transition}}},
        {"add-effects", {{"--name", effect}, {"--name", effect, "--each-clip"}}},
        {"add-animations", {{"--kind", "out", "--name", animation}, {"--kind", "out", "--name", animation, "--gap", "1"}}},
    };
    // What changes how clips look, never when they play.
    const std::set<std::string> timing_kept = {"split",           "remove-transitions", "clear-effects",
                                               "clear-animations", "clear-keyframes",   "mute",
                                               "add-keyframes",   "add-effects",        "add-animations"};
    const Projects one{ProjectEntry{"p", "p", "p"}};
    const LibraryView view = [&]() -> const Value& { return library; };

    std::size_t runs = 0;
    std::vector<std::string> faults;
    for (const ButtonEntry& button : buttons()) {
        if (!button.prepare) continue;
        const auto found = usual.find(button.action);
        const std::vector<Options> defaults{{}};
        for (const Options& given : found == usual.end() ? defaults : found->second) {
            const auto checked = button.prepare(one, parse_arguments(button.action, button.options, given).options, view);
            ASSERT_TRUE(std::holds_alternative<PreparedButton>(checked)) << button.action;
            const step::Edit& edit = std::get<PreparedButton>(checked).edit;
            std::string what = button.action;
            for (const std::string& word : given) what += " " + word;
            for (const Draft& draft : all) {
                seed_random_engine(7);
                Value after = draft.document;
                try {
                    edit.operate(after, [](const std::string&) {});
                } catch (const CannotDo&) {
                    continue;  // a skip changes nothing
                }
                ++runs;
                for (const DocumentProblem& p : new_problems(baseline_of(draft.document), check_document(after))) {
                    faults.push_back(what + " on " + draft.name + ": " + p.line());
                }
                if (!timing_kept.contains(button.action)) continue;
                const auto before_main = main_track(draft.document);
                const auto after_main = main_track(after);
                if (!before_main || !after_main) continue;
                for (const std::int64_t start : before_main->starts) {
                    if (!after_main->starts.contains(start)) {
                        faults.push_back(what + " on " + draft.name + ": no clip starts at " + format_time(start) +
                                         " any more");
                    }
                }
                if (after_main->end != before_main->end) {
                    faults.push_back(what + " on " + draft.name + ": the main track ends at " +
                                     format_time(after_main->end) + ", not " + format_time(before_main->end));
                }
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first:\n"
                                << [&] {
                                       std::string text;
                                       for (std::size_t i = 0; i < faults.size() && i < 20; ++i) text += faults[i] + "\n";
                                       return text;
                                   }();
    // The samples alone give each button a project it can do: 19 runs today.
    EXPECT_GE(runs, fixtures ? 250u : 15u);
}

}  // namespace
}  // namespace splicora
