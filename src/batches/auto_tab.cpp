#include "batches/auto_tab.h"
#include "base/texts.h"

#include "operations/number_order.h"
#include "store/step.h"
#include "json/error.h"

namespace splicora::auto_tab {
namespace {

bool run_operation(AutoAction action, json::Value& data, const LogFunc& log) {
    switch (action) {
        case AutoAction::SortByNumber:
            return operations::sort_by_number(data, log);
        case AutoAction::VideoToAudio:
            return operations::fit_video_to_audio(data, log);
        case AutoAction::SubsToAudio:
            return operations::fit_subs_to_audio(data, log);
        case AutoAction::VideoToSubs:
            return operations::fit_video_to_subs(data, log);
    }
    return false;
}

}  // namespace

const char* action_name(AutoAction action) {
    switch (action) {
        case AutoAction::SortByNumber:
            return tr("SẮP XẾP");
        case AutoAction::VideoToAudio:
            return tr("CHUẨN HÓA VIDEO THEO MP3");
        case AutoAction::SubsToAudio:
            return tr("CHUẨN HÓA SUB THEO MP3");
        case AutoAction::VideoToSubs:
            return tr("CHUẨN HÓA VIDEO THEO SUB");
    }
    return "";
}

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{tr(kNoProjectLine)};
    return std::nullopt;
}

BatchResult run_auto(const Projects& projects, AutoAction action, BatchContext& ctx) {
    if (projects.empty()) {
        ctx.log(tr(kNoProjectLine));
        return BatchResult{};
    }
    const std::string name = action_name(action);
    BatchFrame frame;
    frame.start_line = tr("⚡ BẮT ĐẦU ") + name + "...";
    frame.before = [](const ProjectEntry& project) { return tr("Đang xử lý: ") + project.name + "..."; };
    frame.closing = [&](const BatchResult&) -> std::optional<std::string> { return tr("--- HOÀN TẤT ") + name + " ---"; };
    const step::Edit edit = auto_edit(action);
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const step::Context& step) {
        return step::run(project, step, edit);
    });
}

step::Edit auto_edit(AutoAction action) {
    static constexpr step::Row kRow{nullptr, nullptr, "❌ Lỗi: "};
    return {kRow, [action](json::Value& data, const LogFunc& log) { return run_operation(action, data, log); }};
}

}  // namespace splicora::auto_tab
