/*
 * Tests TemplateLibrary and the shelf helpers: where each shelf sits in the library tree and which
 * names lead to it, the first-start file, merging a file on load, entering findings and counting
 * what was offered, refusal of arguments of the wrong kind, unreadable files set aside, failed
 * saves, and copies taken under the lock. Each test gets its library, file paths, folder and
 * logged diagnostics from an AppFilesGuard. Every check compares both the data in memory and the
 * bytes on disk. Diagnostics are matched in the application's own wording, by prefix where a path
 * or error detail follows.
 */
#include "support/app_files_guard.h"
#include "json/error.h"
#include "json/writer.h"
#include "library/scan.h"
#include "library/shelves.h"
#include "platform/file_system.h"

#include <filesystem>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace splicora {
namespace {

namespace fs = std::filesystem;
using test::AppFilesGuard;
using test::parse_text;
using test::read_text;
using test::write_text;

// The draft-layout text of an empty library: Effects, Animation with In, Out and Combo, and
// Transitions, all empty, in nine CRLF-separated lines.
constexpr const char* kNineLines =
    "{\r\n    \"Effects\": {},\r\n    \"Animation\": {\r\n        \"In\": {},\r\n        \"Out\": {},\r\n"
    "        \"Combo\": {}\r\n    },\r\n    \"Transitions\": {}\r\n}";

// A record in the shape enter_findings takes for each entry; only the name and effect_id vary.
json::Value effect(const std::string& name, const std::string& id = "1") {
    return parse_text(R"({"name": ")" + name + R"(", "effect_id": ")" + id +
                      R"(", "resource_id": "r", "path": "p", "category_id": "100000", "category_name": "Project Import"})");
}

// Builds an object from name and record pairs in the order given, so the tests control member
// order.
json::Value map_of(std::initializer_list<std::pair<std::string, json::Value>> entries) {
    json::Value map = json::Value::object();
    for (const auto& [name, record] : entries) map.set(name, record);
    return map;
}

std::vector<std::string> names(const json::Value& map) {
    std::vector<std::string> out;
    for (const json::Member& m : map.members()) out.emplace_back(m.name());
    return out;
}

// Lists the names in a folder that start with the prefix, so set-aside and temporary library files
// can be counted.
std::vector<std::string> files_starting(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(path_from_utf8(folder))) {
        const std::string name = utf8_from_path(entry.path().filename());
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    return out;
}

// Every shelf is found where the file keeps it, and the names a shelf
// goes by (the command line's option, an animation's type in a document,
// the messages') lead back to the same shelf.
TEST(TemplateLibrary, ShelvesAreWhereTheFileKeepsThem) {
    json::Value library = parse_text(R"({"Effects": {"E": {}}, "Transitions": {"T1": {}, "T2": {}},
        "Animation": {"In": {"I": {}}, "Out": {"O": {}}, "Combo": {"C": {}}}})");
    const std::pair<Shelf, std::vector<std::string>> held[] = {
        {Shelf::Effects, {"E"}}, {Shelf::Transitions, {"T1", "T2"}}, {Shelf::AnimationIn, {"I"}},
        {Shelf::AnimationOut, {"O"}}, {Shelf::AnimationCombo, {"C"}}};
    for (const auto& [shelf, names] : held) {
        EXPECT_EQ(shelf_names(library, shelf), names) << shelf_name(shelf);
        // shelf_at and find_shelf must reach the very same object, so their addresses are
        // compared.
        EXPECT_EQ(&shelf_at(library, shelf), find_shelf(library, shelf)) << shelf_name(shelf);
    }
    EXPECT_EQ(shelf_name(Shelf::AnimationCombo), "Animation/Combo");
    EXPECT_EQ(shelf_name(Shelf::Transitions), "Transitions");

    // A new library has every shelf, empty, in the file's order.
    EXPECT_EQ(json::to_text(empty_shelves()), json::to_text(parse_text(
        R"({"Effects": {}, "Animation": {"In": {}, "Out": {}, "Combo": {}}, "Transitions": {}})")));
    // A tree without a shelf, or with one of the wrong kind, has no names there.
    const json::Value odd = parse_text(R"({"Effects": [], "Animation": {"In": 3}})");
    // A shelf that is missing or of another kind makes find_shelf return nullptr, while shelf_at
    // throws DocumentError.
    for (const Shelf shelf : kShelves) EXPECT_EQ(find_shelf(odd, shelf), nullptr) << shelf_name(shelf);
    EXPECT_THROW(shelf_at(odd, Shelf::Transitions), json::DocumentError);

    // animation_type and animation_option each lead back to their shelf through the matching
    // lookup.
    for (const Shelf shelf : kAnimationShelves) {
        EXPECT_EQ(animation_shelf_of_type(animation_type(shelf)), shelf) << shelf_name(shelf);
        EXPECT_EQ(animation_shelf_of_option(animation_option(shelf)), shelf) << shelf_name(shelf);
    }
    EXPECT_EQ(animation_shelf_of_type("combo"), Shelf::AnimationCombo);
    // An empty or unknown type falls back to the In shelf. The option lookup instead gives no
    // shelf for an unknown name, and also for "In", the key the file uses.
    EXPECT_EQ(animation_shelf_of_type(""), Shelf::AnimationIn);
    EXPECT_EQ(animation_shelf_of_type("sideways"), Shelf::AnimationIn);
    EXPECT_EQ(animation_shelf_of_option("group"), std::nullopt);
    EXPECT_EQ(animation_shelf_of_option("In"), std::nullopt);
}

