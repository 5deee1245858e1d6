/*
 * Builds one runner::Edit per tab action, pairing the document operation with its Row of lines,
 * and runs it on a single project through runner::run. The entry:: functions are those steps for
 * one ProjectEntry; the VideoProcessor methods take a bare project path, name the project by its
 * folder, run the matching entry step, and turn the outcome into a bool or a pair. Whether a
 * failure is swallowed or thrown to the caller depends only on whether the row carries an error
 * prefix (its third field). Edits that take options hold a reference to them, so the options must
 * stay alive until runner::run returns.
 */
#include "batches/edits.h"

#include "operations/length_sync.h"
#include "json/error.h"
#include "platform/file_system.h"

namespace splicora {
namespace {

using runner::Row;

// Only the third field is read in this file: a null prefix here makes the sync entry point
// non-catching, so its failures reach the caller.
constexpr Row kSyncRow{"Lỗi: Không đọc được file tại {project_path}", nullptr, nullptr};
constexpr Row kAddKeyframesRow{"Lỗi: Không tìm thấy draft_content.json",
                               "Thông báo: Không có thay đổi nào được thực hiện.", nullptr};
constexpr Row kDeleteKeyframesRow{"Lỗi: Không tìm thấy draft_content.json", nullptr, nullptr};
// Shared by apply_transitions and remove_transitions; with no error prefix, both pass failures on.
constexpr Row kTransitionsRow{nullptr, nullptr, nullptr};
// A non-null third field makes the effects entry point catching: its errors are logged with this
// prefix and give false instead of throwing.
constexpr Row kApplyEffectsRow{"Lỗi: Không thể đọc file JSON tại {project_path}", nullptr,
                               "Lỗi hệ thống khi áp dụng Effect: "};
constexpr Row kClearEffectsRow{nullptr, nullptr, "Lỗi hệ thống khi xóa Effect: "};
// Shared by apply_animations_multi and clear_animations, both non-catching.
constexpr Row kAnimationsRow{nullptr, nullptr, nullptr};
// All three lines set; the prefix makes random cut a catching entry point, like split, shuffle and
// mute below.
constexpr Row kRandomCutRow{"Lỗi: Không đọc được dữ liệu dự án.", "Không tìm thấy Video để cắt.",
                            "Lỗi hệ thống khi cắt random: "};
constexpr Row kSplitRow{nullptr, "Không có thay đổi nào.", "Lỗi hệ thống khi chia nhỏ: "};
constexpr Row kShuffleRow{nullptr, nullptr, "Lỗi khi xáo trộn: "};
constexpr Row kMuteRow{nullptr, nullptr, "Lỗi khi tắt âm thanh: "};

// A project named by its folder, for the entry points that take a path.
ProjectEntry entry_for(const std::string& path) { return ProjectEntry{file_name(path), file_name(path), path}; }

// The entry point's result: true only for a success. An entry point that
// does not catch passes a failure on.
bool result_of(const ProjectOutcome& outcome, bool catches, const std::exception_ptr& error) {
    // Only a failure of a non-catching entry point throws. The exception the step stored is
    // preferred; when none was stored (for example a failed write), the outcome's error text
    // becomes an IoError.
    if (outcome.kind == OutcomeKind::Failed && !catches) {
        if (error) std::rethrow_exception(error);
        throw IoError(outcome.error);
    }
    // For catching entry points a failure simply falls through here and gives false, as do
    // no-change and skipped outcomes.
    return is_success(outcome);
}

// `step` is any callable taking (entry, context, error pointer) and returning a ProjectOutcome.
// `row` must be the same row the edit was built with, or the catch-or-rethrow decision will not
// match what the step logged.
template <class Step>
bool adapt(const std::string& path, const LogFunc& log, const Row& row, Step&& step) {
    // Stays null when the step ignores the pointer; result_of then throws an IoError from the
    // outcome text, but only for rows without a prefix.
    std::exception_ptr error;
    const ProjectOutcome outcome = step(entry_for(path), runner::StepContext{log, nullptr}, &error);
    // Catching is derived from the row rather than passed in, so changing a row's third field
    // changes whether the VideoProcessor method can throw.
    return result_of(outcome, row.error_prefix != nullptr, error);
}

}  // namespace

namespace edits {

// The mode is captured by value, so this edit outlives its argument without trouble, unlike the
// option-taking edits below.
runner::Edit sync_audio_video(SyncMode mode) {
    return {kSyncRow, [mode](json::Value& data, const LogFunc& log) { return xu_ly_dong_bo_am_thanh(data, mode, log); }};
}

// Captures `config` by reference: the returned edit dangles if the caller's KeyframeOptions is
// destroyed before it runs.
runner::Edit add_keyframes(const KeyframeOptions& config) {
    return {kAddKeyframesRow,
            [&config](json::Value& data, const LogFunc& log) { return xu_ly_them_keyframes(data, config, log); }};
}

runner::Edit delete_all_keyframes() {
    return {kDeleteKeyframesRow, [](json::Value& data, const LogFunc& log) { return xu_ly_xoa_sach_keyframes(data, log); }};
}

runner::Edit apply_transitions(const TransitionOptions& config) {
    return {kTransitionsRow,
            [&config](json::Value& data, const LogFunc& log) { return xu_ly_them_transitions(data, config, log); }};
}

runner::Edit remove_transitions() {
    return {kTransitionsRow, [](json::Value& data, const LogFunc& log) { return xu_ly_xoa_transitions(data, log); }};
}

runner::Edit apply_video_effects(const EffectOptions& config) {
    return {kApplyEffectsRow,
            [&config](json::Value& data, const LogFunc& log) { return xu_ly_them_hieu_ung(data, config, log); }};
}

runner::Edit clear_video_effects() {
    return {kClearEffectsRow, [](json::Value& data, const LogFunc& log) { return xu_ly_xoa_hieu_ung(data, log); }};
}

runner::Edit apply_animations_multi(const AnimationOptions& config) {
    return {kAnimationsRow, [&config](json::Value& data, const LogFunc& log) {
                return xu_ly_them_animation_lan_luot(data, config, log);
            }};
}

// Uses the same row as apply_animations_multi, so the two report errors the same way.
runner::Edit clear_animations() {
    return {kAnimationsRow, [](json::Value& data, const LogFunc& log) { return xu_ly_xoa_animation(data, log); }};
}

runner::Edit random_cut_video(const RandomCutOptions& options) {
    return {kRandomCutRow, [&options](json::Value& data, const LogFunc& log) {
                return xu_ly_cat_video_ngau_nhien(data, options, log);
            }};
}

runner::Edit split_video_only() {
    return {kSplitRow, [](json::Value& data, const LogFunc& log) { return xu_ly_chia_nho_video(data, log); }};
}

runner::Edit shuffle_video_segments() {
    return {kShuffleRow, [](json::Value& data, const LogFunc& log) { return xu_ly_sap_xep_ngau_nhien(data, log); }};
}

runner::Edit mute_video_segments() {
    return {kMuteRow, [](json::Value& data, const LogFunc& log) { return xu_ly_tat_am_thanh_video(data, log); }};
}

}  // namespace edits

namespace entry {

// Entry points whose row has no error prefix take an optional `error` pointer, which runner::run
// fills with a failure's exception. Every such pointer-taking entry point here pairs with a
// prefix-less row.
ProjectOutcome sync_audio_video(const ProjectEntry& project, SyncMode mode, const runner::StepContext& ctx,
                                std::exception_ptr* error) {
    return runner::run(project, ctx, edits::sync_audio_video(mode), error);
}

ProjectOutcome add_keyframes(const ProjectEntry& project, const KeyframeOptions& config,
                             const runner::StepContext& ctx, std::exception_ptr* error) {
    return runner::run(project, ctx, edits::add_keyframes(config), error);
}

ProjectOutcome delete_all_keyframes(const ProjectEntry& project, const runner::StepContext& ctx,
                                    std::exception_ptr* error) {
    return runner::run(project, ctx, edits::delete_all_keyframes(), error);
}

ProjectOutcome apply_transitions(const ProjectEntry& project, const TransitionOptions& config,
                                 const runner::StepContext& ctx, std::exception_ptr* error) {
    return runner::run(project, ctx, edits::apply_transitions(config), error);
}

ProjectOutcome remove_transitions(const ProjectEntry& project, const runner::StepContext& ctx,
                                  std::exception_ptr* error) {
    return runner::run(project, ctx, edits::remove_transitions(), error);
}

// Rows with an error prefix catch their own failures, so these entry points take no error pointer.
ProjectOutcome apply_video_effects(const ProjectEntry& project, const EffectOptions& config,
                                   const runner::StepContext& ctx) {
    return runner::run(project, ctx, edits::apply_video_effects(config));
}

ProjectOutcome clear_video_effects(const ProjectEntry& project, const runner::StepContext& ctx) {
    return runner::run(project, ctx, edits::clear_video_effects());
}

ProjectOutcome apply_animations_multi(const ProjectEntry& project, const AnimationOptions& config,
                                      const runner::StepContext& ctx, std::exception_ptr* error) {
    return runner::run(project, ctx, edits::apply_animations_multi(config), error);
}

ProjectOutcome clear_animations(const ProjectEntry& project, const runner::StepContext& ctx,
                                std::exception_ptr* error) {
    return runner::run(project, ctx, edits::clear_animations(), error);
}

ProjectOutcome random_cut_video(const ProjectEntry& project, const RandomCutOptions& options,
                                const runner::StepContext& ctx) {
    return runner::run(project, ctx, edits::random_cut_video(options));
}

ProjectOutcome split_video_only(const ProjectEntry& project, const runner::StepContext& ctx) {
    return runner::run(project, ctx, edits::split_video_only());
}

ProjectOutcome shuffle_video_segments(const ProjectEntry& project, const runner::StepContext& ctx) {
    return runner::run(project, ctx, edits::shuffle_video_segments());
}

ProjectOutcome mute_video_segments(const ProjectEntry& project, const runner::StepContext& ctx) {
    return runner::run(project, ctx, edits::mute_video_segments());
}

}  // namespace entry

// Calls entry:: directly rather than through adapt, because it must tell no-change apart from
// other failures.
std::pair<bool, std::string> VideoProcessor::sync_audio_video(const std::string& project_path, const std::string& mode,
                                                              const LogFunc& log_func) {
    std::exception_ptr error;
    // select_sync_mode maps the combo-box text to a SyncMode before the step runs.
    const ProjectOutcome outcome = entry::sync_audio_video(entry_for(project_path), select_sync_mode(mode),
                                                           runner::StepContext{log_func, nullptr}, &error);
    // `catches` is false to match kSyncRow's null prefix: a Failed outcome throws here and never
    // reaches the lines below.
    if (result_of(outcome, false, error)) return {true, "Success"};
    // NoChange is checked only after the success test; anything else that is not success, such as
    // a skipped read or a folder that did not come back, becomes "Error".
    if (outcome.kind == OutcomeKind::NoChange) return {false, "No change"};
    return {false, "Error"};
}

bool VideoProcessor::add_keyframes(const std::string& project_path, const KeyframeOptions& config,
                                   const LogFunc& log_func) {
    // The lambda forwards `e` so that runner::run can store the exception that result_of rethrows.
    return adapt(project_path, log_func, kAddKeyframesRow, [&](const ProjectEntry& p, const runner::StepContext& c,
                                                               std::exception_ptr* e) {
        return entry::add_keyframes(p, config, c, e);
    });
}

bool VideoProcessor::delete_all_keyframes(const std::string& project_path, const LogFunc& log_func) {
    return adapt(project_path, log_func, kDeleteKeyframesRow,
                 [&](const ProjectEntry& p, const runner::StepContext& c, std::exception_ptr* e) {
                     return entry::delete_all_keyframes(p, c, e);
                 });
}

bool VideoProcessor::apply_transitions(const std::string& project_path, const TransitionOptions& config,
                                       const LogFunc& log_func) {
    return adapt(project_path, log_func, kTransitionsRow,
                 [&](const ProjectEntry& p, const runner::StepContext& c, std::exception_ptr* e) {
                     return entry::apply_transitions(p, config, c, e);
                 });
}

bool VideoProcessor::remove_transitions(const std::string& project_path, const LogFunc& log_func) {
    return adapt(project_path, log_func, kTransitionsRow,
                 [&](const ProjectEntry& p, const runner::StepContext& c, std::exception_ptr* e) {
                     return entry::remove_transitions(p, c, e);
                 });
}

bool VideoProcessor::apply_video_effects(const std::string& project_path, const EffectOptions& config,
                                         const LogFunc& log_func) {
    // The error pointer is dropped because this entry point catches; adapt's `error` stays null,
    // and with kApplyEffectsRow's prefix, result_of never throws.
    return adapt(project_path, log_func, kApplyEffectsRow,
                 [&](const ProjectEntry& p, const runner::StepContext& c, std::exception_ptr*) {
                     return entry::apply_video_effects(p, config, c);
                 });
}

bool VideoProcessor::clear_video_effects(const std::string& project_path, const LogFunc& log_func) {
    return adapt(project_path, log_func, kClearEffectsRow,
                 [&](const ProjectEntry& p, const runner::StepContext& c, std::exception_ptr*) {
                     return entry::clear_video_effects(p, c);
                 });
}

bool VideoProcessor::apply_animations_multi(const std::string& project_path, const AnimationOptions& config,
                                            const LogFunc& log_func) {
    return adapt(project_path, log_func, kAnimationsRow,
                 [&](const ProjectEntry& p, const runner::StepContext& c, std::exception_ptr* e) {
                     return entry::apply_animations_multi(p, config, c, e);
                 });
}

// Uses kAnimationsRow like apply_animations_multi, so it is non-catching and forwards the pointer.
bool VideoProcessor::clear_animations(const std::string& project_path, const LogFunc& log_func) {
    return adapt(project_path, log_func, kAnimationsRow,
                 [&](const ProjectEntry& p, const runner::StepContext& c, std::exception_ptr* e) {
                     return entry::clear_animations(p, c, e);
                 });
}

// kRandomCutRow has a prefix, so a failure is logged and returns false; no exception reaches the
// caller.
bool VideoProcessor::random_cut_video(const std::string& project_path, const RandomCutOptions& options,
                                      const LogFunc& log_func) {
    return adapt(project_path, log_func, kRandomCutRow,
                 [&](const ProjectEntry& p, const runner::StepContext& c, std::exception_ptr*) {
                     return entry::random_cut_video(p, options, c);
                 });
}

bool VideoProcessor::split_video_only(const std::string& project_path, const LogFunc& log_func) {
    return adapt(project_path, log_func, kSplitRow,
                 [&](const ProjectEntry& p, const runner::StepContext& c, std::exception_ptr*) {
                     return entry::split_video_only(p, c);
                 });
}

bool VideoProcessor::shuffle_video_segments(const std::string& project_path, const LogFunc& log_func) {
    return adapt(project_path, log_func, kShuffleRow,
                 [&](const ProjectEntry& p, const runner::StepContext& c, std::exception_ptr*) {
                     return entry::shuffle_video_segments(p, c);
                 });
}

// Like split and shuffle, this is catching: the lambda drops the error pointer and the result is
// true only for a success outcome.
bool VideoProcessor::mute_video_segments(const std::string& project_path, const LogFunc& log_func) {
    return adapt(project_path, log_func, kMuteRow,
                 [&](const ProjectEntry& p, const runner::StepContext& c, std::exception_ptr*) {
                     return entry::mute_video_segments(p, c);
                 });
}

}  // namespace splicora
