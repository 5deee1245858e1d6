// What Windows does differently from Linux when another program (CapCut, an
// indexer, a virus scanner) holds files of a project open: replacing a held
// document fails, a held side file cannot be deleted, a held folder cannot be
// renamed. Saving must fail cleanly or tell the user, never lose the old
// document or leave the folder under its temporary name unannounced.
//
// Runs on Windows and under Wine. Wine does not refuse to rename a folder
// while a file inside it is open (Windows does); that case checks Windows'
// answer on Windows and Wine's under Wine.
#ifdef _WIN32

#include "operations/mute.h"
#include "operations/random_cut.h"
#include "operations/shuffle.h"
#include "operations/split.h"
#include "store/draft_store.h"
#include "batches/captions_sync_tab.h"
#include "json/error.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace splicora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

bool running_under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A handle on a file or folder, held as another program would hold it.
class Held {
public:
    Held(const std::string& path, DWORD share)
        : handle_(CreateFileW(wide_from_utf8(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}  // BACKUP_SEMANTICS: folders too
    ~Held() { close(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    void close() {
        if (ok()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A project folder with a Vietnamese name, its four side files and a
// document that the mute operation changes.
struct Project {
    TempDir tmp;
    std::string folder = tmp / "Dự án đang mở";
    std::string document = join_path(folder, DraftStore::kDocumentName);
    std::string sync = folder + DraftStore::kSyncSuffix;

    Project() {
        test::copy_tree(join_path(join_path(test::samples_dir(), "projects"), "sample-numbered"), folder);
        for (const char* side : DraftStore::kSideFiles) test::write_text(join_path(folder, side), "cache");
    }
    json::Value changed_document() const {
        json::Value doc = test::read_json(document);
        EXPECT_TRUE(operations::mute(doc, [](const std::string&) {}));
        return doc;
    }
    bool side_file_present(const char* side) const { return path_exists(join_path(folder, side)); }
    bool temporary_file_left() const {
        for (const auto& entry : fs::directory_iterator(path_from_utf8(folder))) {
            if (utf8_from_path(entry.path().filename()).find(".splicora-tmp-") != std::string::npos) return true;
        }
        return false;
    }
    bool under_own_name() const { return is_directory(folder) && !path_exists(sync); }
};

class RenamePause {
public:
    explicit RenamePause(std::chrono::milliseconds pause) : old_(DraftStore::rename_pause()) {
        DraftStore::set_rename_pause(pause);
    }
    ~RenamePause() { DraftStore::set_rename_pause(old_); }

private:
    std::chrono::milliseconds old_;
};

TEST(WindowsSharing, HeldDocumentIsNotReplacedAndStaysWhole) {
    const struct {
        DWORD share;
        bool must_fail;  // false: Windows may replace it; either way it is whole
    } cases[] = {
        {0, true},  // how CapCut holds an open project's document
        {FILE_SHARE_READ, true},
        {FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {kShareAll, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("share mode " + std::to_string(c.share));
        Project project;
        DraftStore store(project.folder, Log{});
        const json::Value changed = project.changed_document();
        const std::string before = test::read_text(project.document);

        Held holder(project.document, c.share);
        ASSERT_TRUE(holder.ok());
        bool failed = false;
        try {
            store.save(changed);
        } catch (const IoError& e) {
            failed = true;
            EXPECT_NE(std::string(e.what()).find(project.document), std::string::npos) << e.what();
        }
        holder.close();

        if (c.must_fail) {
            EXPECT_TRUE(failed);
        }
        EXPECT_FALSE(project.temporary_file_left());
        EXPECT_TRUE(project.under_own_name());
        const std::string after = test::read_text(project.document);
        if (failed) {
            EXPECT_EQ(after, before);
            // Nothing after the failed write happened.
            for (const char* side : DraftStore::kSideFiles) EXPECT_TRUE(project.side_file_present(side)) << side;
        } else {
            EXPECT_EQ(test::parse_text(after), changed);
        }
    }
}

TEST(WindowsSharing, DocumentHeldBeforeTheActionIsReportedAndLeftAlone) {
    Project project;
    const std::string before = test::read_text(project.document);
    Held capcut(project.document, 0);
    ASSERT_TRUE(capcut.ok());

    test::LogLines log;
    const ProjectOutcome outcome =
        step::run({"p", "p", project.folder}, step::Context{log.func(), nullptr}, test::button("mute").edit);
    EXPECT_EQ(outcome.kind, OutcomeKind::Skipped);
    EXPECT_EQ(outcome.skip, SkipReason::Unreadable);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("Lỗi khi tắt âm thanh: ", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find(project.document), std::string::npos) << log.lines[0];

    capcut.close();
    EXPECT_EQ(test::read_text(project.document), before);
    EXPECT_TRUE(project.under_own_name());
    for (const char* side : DraftStore::kSideFiles) EXPECT_TRUE(project.side_file_present(side)) << side;
}

TEST(WindowsSharing, HeldSideFileStaysTheOthersGoAndTheFolderKeepsItsName) {
    Project project;
    DraftStore store(project.folder, Log{});
    const json::Value changed = project.changed_document();
    // CapCut keeps its template cache open while the project is open.
    Held cache(join_path(project.folder, "template.tmp"), FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(cache.ok());

    const DraftStore::SaveResult saved = store.save(changed);
    cache.close();

    EXPECT_EQ(test::read_json(project.document), changed);
    EXPECT_TRUE(project.side_file_present("template.tmp"));
    EXPECT_FALSE(project.side_file_present("draft_content.json.bak"));
    EXPECT_FALSE(project.side_file_present("template-2.tmp"));
    EXPECT_FALSE(project.side_file_present("draft_settings"));
    EXPECT_TRUE(project.under_own_name());
    EXPECT_EQ(saved.stranded_folder, "");
    if (running_under_wine()) {
        // Wine renames a folder whatever is open inside it.
        EXPECT_TRUE(saved.renamed);
    } else {
        // Windows refuses to rename a folder while a file in it is open.
        EXPECT_FALSE(saved.renamed);
    }
}

TEST(WindowsSharing, HeldFolderCannotBeRenamedSaveReportsFalse) {
    Project project;
    const json::Value expected = project.changed_document();
    // An indexer or Explorer holding the project folder itself.
    Held explorer(project.folder, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(explorer.ok());

    test::LogLines log;
    const ProjectOutcome outcome =
        step::run({"p", "p", project.folder}, step::Context{log.func(), nullptr}, test::button("mute").edit);
    explorer.close();

    // Written, but CapCut was not told: no success, and the user learns it.
    EXPECT_EQ(outcome.kind, OutcomeKind::Stranded);
    EXPECT_EQ(outcome.stranded_folder, "");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "-> Đã tắt âm thanh thành công cho 7 đoạn clip.");
    EXPECT_EQ(log.lines[1].rfind("   ❌ Đã ghi nhưng không đổi tên được thư mục dự án", 0), 0u) << log.lines[1];
    EXPECT_TRUE(project.under_own_name());
    EXPECT_EQ(test::read_json(project.document), expected);
    for (const char* side : DraftStore::kSideFiles) EXPECT_FALSE(project.side_file_present(side)) << side;
}

// Holds a folder open (without delete sharing) from the moment it appears,
// for `hold`, on a thread of its own.
class HoldWhenItAppears {
public:
    HoldWhenItAppears(std::string path, std::chrono::milliseconds hold)
        : thread_([this, path = std::move(path), hold] {
              const auto deadline = std::chrono::steady_clock::now() + 10s;
              while (std::chrono::steady_clock::now() < deadline) {
                  Held held(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
                  if (held.ok()) {
                      caught_ = true;
                      std::this_thread::sleep_for(hold);
                      return;
                  }
                  std::this_thread::sleep_for(1ms);
              }
          }) {}
    ~HoldWhenItAppears() { join(); }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    bool caught() const { return caught_; }

private:
    std::atomic<bool> caught_{false};
    std::thread thread_;
};

TEST(WindowsSharing, RenameBackWaitsOutABriefHold) {
    Project project;
    RenamePause pause(400ms);
    HoldWhenItAppears scanner(project.sync, 900ms);
    DraftStore store(project.folder, Log{});
    const json::Value changed = project.changed_document();
    const auto start = std::chrono::steady_clock::now();
    const DraftStore::SaveResult saved = store.save(changed);
    const auto took = std::chrono::steady_clock::now() - start;
    scanner.join();

    ASSERT_TRUE(scanner.caught());
    EXPECT_GE(took, 850ms);  // the rename back waited for the hold to end
    EXPECT_TRUE(saved.renamed);
    EXPECT_EQ(saved.stranded_folder, "");
    EXPECT_TRUE(project.under_own_name());
}

TEST(WindowsSharing, FolderHeldUnderItsTemporaryNameIsReportedToTheUser) {
    Project project;
    const json::Value expected = project.changed_document();
    RenamePause pause(400ms);
    HoldWhenItAppears scanner(project.sync, 3500ms);  // longer than the store tries
    test::LogLines log;
    const ProjectOutcome outcome =
        step::run({"p", "p", project.folder}, step::Context{log.func(), nullptr}, test::button("mute").edit);
    scanner.join();

    ASSERT_TRUE(scanner.caught());
    EXPECT_EQ(outcome.kind, OutcomeKind::Stranded);
    EXPECT_EQ(outcome.stranded_folder, project.sync);
    EXPECT_TRUE(is_directory(project.sync));
    EXPECT_FALSE(path_exists(project.folder));
    // The user learns where the project is and what to rename it to.
    ASSERT_EQ(log.lines.size(), 2u);
    const std::string& warning = log.lines[1];
    EXPECT_EQ(warning.rfind("❌ ", 0), 0u) << warning;
    EXPECT_NE(warning.find("\"" + project.sync + "\""), std::string::npos) << warning;
    EXPECT_NE(warning.find("\"Dự án đang mở\""), std::string::npos) << warning;
    EXPECT_EQ(test::read_json(join_path(project.sync, DraftStore::kDocumentName)), expected);
}

}  // namespace
}  // namespace splicora

#endif  // _WIN32
