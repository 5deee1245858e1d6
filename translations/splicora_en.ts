<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="vi">
<context>
    <name>splicora</name>
    <message>
        <source>Tên dự án</source>
        <translation>Project name</translation>
    </message>
    <message>
        <source>Trạng thái</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Chọn tất cả</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Bỏ chọn tất cả</source>
        <translation>Select none</translation>
    </message>
    <message>
        <source>Lưu lần cuối bởi CapCut {version}</source>
        <translation>Last saved by CapCut {version}</translation>
    </message>
    <message>
        <source>⚠ Không có file</source>
        <translation>⚠ No file</translation>
    </message>
    <message>
        <source>Thư mục không có draft_content.json (cả trong Timelines): các nút sẽ bỏ qua dự án này.</source>
        <translation>The folder has no draft_content.json (not in Timelines either): the buttons will skip this project.</translation>
    </message>
    <message>
        <source>⚠ CapCut đã ghi đè</source>
        <translation>⚠ Overwritten by CapCut</translation>
    </message>
    <message>
        <source>CapCut đã lưu đè lên thay đổi của Splicora. Đóng dự án trong CapCut, rồi bấm chuột phải → &quot;Chạy lại&quot;.</source>
        <translation>CapCut saved over Splicora&apos;s changes. Close the project in CapCut, then right-click → &quot;Run again&quot;.</translation>
    </message>
    <message>
        <source>⚠ CapCut đã ghi đè {name}: thay đổi của Splicora đã mất. Đóng dự án trong CapCut, rồi bấm chuột phải vào trạng thái → &quot;Chạy lại&quot;.</source>
        <translation>⚠ CapCut overwrote {name}: Splicora&apos;s changes are lost. Close the project in CapCut, then right-click its status → &quot;Run again&quot;.</translation>
    </message>
    <message>
        <source>✔ CapCut đã nạp thay đổi</source>
        <translation>✔ CapCut loaded the changes</translation>
    </message>
    <message>
        <source>CapCut đã nạp và lưu lại dự án, thay đổi của Splicora vẫn còn.</source>
        <translation>CapCut loaded and saved the project again; Splicora&apos;s changes are still there.</translation>
    </message>
    <message>
        <source>Chạy lại</source>
        <translation>Run again</translation>
    </message>
    <message>
        <source>Đọc các dự án đã tích và chỉ ra lỗi trong tài liệu của chúng; không ghi gì.</source>
        <translation>Reads the ticked projects and points out problems in their project files; saves nothing.</translation>
    </message>
    <message>
        <source>✔ Không có lỗi</source>
        <translation>✔ No problems</translation>
    </message>
    <message>
        <source>⚠ Có lỗi</source>
        <translation>⚠ Problems found</translation>
    </message>
    <message>
        <source>Đã ghi; CapCut sẽ nạp lại dự án.</source>
        <translation>Saved; CapCut will reload the project.</translation>
    </message>
    <message>
        <source>Đã quét mẫu từ dự án; dự án không bị sửa.</source>
        <translation>Templates scanned from the project; the project was not changed.</translation>
    </message>
    <message>
        <source>❌ Chưa nạp lại</source>
        <translation>❌ Not reloaded</translation>
    </message>
    <message>
        <source>Đã ghi, nhưng thư mục chưa đổi lại được tên: {folder}</source>
        <translation>Saved, but the folder could not be renamed back: {folder}</translation>
    </message>
    <message>
        <source>— Không đổi</source>
        <translation>— No change</translation>
    </message>
    <message>
        <source>Không có gì để thay đổi; không ghi gì.</source>
        <translation>Nothing to change; nothing saved.</translation>
    </message>
    <message>
        <source>⏭ Bỏ qua</source>
        <translation>⏭ Skipped</translation>
    </message>
    <message>
        <source>❌ Lỗi</source>
        <translation>❌ Error</translation>
    </message>
    <message>
        <source>⚠️ Thư mục dự án không tồn tại: {path}</source>
        <translation>⚠️ The projects folder does not exist: {path}</translation>
    </message>
    <message>
        <source>⚠️ Đường dẫn dự án không phải thư mục: {path}</source>
        <translation>⚠️ The projects path is not a folder: {path}</translation>
    </message>
    <message>
        <source>❌ Không đọc được thư mục dự án: {path} ({error})</source>
        <translation>❌ Could not read the projects folder: {path} ({error})</translation>
    </message>
    <message>
        <source>⚠️ Không liệt kê thư mục &quot;{folder}&quot;: không có draft_meta_info.json.</source>
        <translation>⚠️ Not listing the folder &quot;{folder}&quot;: it has no draft_meta_info.json.</translation>
    </message>
    <message>
        <source>⚠️ Thư mục &quot;{folder}&quot;: draft_meta_info.json không đọc được ({error}); dự án hiện theo tên thư mục.</source>
        <translation>⚠️ Folder &quot;{folder}&quot;: draft_meta_info.json could not be read ({error}); the project is shown by its folder name.</translation>
    </message>
    <message>
        <source>⚠️ Dự án &quot;{name}&quot; (thư mục &quot;{folder}&quot;): không có draft_content.json; các nút sẽ bỏ qua dự án này.</source>
        <translation>⚠️ Project &quot;{name}&quot; (folder &quot;{folder}&quot;): no draft_content.json; the buttons will skip this project.</translation>
    </message>
    <message>
        <source>Đã lưu ngôn ngữ vào config.json: {language}</source>
        <translation>Language saved to config.json: {language}</translation>
    </message>
    <message>
        <source>Đã nạp {count} dự án.</source>
        <translation>Projects loaded: {count}.</translation>
    </message>
    <message>
        <source>Đã đổi đường dẫn CapCut: {path}</source>
        <translation>CapCut path changed: {path}</translation>
    </message>
    <message>
        <source>Thành công</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Đã lưu cấu hình!</source>
        <translation>Settings saved!</translation>
    </message>
    <message>
        <source>Đã lưu cấu hình vào config.json</source>
        <translation>Settings saved to config.json</translation>
    </message>
    <message>
        <source>Chọn thư mục dự án CapCut</source>
        <translation>Choose the CapCut projects folder</translation>
    </message>
    <message>
        <source>Chọn thư mục xuất</source>
        <translation>Choose the export folder</translation>
    </message>
    <message>
        <source>Dừng</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Dừng lô sau dự án đang xử lý</source>
        <translation>Stop the batch after the current project</translation>
    </message>
    <message>
        <source>❌ Lỗi hệ thống, đã dừng: {error}</source>
        <translation>❌ System error, stopped: {error}</translation>
    </message>
    <message>
        <source>↩ Có thể hoàn tác lô này bằng nút &quot;↩ Hoàn tác&quot;.</source>
        <translation>↩ You can undo this batch with the &quot;↩ Undo&quot; button.</translation>
    </message>
    <message>
        <source>Chạy thử</source>
        <translation>Dry run</translation>
    </message>
    <message>
        <source>Bật: mọi nút chỉ chạy thử trong bộ nhớ, không ghi gì vào dự án; cột trạng thái và khung xem trước cho thấy kết quả.</source>
        <translation>On: every button only runs in memory and saves nothing to the projects; the status column and the preview show the result.</translation>
    </message>
    <message>
        <source>Ghi đúng kết quả lần chạy thử vừa rồi (cùng các lần bốc ngẫu nhiên) vào các dự án còn được tích.</source>
        <translation>Saves exactly the result of the last dry run (with the same random picks) to the projects still ticked.</translation>
    </message>
    <message>
        <source>👁 Chạy thử xong: xem cột trạng thái và khung xem trước; bấm &quot;Áp dụng&quot; để ghi đúng kết quả này vào các dự án còn được tích.</source>
        <translation>👁 Dry run done: check the status column and the preview; press &quot;Apply&quot; to save exactly this result to the projects still ticked.</translation>
    </message>
    <message>
        <source>👁 Chạy thử hoàn tác xong; để hoàn tác thật, hãy tắt &quot;Chạy thử&quot; rồi bấm &quot;↩ Hoàn tác&quot;.</source>
        <translation>👁 Dry run of the undo done; to really undo, switch &quot;Dry run&quot; off and press &quot;↩ Undo&quot;.</translation>
    </message>
    <message>
        <source>⚠️ Kết quả chạy thử đã quá một ngày nên không còn áp dụng được; hãy chạy thử lại.</source>
        <translation>⚠️ The dry run is more than a day old and can no longer be applied; do the dry run again.</translation>
    </message>
    <message>
        <source>⚠️ Không dự án nào đang được tích có trong kết quả chạy thử.</source>
        <translation>⚠️ None of the ticked projects is in the dry run.</translation>
    </message>
    <message>
        <source>Chạy thử: chưa ghi gì. {summary}</source>
        <translation>Dry run: nothing saved yet. {summary}</translation>
    </message>
    <message>
        <source>CapCut đang chạy</source>
        <translation>CapCut is running</translation>
    </message>
    <message>
        <source>{line}

