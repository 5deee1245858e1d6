// The README's table of buttons is made from the button table: the test
// fails when one has changed without the other. SPLICORA_UPDATE_README=1
// writes the table into the README instead (scripts/readme-buttons).
#include "batches/buttons.h"
#include "base/files.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace splicora {
namespace {

constexpr std::string_view kBegin = "<!-- buttons:begin -->\n";
constexpr std::string_view kEnd = "<!-- buttons:end -->";

TEST(ReadmeButtons, TheReadmeShowsTheButtonTable) {
    const std::string readme = join_path(parent_path(test::samples_dir()), "README.md");
    if (!is_regular_file(readme)) GTEST_SKIP() << readme << " is absent (a test run outside the source tree)";
    std::string text = test::read_text(readme);
    const std::size_t begin = text.find(kBegin);
    const std::size_t end = text.find(kEnd);
    ASSERT_NE(begin, std::string::npos) << readme << " has no line " << kBegin;
    ASSERT_NE(end, std::string::npos) << readme << " has no line " << kEnd;
    ASSERT_LT(begin, end);
    const std::size_t from = begin + kBegin.size();
    const std::string table = buttons_table();
    if (environment_variable("SPLICORA_UPDATE_README")) {
        text.replace(from, end - from, table);
        test::write_text(readme, text);
        return;
    }
    EXPECT_EQ(text.substr(from, end - from), table) << "run scripts/readme-buttons to write the table into " << readme;
}

// A label with " / " is one face per window button; each face shows in
// its action's row.
TEST(ReadmeButtons, FacesAndRows) {
    EXPECT_EQ(button_faces("add-animations"), (std::vector<std::string>{"ÁP DỤNG LIỀN MẠCH", "CHÈN CÁCH KHOẢNG"}));
    EXPECT_EQ(button_faces("split"), (std::vector<std::string>{"CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)"}));
    EXPECT_THROW(button_faces("undo"), std::out_of_range);
    const std::string table = buttons_table();
    EXPECT_NE(table.find("| Animation | **ÁP DỤNG LIỀN MẠCH** or **CHÈN CÁCH KHOẢNG** | `add-animations` |"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("| Quét CapCut | **CẬP NHẬT TỪ CÁC PROJECT ĐANG CHỌN** | `learn` | "), std::string::npos);
    // Only the buttons that edit documents are undone.
    const auto row = [&](std::string_view action) {
        const std::size_t at = table.find("| `" + std::string(action) + "` |");
        return at == std::string::npos ? std::string() : table.substr(at, table.find('\n', at) - at);
    };
    EXPECT_TRUE(row("learn").ends_with("| no |")) << row("learn");
    EXPECT_TRUE(row("split").ends_with("| yes |")) << row("split");
}

}  // namespace
}  // namespace splicora
