/*
 * Holds the fixed table that pairs each command-line action name with its button's label, and
 * looks labels up by action.
 */
#include "core/batches/buttons.h"

namespace splicora {

const std::vector<ButtonEntry>& buttons() {
    // A function-local static is built once on the first call and then returned by reference; its
    // entry order is the search order.
    static const std::vector<ButtonEntry> table = {
        {"list", "Refresh List"},
        {"mute", "TẮT HẾT ÂM THANH GỐC"},
        {"random-cut", "THỰC HIỆN CẮT & XÓA"},
        {"split", "CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)"},
        {"shuffle", "XÁO TRỘN VỊ TRÍ VIDEO"},
        {"cut-subs", "THỰC HIỆN CẮT"},
        {"sync", "Đồng bộ âm thanh"},
        {"sort-by-number", "1. TỰ ĐỘNG SẮP XẾP VIDEO & AUDIO THEO SỐ"},
        {"fit-video-to-audio", "2. CHUẨN HÓA VIDEO THEO MP3 (Tốc độ Video khớp MP3)"},
        {"fit-subs-to-audio", "3. CHUẨN HÓA SUB THEO MP3 (Kéo Sub khớp MP3)"},
        {"fit-video-to-subs", "4. CHUẨN HÓA VIDEO THEO SUB (Tốc độ Video khớp Sub)"},
        {"add-keyframes", "THÊM KEYFRAMES"},
        {"clear-keyframes", "Xóa Tất Cả Keyframes"},
        {"add-transitions", "Áp dụng lặp lại"},
        {"remove-transitions", "Xóa Transitions"},
        {"add-effects", "THÊM EFFECTS"},
        {"clear-effects", "Xóa tất cả Effect"},
        {"add-animations", "ÁP DỤNG LIỀN MẠCH / CHÈN CÁCH KHOẢNG"},
        {"clear-animations", "Xóa Animation"},
        {"learn", "CẬP NHẬT TỪ CÁC PROJECT ĐANG CHỌN"},
    };
    return table;
}

// Searches the table in order and stops at the first entry whose action equals the argument;
// nullptr means no button has that action.
const char* button_label(std::string_view action) {
    for (const ButtonEntry& entry : buttons())
        if (action == entry.action) return entry.label;
    return nullptr;
}

}  // namespace splicora