Vẫn tiếp tục?</source>
        <translation>{line}

Continue anyway?</translation>
    </message>
    <message>
        <source>⏹️ Đã hủy: CapCut đang chạy.</source>
        <translation>⏹️ Cancelled: CapCut is running.</translation>
    </message>
    <message>
        <source>⚠️ Ô &quot;{field}&quot;: &quot;{text}&quot; không phải số hợp lệ, dùng {value}.</source>
        <translation>⚠️ Field &quot;{field}&quot;: &quot;{text}&quot; is not a valid number; using {value}.</translation>
    </message>
    <message>
        <source>⚠️ Ô &quot;{field}&quot; để trống, dùng {value}.</source>
        <translation>⚠️ Field &quot;{field}&quot; is empty; using {value}.</translation>
    </message>
    <message>
        <source>⚠️ Ô &quot;{field}&quot;: {text} vượt giới hạn, dùng {value}.</source>
        <translation>⚠️ Field &quot;{field}&quot;: {text} is out of range; using {value}.</translation>
    </message>
    <message>
        <source>Thời lượng (s)</source>
        <translation>Duration (s)</translation>
    </message>
    <message>
        <source>Thời gian (%)</source>
        <translation>Duration (%)</translation>
    </message>
    <message>
        <source>Cách nhau</source>
        <translation>Gap</translation>
    </message>
    <message>
        <source>Từ giây</source>
        <translation>From second</translation>
    </message>
    <message>
        <source>Đến giây</source>
        <translation>To second</translation>
    </message>
    <message>
        <source>Hoặc chỉ chạy trong (s)</source>
        <translation>Or run only for (s)</translation>
    </message>
    <message>
        <source>Có</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Không</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Chọn</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>Hủy</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>↩ Hoàn tác</source>
        <translation>↩ Undo</translation>
    </message>
    <message>
        <source>Chưa có lô nào để hoàn tác</source>
        <translation>No batch to undo yet</translation>
    </message>
    <message>
        <source>Xác nhận hoàn tác</source>
        <translation>Confirm undo</translation>
    </message>
    <message>
        <source>Bấm vào tên một dự án để xem timeline của nó.</source>
        <translation>Click a project&apos;s name to see its timeline.</translation>
    </message>
    <message>
        <source>Đang đọc {name}…</source>
        <translation>Reading {name}…</translation>
    </message>
    <message>
        <source>Trước</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>(không có track nào)</source>
        <translation>(no tracks)</translation>
    </message>
    <message>
        <source>Không có draft_content.json trong {path}</source>
        <translation>No draft_content.json in {path}</translation>
    </message>
    <message>
        <source>Không đọc được timeline: {error}</source>
        <translation>Could not read the timeline: {error}</translation>
    </message>
    <message>
        <source>lô {batch} không giữ tài liệu nào của dự án này</source>
        <translation>batch {batch} kept no project file of this project</translation>
    </message>
    <message>
        <source>⚠️ Xem trước &apos;{name}&apos;: {text}</source>
        <translation>⚠️ Preview of &apos;{name}&apos;: {text}</translation>
    </message>
    <message>
        <source>⚠️ Xem trước &apos;{name}&apos;: còn {count} chỗ như vậy</source>
        <translation>⚠️ Preview of &apos;{name}&apos;: {count} more like this</translation>
    </message>
    <message>
        <source>Tốc độ ×{speed}</source>
        <translation>Speed ×{speed}</translation>
    </message>
    <message>
        <source>Tắt tiếng</source>
        <translation>Muted</translation>
    </message>
    <message>
        <source>Animation vào: {name}</source>
        <translation>In animation: {name}</translation>
    </message>
    <message>
        <source>Hiệu ứng: {name}</source>
        <translation>Effect: {name}</translation>
    </message>
    <message>
        <source>Chuyển cảnh sang clip sau: {name}</source>
        <translation>Transition to the next clip: {name}</translation>
    </message>
    <message>
        <source>CẮT VIDEO THEO SUB</source>
        <translation>CUT VIDEO ALONG CAPTIONS</translation>
    </message>
    <message>
        <source>Cắt bình thường (Giữ tất cả)</source>
        <translation>Normal cut (keep everything)</translation>
    </message>
    <message>
        <source>Cắt gộp (Xóa đoạn không Sub)</source>
        <translation>Merged cut (remove parts without captions)</translation>
    </message>
    <message>
        <source>TIỆN ÍCH VIDEO (RANDOM/MUTE/SHUFFLE)</source>
        <translation>VIDEO TOOLS (RANDOM/MUTE/SHUFFLE)</translation>
    </message>
    <message>
        <source>CẮT RANDOM (GIỮ 5-7s)</source>
        <translation>RANDOM CUT (KEEP 5-7s)</translation>
    </message>
    <message>
        <source>Xóa ngẫu nhiên từ:</source>
        <translation>Delete at random from:</translation>
    </message>
    <message>
        <source>đến</source>
        <translation>to</translation>
    </message>
    <message>
        <source>phần</source>
        <translation>parts</translation>
    </message>
    <message>
        <source>Đồng bộ âm thanh</source>
        <translation>Sync to audio</translation>
    </message>
    <message>
        <source>Xử lý Âm Thanh Và Video:</source>
        <translation>Audio and video handling:</translation>
    </message>
    <message>
        <source>AUTO SẮP XẾP &amp; ĐỒNG BỘ</source>
        <translation>AUTO SORT &amp; SYNC</translation>
    </message>
    <message>
        <source>1. CHỌN HIỆU ỨNG KEYFRAME</source>
        <translation>1. CHOOSE KEYFRAME MOTIONS</translation>
    </message>
    <message>
        <source>2. PHẠM VI ÁP DỤNG (Timeline)</source>
        <translation>2. RANGE (Timeline)</translation>
    </message>
    <message>
        <source>(Chỉ thêm KF cho clip nằm trong khoảng này)</source>
        <translation>(Keyframes only for clips inside this range)</translation>
    </message>
    <message>
        <source>Từ giây:</source>
        <translation>From second:</translation>
    </message>
    <message>
        <source>Đến giây:</source>
        <translation>To second:</translation>
    </message>
    <message>
        <source>*Nhập 0 ở ô &apos;Đến&apos; = Áp dụng hết video</source>
        <translation>*0 in &apos;To&apos; = to the end of the video</translation>
    </message>
    <message>
        <source>Chỉ xử lý Track Chính (Main)</source>
        <translation>Main track only</translation>
    </message>
    <message>
        <source>3. TỐC ĐỘ HIỆU ỨNG (Từng Clip)</source>
        <translation>3. MOTION SPEED (per clip)</translation>
    </message>
    <message>
        <source>Mượt mà (Full Clip)</source>
        <translation>Smooth (whole clip)</translation>
    </message>
    <message>
        <source>Hoặc chỉ chạy trong (s):</source>
        <translation>Or run only for (s):</translation>
    </message>
    <message>
        <source>Xoay vòng các hiệu ứng đã chọn</source>
        <translation>Take turns with the chosen motions</translation>
    </message>
    <message>
        <source>THIẾT LẬP</source>
        <translation>SETTINGS</translation>
    </message>
    <message>
        <source>QUÉT HIỆU ỨNG TỪ PROJECT ĐÃ CHỌN</source>
        <translation>SCAN EFFECTS FROM THE SELECTED PROJECTS</translation>
    </message>
    <message>
        <source>Chi tiết quét:</source>
        <translation>Scan details:</translation>
    </message>
    <message>
        <source>Kho Hiệu Ứng Chuyển Cảnh</source>
        <translation>Transition Library</translation>
    </message>
    <message>
        <source>Tìm transition...</source>
        <translation>Search transitions...</translation>
    </message>
    <message>
        <source>Chọn danh sách hiệu ứng để xoay vòng:</source>
        <translation>Choose the transitions to take turns:</translation>
    </message>
    <message>
        <source>Thời lượng (s):</source>
        <translation>Duration (s):</translation>
    </message>
    <message>
        <source>KHO HIỆU ỨNG</source>
        <translation>EFFECT LIBRARY</translation>
    </message>
    <message>
        <source>Tìm hiệu ứng...</source>
        <translation>Search effects...</translation>
    </message>
    <message>
        <source>Danh sách mẫu</source>
        <translation>Templates</translation>
    </message>
    <message>
        <source>Hiệu ứng sẽ áp dụng:</source>
        <translation>Effects to apply:</translation>
    </message>
    <message>
        <source>Chèn Effect vào từng clip</source>
        <translation>Add the effect to every clip</translation>
    </message>
    <message>
        <source>Tìm kiếm hiệu ứng...</source>
        <translation>Search animations...</translation>
    </message>
    <message>
        <source>Chọn Animation để áp dụng:</source>
        <translation>Choose the animations to apply:</translation>
    </message>
    <message>
        <source>Thời gian (%):</source>
        <translation>Duration (%):</translation>
    </message>
    <message>
        <source>Chế độ thường:</source>
        <translation>Normal mode:</translation>
    </message>
    <message>
        <source>Chế độ cách quãng:</source>
        <translation>Interval mode:</translation>
    </message>
    <message>
        <source>Công thức</source>
        <translation>Recipes</translation>
    </message>
    <message>
        <source>CÔNG THỨC: NHIỀU BƯỚC, MỘT LẦN BẤM</source>
        <translation>RECIPES: MANY STEPS, ONE PRESS</translation>
    </message>
    <message>
        <source>Nút:</source>
        <translation>Button:</translation>
    </message>
    <message>
        <source>Thêm bước từ tab {tab}</source>
        <translation>Add a step from the {tab} tab</translation>
    </message>
    <message>
        <source>Các bước (chạy lần lượt trên từng dự án, lưu một lần):</source>
        <translation>Steps (run in order on each project, saved once):</translation>
    </message>
    <message>
        <source>▲ Lên</source>
        <translation>▲ Up</translation>
    </message>
    <message>
        <source>▼ Xuống</source>
        <translation>▼ Down</translation>
    </message>
    <message>
        <source>Xóa bước</source>
        <translation>Remove step</translation>
    </message>
    <message>
        <source>Tên công thức:</source>
        <translation>Recipe name:</translation>
    </message>
    <message>
        <source>Lưu</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Đã lưu:</source>
        <translation>Saved:</translation>
    </message>
    <message>
        <source>Mở</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>▶ CHẠY CÔNG THỨC</source>
        <translation>▶ RUN RECIPE</translation>
    </message>
    <message>
        <source>chưa đặt tên</source>
        <translation>unnamed</translation>
    </message>
    <message>
        <source>Lỗi: Công thức chưa có bước nào. Hãy thêm bước từ các tab!</source>
        <translation>Error: The recipe has no steps yet. Add steps from the tabs!</translation>
    </message>
    <message>
        <source>Lỗi: Hãy chọn một bước trong danh sách!</source>
        <translation>Error: Select a step in the list!</translation>
    </message>
    <message>
        <source>Lỗi: Chưa có công thức nào được lưu.</source>
        <translation>Error: No recipe has been saved yet.</translation>
    </message>
    <message>
        <source>➕ Công thức: bước {n} từ tab {tab}: {step}</source>
        <translation>➕ Recipe: step {n} from the {tab} tab: {step}</translation>
    </message>
    <message>
        <source>Xác nhận</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Công thức &apos;{name}&apos; đã có. Ghi đè?</source>
        <translation>The recipe &apos;{name}&apos; exists already. Overwrite it?</translation>
    </message>
    <message>
        <source>Sau</source>
        <translation>After</translation>
    </message>
    <message>
        <source>Animation ra: {name}</source>
        <translation>Out animation: {name}</translation>
    </message>
    <message>
        <source>vd: viral</source>
        <translation>e.g. viral</translation>
    </message>
    <message>
        <source>✅ Xong</source>
        <translation>✅ Done</translation>
    </message>
    <message>
        <source>⚠ Xong</source>
        <translation>⚠ Done</translation>
    </message>
    <message>
        <source>↩ Đã hoàn tác</source>
        <translation>↩ Undone</translation>
    </message>
    <message>
        <source>Đã khôi phục dự án về như trước lô vừa hoàn tác; CapCut sẽ nạp lại dự án.</source>
        <translation>The project is back as it was before the batch you undid; CapCut will reload it.</translation>
    </message>
    <message>
        <source>Chi tiết</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Bật: hiện cả các dòng chẩn đoán cho nhà phát triển ([SYSTEM], [DEBUG], ...). Lỗi và cảnh báo luôn hiện.</source>
        <translation>On: also show the developer&apos;s diagnostic lines ([SYSTEM], [DEBUG], ...). Errors and warnings always show.</translation>
    </message>
    <message>
        <source>⚠️ Không đọc được {path} ({error}); đã đổi tên thành {aside}, cửa sổ mở như lần đầu.</source>
        <translation>⚠️ Could not read {path} ({error}); renamed it to {aside}, the window opens as on its first start.</translation>
    </message>
    <message>
        <source>⚠️ Không đọc được {path} ({error}), cũng không đổi tên được thành {aside} ({why}); cửa sổ mở như lần đầu.</source>
        <translation>⚠️ Could not read {path} ({error}), nor rename it to {aside} ({why}); the window opens as on its first start.</translation>
    </message>
    <message>
        <source>⚠️ Không lưu được trạng thái cửa sổ vào {path}: {error}</source>
        <translation>⚠️ Could not save the window&apos;s state to {path}: {error}</translation>
    </message>
    <message numerus="yes">
        <source>{n} dự án</source>
        <translation>
            <numerusform>{n} project</numerusform>
            <numerusform>{n} projects</numerusform>
        </translation>
    </message>
    <message>
        <source>Hoàn tác lô gần nhất: &apos;{button}&apos; ({time}, {projects})</source>
        <translation>Undo the last batch: &apos;{button}&apos; ({time}, {projects})</translation>
    </message>
    <message>
        <source>Hoàn tác lô &apos;{button}&apos; ({time})?
{projects} sẽ được khôi phục về như trước lô này.
Dự án nào đã được sửa tiếp sau lô này sẽ được giữ nguyên.</source>
        <translation>Undo the batch &apos;{button}&apos; ({time})?
{projects} will be restored to how they were before it.
A project edited again after this batch is left as it is.</translation>
    </message>
    <message numerus="yes">
        <source>{n} track</source>
        <translation>
            <numerusform>{n} track</numerusform>
            <numerusform>{n} tracks</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>{n} đoạn</source>
        <translation>
            <numerusform>{n} clip</numerusform>
            <numerusform>{n} clips</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · {n} chỗ không vẽ được (xem log)</source>
        <translation>
            <numerusform> · {n} part could not be drawn (see the log)</numerusform>
            <numerusform> · {n} parts could not be drawn (see the log)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>+{n} track nữa</source>
        <translation>
            <numerusform>+{n} more track</numerusform>
            <numerusform>+{n} more tracks</numerusform>
        </translation>
    </message>
    <message>
        <source>💾 Đã lưu công thức &apos;{name}&apos; ({steps}): {path}</source>
        <translation>💾 Saved recipe &apos;{name}&apos; ({steps}): {path}</translation>
    </message>
    <message>
        <source>📂 Đã mở công thức &apos;{name}&apos; ({steps}).</source>
        <translation>📂 Opened recipe &apos;{name}&apos; ({steps}).</translation>
    </message>
    <message>
        <source>Chạy công thức &apos;{name}&apos; ({count}) cho {projects}?
{steps}</source>
        <translation>Run the recipe &apos;{name}&apos; ({count}) on {projects}?
{steps}</translation>
    </message>
    <message numerus="yes">
        <source>{n} bước</source>
        <translation>
            <numerusform>{n} step</numerusform>
            <numerusform>{n} steps</numerusform>
        </translation>
    </message>
    <message>
        <source>Cách dùng:
1. Trong danh sách dự án bên phải (Project List), tích chọn các dự án mẫu.
2. Nhấn nút bên dưới để Tool tự động học các hiệu ứng trong đó.</source>
        <translation>How to use:
1. In the project list on the right (Project List), tick the sample projects.
2. Press the button below and the tool learns the effects in them.</translation>
    </message>
    <message>
        <source>KHO ANIMATION</source>
        <translation>ANIMATION LIBRARY</translation>
    </message>
</context>
</TS>
