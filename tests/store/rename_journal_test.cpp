/*
 * Tests recovery of project folders left under their temporary "_sync" name by a save that stopped
 * between its renames. A rename_journal::Record writes a journal entry that pairs the folder's own
 * name with its temporary name and the document. While the Record object lives, recover() leaves
 * that entry alone. recover() renames a stranded folder back only when its own name is free, then
 * deletes the entry. It also removes half-written document copies and cut-short journal files.
 * Each test gets its own data folder through ScopedDataDir, so journal_dir is private to the test.
 */
#include "store/draft_store.h"
#include "store/rename_journal.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace splicora {
namespace {

namespace fs = std::filesystem;
using test::write_text;

// Counts the entries in the journal folder. A journal folder that is missing or cannot be read
// counts as 0, because the loop stops on the error code.
std::size_t records() {
    std::size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(path_from_utf8(rename_journal::journal_dir()), ec), end; !ec && it != end;
         it.increment(ec)) {
        ++n;
    }
    return n;
}

class RenameJournal : public ::testing::Test {
protected:
    test::ScopedDataDir data;
    test::TempDir work;
    // The members are initialised in declaration order. `work` must come before `original`, and
    // `original` before the two names built from it.
    std::string original = work / "Dự án";
    std::string temporary = original + DraftStore::kSyncSuffix;
    std::string document = join_path(original, DraftStore::kDocumentName);

    // A record as a save killed between its renames leaves it.
    void leave_record() { rename_journal::Record(original, temporary, document); }
    // Puts the document under the temporary name, as it would be after the rename away, before the
    // rename back.
    void strand() {
        write_text(join_path(temporary, DraftStore::kDocumentName), "{}");
        leave_record();
    }
    std::vector<std::string> recover() {
        test::LogLines lines;
        rename_journal::recover(lines.func());
        return lines.lines;
    }
};

// After one recovery the document is back under its own name, the entry is gone, and a second
// recovery has nothing to do and logs nothing.
TEST_F(RenameJournal, RecordedFolderUnderItsTemporaryNameIsRenamedBack) {
    strand();
    const auto lines = recover();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "♻️ Đã đổi tên thư mục dự án \"" + temporary + "\" trở lại \"Dự án\" (lần lưu trước bị gián đoạn).");
    EXPECT_TRUE(is_regular_file(document));
    EXPECT_FALSE(path_exists(temporary));
    EXPECT_EQ(records(), 0u);
    EXPECT_TRUE(recover().empty());
}

// When the own name is taken, the folder stays put and the entry is kept. Once the blocking folder
// is removed, the next recovery completes the rename.
TEST_F(RenameJournal, OwnNameTakenLeavesTheFolderAndKeepsTheRecord) {
    strand();
    write_text(join_path(original, "other.txt"), "someone made a new folder");
    auto lines = recover();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "⚠️ Thư mục dự án vẫn nằm ở \"" + temporary +
                            "\" vì đã có một thư mục tên \"Dự án\": hãy tự kiểm tra rồi đổi tên.");
    EXPECT_TRUE(path_exists(temporary));
    EXPECT_EQ(records(), 1u);

    fs::remove_all(path_from_utf8(original));
    lines = recover();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(is_regular_file(document));
    EXPECT_EQ(records(), 0u);
}

TEST_F(RenameJournal, NothingIsRenamedThatNoRecordNames) {
    // A folder ending in "_sync" that no record names; a record that does not
    // pair a name with its own "_sync" name; a record whose folder is gone.
    write_text(join_path(temporary, "x"), "");
    const std::string other = work / "Khác";
    write_text(join_path(rename_journal::journal_dir(), "1-tampered.json"),
               R"({"original":")" + other + R"(","temporary":")" + temporary + R"("})");
    // This record's folder does not exist under either name.
    rename_journal::Record(work / "gone", work / "gone_sync", work / "gone/draft_content.json");
    ASSERT_EQ(records(), 2u);

    EXPECT_TRUE(recover().empty());
    EXPECT_TRUE(path_exists(temporary));
    EXPECT_FALSE(path_exists(original));
    EXPECT_FALSE(path_exists(other));
    // Only the entry whose folder is gone is deleted.
    EXPECT_EQ(records(), 1u);  // the tampered one stays; the one with nothing to do went
}

TEST_F(RenameJournal, ASaveInProgressIsLeftAlone) {
    write_text(join_path(temporary, "x"), "");
    {
        // Recovery inside this scope must neither rename the folder nor drop the entry.
        rename_journal::Record live(original, temporary, document);  // locked while it lives
        EXPECT_TRUE(recover().empty());
        EXPECT_TRUE(path_exists(temporary));
    }
    EXPECT_EQ(recover().size(), 1u);  // released, as by a process that died
    EXPECT_TRUE(path_exists(original));
}

TEST_F(RenameJournal, HalfWrittenCopiesOfTheDocumentAreDeleted) {
    write_text(document, "{}");
    // A copy named as the document plus kTemporaryMark and a suffix counts as half-written and is
    // deleted. The other files in the folder are kept.
    write_text(join_path(original, std::string(DraftStore::kDocumentName) + kTemporaryMark + "123-4"), "{\"half");
    write_text(join_path(original, "draft_meta_info.json"), "{}");
    write_text(join_path(original, "template.tmp"), "");
    // A ".part" file in the journal is a record that was cut short. Recovery removes it, so
    // records() reaches 0.
    write_text(join_path(rename_journal::journal_dir(), "9-cut-short.json.part"), "{\"orig");
    leave_record();
    EXPECT_TRUE(recover().empty());
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(path_from_utf8(original))) left.push_back(utf8_from_path(e.path().filename()));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"draft_content.json", "draft_meta_info.json", "template.tmp"}));
    EXPECT_EQ(records(), 0u);
}

}  // namespace
}  // namespace splicora
