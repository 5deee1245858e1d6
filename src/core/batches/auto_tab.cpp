/*
 * Runs one of four automatic document operations over the selected projects. run_auto_func logs a
 * start line built from action_name and walks the projects with for_each_project. For each project
 * it hands run_operation to runner::run_steps, which applies the operation to the project's
 * document. A project counts as succeeded only when the step reports Changed and the save
 * succeeded. An exception is caught inside the project's body, so it is counted as failed and
 * logged and the walk goes on to the next project.
 */
#include "core/batches/auto_tab.h"

#include "core/chucnang/auto_sync.h"
#include "core/runner.h"
#include "json/error.h"

namespace splicora::auto_tab {
namespace {

// Maps the action to its operation on the loaded document and returns that operation's result; the
// final false is reached only for a value outside the four enumerators.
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
    BatchResult result;
    // Set before the empty check so the early return still reports the selection size (0);
    // for_each_project sets it again.
    result.total = projects.size();
    if (projects.empty()) {
        ctx.log(kNoProjectLine);
        return result;
    }
    const std::string name = action_name(action);
    ctx.log("⚡ BẮT ĐẦU " + name + "...");
    for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
        ctx.log("Đang xử lý: " + project.name + "...");
        try {
            const runner::Steps steps = runner::run_steps(
                project.path, ctx.log, runner::Row{},
                [&](json::Value& data) { return run_operation(action, data, ctx.log); }, nullptr);
            // Unreadable, NoChange, or Changed with a failed save leave the project neither
            // succeeded nor failed; only processed counts it.
            if (steps.outcome == runner::Outcome::Changed && steps.save_result) ++result.succeeded;
        } catch (...) {
            // Called inside the catch, where the active exception can still be described.
            const std::string description = describe_current_exception();
            ++result.failed;
            result.errors.push_back(project.name + ": " + description);
            ctx.log("❌ Lỗi: " + description);
        }
    });
    ctx.log("--- HOÀN TẤT " + name + " ---");
    return result;
}

}  // namespace splicora::auto_tab