TEST(TemplateLibrary, FirstStartWritesTheNineLineFile) {
    AppFilesGuard files;
    // Something is placed in memory before load. With no file present, load writes the nine-line
    // file and replaces memory with the empty shelves, dropping the "left over" entry.
    files.library.data().at("Effects").set("left over", effect("left over"));
    files.library.load();
    EXPECT_EQ(files.diagnostics, std::vector<std::string>{"[SYSTEM] Tạo file dữ liệu lần đầu..."});
    EXPECT_EQ(read_text(files.library_file()), kNineLines);
    EXPECT_EQ(json::to_text(files.library.data()), kNineLines);  // memory dropped what it held
}

TEST(TemplateLibrary, LoadMergesTheFileAndTheNextSaveDropsWhatItIgnored) {
    AppFilesGuard files;
    // The file holds an unknown top-level member, an unknown Animation member, Transitions before
    // Effects, and effects in the order B, A.
    write_text(files.library_file(), R"({
        "Theme": "dark",
        "Transitions": {"Mix": {"name": "Mix"}},
        "Effects": {"B": {"name": "B", "effect_id": "old"}, "A": {"name": "A"}},
        "Animation": {"Sticker": {}, "In": {"Lắc": {"name": "Lắc", "type": "in"}}}
    })");
    files.library.load();
    EXPECT_EQ(files.diagnostics, std::vector<std::string>{"[SYSTEM] Đã tải thư viện từ " + files.library_file()});
    const json::Value& lib = files.library.data();
    // Memory keeps the shelves in their fixed order whatever the file's order. Missing sub-shelves
    // are added empty, and unknown members are dropped, while entries inside a shelf keep the
    // file's order.
    EXPECT_EQ(names(lib), (std::vector<std::string>{"Effects", "Animation", "Transitions"}));
    EXPECT_EQ(names(lib.at("Effects")), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(names(lib.at("Animation")), (std::vector<std::string>{"In", "Out", "Combo"}));
    EXPECT_EQ(names(lib.at("Animation").at("In")), std::vector<std::string>{"Lắc"});
    EXPECT_TRUE(lib.at("Animation").at("Out").empty());

    // Learning B again replaces it in place; the order stays B, A.
    EXPECT_EQ(files.library.enter_findings(map_of({{"B", effect("B", "new")}}), json::Value::object(),
                                          json::Value::object()).offered,
              1u);
    EXPECT_EQ(names(lib.at("Effects")), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(lib.at("Effects").at("B").string_at("effect_id"), "new");
    const std::string written = read_text(files.library_file());
    EXPECT_EQ(written, json::to_text(lib));
    // Members ignored on load, such as Theme and Sticker, do not reach the saved file.
    EXPECT_EQ(written.find("Theme"), std::string::npos);
    EXPECT_EQ(written.find("Sticker"), std::string::npos);
    EXPECT_NE(written.find("\"Lắc\""), std::string::npos);  // written as its own characters
}

TEST(TemplateLibrary, UpdateDataCountsTheRecordsOfferedAndSavesOnlyThen) {
    AppFilesGuard files;
    files.library.load();
    // The first-start file is removed so that the next checks can tell whether enter_findings
    // wrote anything.
    ASSERT_TRUE(remove_file_quietly(files.library_file()));

    const json::Value empty = json::Value::object();
    EXPECT_EQ(files.library.enter_findings(empty, empty, empty).offered, 0u);
    // Sub-shelves that hold no records offer nothing, so the count is 0 and no save happens.
    EXPECT_EQ(files.library.enter_findings(empty, parse_text(R"({"In": {}, "Out": {}})"), empty).offered, 0u);
    EXPECT_FALSE(path_exists(files.library_file()));  // nothing offered, nothing written

    const json::Value effs = map_of({{"Hiệu ứng", effect("Hiệu ứng")}});
    const json::Value trans = map_of({{"T1", effect("T1")}, {"T2", effect("T2")}});
    const json::Value anims = parse_text(R"({"Out": {"O1": {}, "O2": {}, "O3": {}}})");
    // One effect, three Out animations and two transitions make 6.
    EXPECT_EQ(files.library.enter_findings(effs, anims, trans).offered, 6u);
    EXPECT_EQ(files.library.enter_findings(effs, anims, trans).offered, 6u);  // replacements count as well
    EXPECT_EQ(read_text(files.library_file()), json::to_text(files.library.data()));
    EXPECT_EQ(files.library.data().at("Animation").at("Out").size(), 3u);
    // Only the first start's line was logged; successful saves add none.
    EXPECT_TRUE(files.diagnostics.size() == 1) << "no line besides the first start's";
}

TEST(TemplateLibrary, ArgumentsOfTheWrongKindChangeNothing) {
    AppFilesGuard files;
    files.library.load();
    const std::string before = read_text(files.library_file());
    const json::Value effs = map_of({{"E", effect("E")}});
    const json::Value empty = json::Value::object();
    // Each call has one argument of the wrong kind: an array of effects, an array as a sub-shelf,
    // or a text for transitions. In the second and third calls the valid effects come first, yet
    // nothing is entered: memory stays the nine-line tree and the file keeps its bytes.
    EXPECT_THROW(files.library.enter_findings(json::Value::array(), empty, empty).offered, json::DocumentError);
    EXPECT_THROW(files.library.enter_findings(effs, parse_text(R"({"Combo": []})"), empty).offered, json::DocumentError);
    EXPECT_THROW(files.library.enter_findings(effs, empty, json::Value("x")).offered, json::DocumentError);
    EXPECT_EQ(json::to_text(files.library.data()), kNineLines);
    EXPECT_EQ(read_text(files.library_file()), before);
}

TEST(TemplateLibrary, AnUnreadableFileIsMovedAsideOnceBeforeTheNextSave) {
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> effects_kept;  // merged before the failure
    };
    // effects_kept lists what load merged before reaching the fault. In the last two cases Effects
    // precedes the bad member, so "A" stays.
    const std::vector<Case> cases = {
        {"not JSON", "{\"Effects\": {\"A\": ", {}},
        {"byte-order mark", "\xEF\xBB\xBF{}", {}},
        {"not an object", "[1, 2]", {}},
        {"a category of the wrong kind", R"({"Effects": {"A": {"name": "A"}}, "Transitions": [1]})", {"A"}},
        {"a sub-category of the wrong kind", R"({"Effects": {"A": {}}, "Animation": {"In": "x"}})", {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppFilesGuard files;
        write_text(files.library_file(), c.content);
        // A failed load logs one error line naming the file and does not touch the file. Memory
        // keeps what was merged, with empty shelves for the rest.
        files.library.load();
        ASSERT_EQ(files.diagnostics.size(), 1u);
        EXPECT_EQ(files.diagnostics[0].rfind("[SYSTEM] Lỗi đọc file data: ", 0), 0u) << files.diagnostics[0];
        EXPECT_NE(files.diagnostics[0].find(files.library_file()), std::string::npos) << files.diagnostics[0];
        EXPECT_EQ(names(files.library.data().at("Effects")), c.effects_kept);
        EXPECT_TRUE(files.library.data().at("Transitions").empty());
        EXPECT_EQ(read_text(files.library_file()), c.content);  // load leaves it alone

        const json::Value empty = json::Value::object();
        // The first save after such a load copies the old file to a name beginning
        // "user_libraries.json.unreadable-", logs a second line with that path, and then writes
        // memory to the library file.
        EXPECT_EQ(files.library.enter_findings(map_of({{"B", effect("B")}}), empty, empty).offered, 1u);
        const std::vector<std::string> aside = files_starting(files.dir.path(), "user_libraries.json.unreadable-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read_text(files.file(aside[0])), c.content);
        ASSERT_EQ(files.diagnostics.size(), 2u);
        EXPECT_EQ(files.diagnostics[1],
                  "[SYSTEM] File thư viện cũ không đọc được đã được giữ lại: " + files.file(aside[0]));
        EXPECT_EQ(read_text(files.library_file()), json::to_text(files.library.data()));

        // Once only: the next save simply replaces the new file.
        EXPECT_EQ(files.library.enter_findings(map_of({{"C", effect("C")}}), empty, empty).offered, 1u);
        EXPECT_EQ(files_starting(files.dir.path(), "user_libraries.json.unreadable-").size(), 1u);
        EXPECT_EQ(files.diagnostics.size(), 2u);
    }
}

TEST(TemplateLibrary, AFailedSaveSaysSoAndKeepsMemory) {
    AppFilesGuard files;
    // The library is built directly on a path inside a folder that does not exist and is never
    // loaded, so the save inside enter_findings fails.
    TemplateLibrary library(files.file("missing-folder/lib.json"), files.log);
    const json::Value empty = json::Value::object();
    const TemplateLibrary::Update update = library.enter_findings(map_of({{"E", effect("E")}}), empty, empty);
    EXPECT_EQ(update.offered, 1u);
    EXPECT_FALSE(update.saved);
    ASSERT_EQ(files.diagnostics.size(), 1u);
    EXPECT_EQ(files.diagnostics[0].rfind("[ERROR] Không lưu được file data: ", 0), 0u) << files.diagnostics[0];
    // save_error is the text after the logged prefix, so the caller sees the same detail as the
    // log.
    EXPECT_EQ(update.save_error, files.diagnostics[0].substr(std::string("[ERROR] Không lưu được file data: ").size()));
    EXPECT_TRUE(library.data().at("Effects").contains("E"));
    // Memory still holds E after the failure, and a direct save fails in the same way.
    EXPECT_FALSE(library.save());
}

#ifndef _WIN32
// A disk that fills up while the library is written: the old file stays
// whole and no temporary file is left behind.
TEST(TemplateLibrary, ASaveThatRunsOutOfSpaceLeavesTheOldFileWhole) {
    AppFilesGuard files;
    files.library.load();
    const json::Value empty = json::Value::object();
    files.library.enter_findings(map_of({{"E", effect("E")}}), empty, empty).offered;
    const std::string before = read_text(files.library_file());

    json::Value big = json::Value::object();
    for (int i = 0; i < 200; ++i) big.set("Effect " + std::to_string(i), effect("Effect " + std::to_string(i)));
    // RLIMIT_FSIZE caps the size of any file the process writes at 4096 bytes. Ignoring SIGXFSZ
    // makes a write past the cap fail with an error instead of ending the process.
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Both the save inside enter_findings and the explicit save run under the cap; the result kept
    // is that of save().
    const bool saved = [&] {
        files.library.enter_findings(big, empty, empty).offered;
        return files.library.save();
    }();
    // The old limit and signal handler come back before any check, so later tests write normally.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(saved);
    // The old file keeps its bytes and no name beginning "user_libraries.json." remains. The last
    // line is the save error, and memory holds all 201 effects, E plus the 200 new ones.
    EXPECT_EQ(read_text(files.library_file()), before);
    EXPECT_EQ(files_starting(files.dir.path(), "user_libraries.json.").size(), 0u);
    ASSERT_GE(files.diagnostics.size(), 2u);
    EXPECT_EQ(files.diagnostics.back().rfind("[ERROR] Không lưu được file data: ", 0), 0u);
    EXPECT_EQ(files.library.data().at("Effects").size(), 201u);
}
#endif

TEST(TemplateLibrary, LearnedFromTheRealDraftsTheFileReadsAndWritesBackByteForByte) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    AppFilesGuard files;
    files.library.load();
    for (const std::string& name : test::readable_fixture_names()) {
        // scan_templates collects the effects, animations and transitions each fixture draft uses,
        // and every batch is entered and saved.
        const ProjectAssets assets = scan_templates(test::read_json(join_path(join_path(fixtures, name), "draft_content.json")));
        files.library.enter_findings(assets.effects, assets.animations, assets.transitions).offered;
    }
    const std::string first = read_text(files.library_file());
    // 33 is the number of distinct effect names across the fixture drafts.
    EXPECT_EQ(files.library.data().at("Effects").size(), 33u);
    // Reloading and saving again must reproduce the file byte for byte and leave no extra file
    // beside it.
    files.library.load();
    ASSERT_TRUE(files.library.save());
    EXPECT_EQ(read_text(files.library_file()), first);
    EXPECT_EQ(files_starting(files.dir.path(), "user_libraries.json.").size(), 0u);
}

TEST(TemplateLibrary, ReadersUnderTheLockSeeTheWholeLibrary) {
    AppFilesGuard files;
    files.library.load();
    const json::Value empty = json::Value::object();
    files.library.enter_findings(map_of({{"E", effect("E")}}), empty, empty).offered;
    // snapshot returns a copy of the library, while read passes the library to the callback and
    // returns what the callback returns. The copy still holds one effect after F is entered.
    const json::Value copy = files.library.snapshot();
    EXPECT_EQ(copy, files.library.data());
    EXPECT_EQ(files.library.read([](const json::Value& lib) { return names(lib.at("Effects")); }),
              std::vector<std::string>{"E"});
    files.library.enter_findings(map_of({{"F", effect("F")}}), empty, empty).offered;
    EXPECT_EQ(copy.at("Effects").size(), 1u);  // a copy, not a view
}

}  // namespace
}  // namespace splicora
