#include "batches/auto_tab.h"

#include "operations/number_order.h"
#include "store/step.h"
#include "json/error.h"

namespace splicora::auto_tab {
namespace {

bool run_operation(AutoAction action, json::Value& data, const LogFunc& log) {
    switch (action) {
        case AutoAction::SortByNumber:
            return xu_ly_tu_dong_sap_xep(data, log);
        case AutoAction::VideoToAudio:
            return xu_ly_chuan_hoa_video_theo_mp3(data, log);
        case AutoAction::SubsToAudio:
            return xu_ly_chuan_hoa_sub_theo_mp3(data, log);
        case AutoAction::VideoToSubs:
            return xu_ly_chuan_hoa_video_theo_sub(data, log);
    }
    return false;
}

}  // namespace

const char* action_name(AutoAction action) {
    switch (action) {
        case AutoAction::SortByNumber:
            return "SẮP XẾP";
        case AutoAction::VideoToAudio:
            return "CHUẨN HÓA VIDEO THEO MP3";
        case AutoAction::SubsToAudio:
            return "CHUẨN HÓA SUB THEO MP3";
        case AutoAction::VideoToSubs:
            return "CHUẨN HÓA VIDEO THEO SUB";
    }
    return "";
}

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{kNoProjectLine};
    return std::nullopt;
}

BatchResult run_auto_func(const Projects& projects, AutoAction action, BatchContext& ctx) {
    if (projects.empty()) {
        ctx.log(kNoProjectLine);
        return BatchResult{};
    }
    const std::string name = action_name(action);
    BatchFrame frame;
    frame.start_line = "⚡ BẮT ĐẦU " + name + "...";
    frame.before = [](const ProjectEntry& project) { return "Đang xử lý: " + project.name + "..."; };
    frame.closing = [&](const BatchResult&) -> std::optional<std::string> { return "--- HOÀN TẤT " + name + " ---"; };
    const runner::Edit edit = auto_edit(action);
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const runner::StepContext& step) {
        return runner::run(project, step, edit);
    });
}

runner::Edit auto_edit(AutoAction action) {
    static constexpr runner::Row kRow{nullptr, nullptr, "❌ Lỗi: "};
    return {kRow, [action](json::Value& data, const LogFunc& log) { return run_operation(action, data, log); }};
}

}  // namespace splicora::auto_tab
