/*
 * Turns each timeline operation into a VideoProcessor entry point that works on one project
 * folder. Each method passes the path, the log, a lambda calling its operation and a static
 * runner::Row to runner::run, or to run_steps for the audio sync. The methods differ only in that
 * operation and in the row. The row's first three fields are optional log texts, with nullptr
 * where a row has none, and the fourth is a flag. Callers such as the transitions tab count a
 * project as done only when the returned bool is true.
 */
#include "core/processor.h"

#include "core/chucnang/dongboamthanh_caption.h"
#include "core/runner.h"

namespace splicora {

// The only method that turns the run into a result pair. It reads steps.outcome instead of taking
// a plain bool, so it can return a short status word.
std::pair<bool, std::string> VideoProcessor::sync_audio_video(const std::string& project_path, const std::string& mode,
                                                              const LogFunc& log_func, RunReport* report) {
    // static constexpr makes each row a compile-time constant that lives for the whole program,
    // which requires runner::Row to be a literal type.
    static constexpr runner::Row kRow{"Lỗi: Không đọc được file tại {project_path}", nullptr, nullptr, false};
    const runner::Steps steps = runner::run_steps(
        project_path, log_func, kRow, [&](json::Value& data) { return xu_ly_dong_bo_am_thanh(data, mode, log_func); },
        report);
    // Unreadable maps to {false, "Error"} and NoChange maps to {false, "No change"}. Changed
    // breaks out of the switch to {true, "Success"}.
    switch (steps.outcome) {
        case runner::Outcome::Unreadable:
            return {false, "Error"};
        case runner::Outcome::NoChange:
            return {false, "No change"};
        case runner::Outcome::Changed:
            break;
    }
    return {true, "Success"};
}

// Of the rows here, add_keyframes is one of only two, with random_cut_video, that set both the
// first and the second text.
bool VideoProcessor::add_keyframes(const std::string& project_path, const KeyframeOptions& config,
                                   const LogFunc& log_func, RunReport* report) {
    static constexpr runner::Row kRow{"Lỗi: Không tìm thấy draft_content.json",
                                      "Thông báo: Không có thay đổi nào được thực hiện.", nullptr, false};
    return runner::run(project_path, log_func, kRow,
                       [&](json::Value& data) { return xu_ly_them_keyframes(data, config, log_func); }, report);
}

bool VideoProcessor::delete_all_keyframes(const std::string& project_path, const LogFunc& log_func,
                                          RunReport* report) {
    static constexpr runner::Row kRow{"Lỗi: Không tìm thấy draft_content.json", nullptr, nullptr, false};
    return runner::run(project_path, log_func, kRow,
                       [&](json::Value& data) { return xu_ly_xoa_sach_keyframes(data, log_func); }, report);
}

// The transitions rows for apply and remove carry no texts and a false flag. The lines they log
// come only from the operation itself and from runner.
bool VideoProcessor::apply_transitions(const std::string& project_path, const TransitionOptions& config,
                                       const LogFunc& log_func, RunReport* report) {
    static constexpr runner::Row kRow{nullptr, nullptr, nullptr, false};
    return runner::run(project_path, log_func, kRow,
                       [&](json::Value& data) { return xu_ly_them_transitions(data, config, log_func); }, report);
}

bool VideoProcessor::remove_transitions(const std::string& project_path, const LogFunc& log_func,
                                        RunReport* report) {
    static constexpr runner::Row kRow{nullptr, nullptr, nullptr, false};
    return runner::run(project_path, log_func, kRow,
                       [&](json::Value& data) { return xu_ly_xoa_transitions(data, log_func); }, report);
}

// The effect rows set the flag and give an error prefix, "...Effect: ", as their third text.
bool VideoProcessor::apply_video_effects(const std::string& project_path, const EffectOptions& config,
                                         const LogFunc& log_func, RunReport* report) {
    static constexpr runner::Row kRow{"Lỗi: Không thể đọc file JSON tại {project_path}", nullptr,
                                      "Lỗi hệ thống khi áp dụng Effect: ", true};
    return runner::run(project_path, log_func, kRow,
                       [&](json::Value& data) { return xu_ly_them_hieu_ung(data, config, log_func); }, report);
}

bool VideoProcessor::clear_video_effects(const std::string& project_path, const LogFunc& log_func,
                                         RunReport* report) {
    static constexpr runner::Row kRow{nullptr, nullptr, "Lỗi hệ thống khi xóa Effect: ", true};
    return runner::run(project_path, log_func, kRow,
                       [&](json::Value& data) { return xu_ly_xoa_hieu_ung(data, log_func); }, report);
}

// The animation rows for apply and clear set the flag but carry no texts.
bool VideoProcessor::apply_animations_multi(const std::string& project_path, const AnimationOptions& config,
                                            const LogFunc& log_func, RunReport* report) {
    static constexpr runner::Row kRow{nullptr, nullptr, nullptr, true};
    return runner::run(project_path, log_func, kRow,
                       [&](json::Value& data) { return xu_ly_them_animation_lan_luot(data, config, log_func); },
                       report);
}

bool VideoProcessor::clear_animations(const std::string& project_path, const LogFunc& log_func,
                                      RunReport* report) {
    static constexpr runner::Row kRow{nullptr, nullptr, nullptr, true};
    return runner::run(project_path, log_func, kRow,
                       [&](json::Value& data) { return xu_ly_xoa_animation(data, log_func); }, report);
}

// random_cut_video's row is the only one with all three texts set.
bool VideoProcessor::random_cut_video(const std::string& project_path, const RandomCutOptions& options,
                                      const LogFunc& log_func, RunReport* report) {
    static constexpr runner::Row kRow{"Lỗi: Không đọc được dữ liệu dự án.", "Không tìm thấy Video để cắt.",
                                      "Lỗi hệ thống khi cắt random: ", true};
    return runner::run(project_path, log_func, kRow,
                       [&](json::Value& data) { return xu_ly_cat_video_ngau_nhien(data, options, log_func); },
                       report);
}

// The split, shuffle and mute rows each give only a third text, which ends in ": " like the other
// third texts, plus a second text for split.
bool VideoProcessor::split_video_only(const std::string& project_path, const LogFunc& log_func, RunReport* report) {
    static constexpr runner::Row kRow{nullptr, "Không có thay đổi nào.", "Lỗi hệ thống khi chia nhỏ: ", true};
    return runner::run(project_path, log_func, kRow,
                       [&](json::Value& data) { return xu_ly_chia_nho_video(data, log_func); }, report);
}

bool VideoProcessor::shuffle_video_segments(const std::string& project_path, const LogFunc& log_func,
                                            RunReport* report) {
    static constexpr runner::Row kRow{nullptr, nullptr, "Lỗi khi xáo trộn: ", true};
    return runner::run(project_path, log_func, kRow,
                       [&](json::Value& data) { return xu_ly_sap_xep_ngau_nhien(data, log_func); }, report);
}

bool VideoProcessor::mute_video_segments(const std::string& project_path, const LogFunc& log_func,
                                         RunReport* report) {
    static constexpr runner::Row kRow{nullptr, nullptr, "Lỗi khi tắt âm thanh: ", true};
    return runner::run(project_path, log_func, kRow,
                       [&](json::Value& data) { return xu_ly_tat_am_thanh_video(data, log_func); }, report);
}

}  // namespace splicora
