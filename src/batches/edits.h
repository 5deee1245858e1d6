// The operation runner: one static entry point per tab action. Each takes
// one project folder, runs the per-project step (core/runner.h) with one
// operation and the entry point's lines, and returns what the caller
// counts: true only when the document was changed, written and the folder
// renamed away and back (a folder that did not come back is no success).
//
// Entry points that catch: every error of the project is logged as one
// line and gives false. The others pass the operation's error (or a
// failed write) on to the caller. A document that cannot be read is
// skipped by all of them, with a line, and gives false.
//
// The batches do not go through these: they run the same step themselves
// and count its outcomes (core/batches/).
#pragma once

#include "operations/animations.h"
#include "operations/clips.h"
#include "operations/effects.h"
#include "operations/keyframes.h"
#include "operations/transitions.h"
#include "base/log.h"
#include "store/step.h"

#include <exception>
#include <string>
#include <utility>

namespace splicora {

enum class SyncMode;

// The entry points' operations with their lines, apart from any project
// (runner::Edit), for running several on one document and saving once. An
// edit refers to the options it is given: they must outlive it.
namespace edits {
runner::Edit sync_audio_video(SyncMode mode);
runner::Edit add_keyframes(const KeyframeOptions& config);
runner::Edit delete_all_keyframes();
runner::Edit apply_transitions(const TransitionOptions& config);
runner::Edit remove_transitions();
runner::Edit apply_video_effects(const EffectOptions& config);
runner::Edit clear_video_effects();
runner::Edit apply_animations_multi(const AnimationOptions& config);
runner::Edit clear_animations();
runner::Edit random_cut_video(const RandomCutOptions& options);
runner::Edit split_video_only();
runner::Edit shuffle_video_segments();
runner::Edit mute_video_segments();
}  // namespace edits

// The entry points as steps: the outcome of one project, with the entry
// point's lines. The batches run these. For the entry points that do not
// catch, `error` receives a failure's exception (see runner::run).
namespace entry {
ProjectOutcome sync_audio_video(const ProjectEntry& project, SyncMode mode, const runner::StepContext& ctx,
                                std::exception_ptr* error = nullptr);
ProjectOutcome add_keyframes(const ProjectEntry& project, const KeyframeOptions& config,
                             const runner::StepContext& ctx, std::exception_ptr* error = nullptr);
ProjectOutcome delete_all_keyframes(const ProjectEntry& project, const runner::StepContext& ctx,
                                    std::exception_ptr* error = nullptr);
ProjectOutcome apply_transitions(const ProjectEntry& project, const TransitionOptions& config,
                                 const runner::StepContext& ctx, std::exception_ptr* error = nullptr);
ProjectOutcome remove_transitions(const ProjectEntry& project, const runner::StepContext& ctx,
                                  std::exception_ptr* error = nullptr);
ProjectOutcome apply_video_effects(const ProjectEntry& project, const EffectOptions& config,
                                   const runner::StepContext& ctx);
ProjectOutcome clear_video_effects(const ProjectEntry& project, const runner::StepContext& ctx);
ProjectOutcome apply_animations_multi(const ProjectEntry& project, const AnimationOptions& config,
                                      const runner::StepContext& ctx, std::exception_ptr* error = nullptr);
ProjectOutcome clear_animations(const ProjectEntry& project, const runner::StepContext& ctx,
                                std::exception_ptr* error = nullptr);
ProjectOutcome random_cut_video(const ProjectEntry& project, const RandomCutOptions& options,
                                const runner::StepContext& ctx);
ProjectOutcome split_video_only(const ProjectEntry& project, const runner::StepContext& ctx);
ProjectOutcome shuffle_video_segments(const ProjectEntry& project, const runner::StepContext& ctx);
ProjectOutcome mute_video_segments(const ProjectEntry& project, const runner::StepContext& ctx);
}  // namespace entry

class VideoProcessor {
public:
    VideoProcessor() = delete;

    // Fits the video to the music or the music to the video; `mode` is the
    // text of the sync combo box (select_sync_mode). Gives (true, "Success")
    // after a change, (false, "No change"), or (false, "Error") when the
    // document cannot be read or the save did not complete. Errors pass to
    // the caller.
    static std::pair<bool, std::string> sync_audio_video(const std::string& project_path, const std::string& mode,
                                                         const LogFunc& log_func);

    static bool add_keyframes(const std::string& project_path, const KeyframeOptions& config,
                              const LogFunc& log_func);
    static bool delete_all_keyframes(const std::string& project_path, const LogFunc& log_func);
    static bool apply_transitions(const std::string& project_path, const TransitionOptions& config,
                                  const LogFunc& log_func);
    static bool remove_transitions(const std::string& project_path, const LogFunc& log_func);
    static bool apply_video_effects(const std::string& project_path, const EffectOptions& config,
                                    const LogFunc& log_func);
    static bool clear_video_effects(const std::string& project_path, const LogFunc& log_func);
    static bool apply_animations_multi(const std::string& project_path, const AnimationOptions& config,
                                       const LogFunc& log_func);
    static bool clear_animations(const std::string& project_path, const LogFunc& log_func);
    static bool random_cut_video(const std::string& project_path, const RandomCutOptions& options,
                                 const LogFunc& log_func);
    static bool split_video_only(const std::string& project_path, const LogFunc& log_func);
    static bool shuffle_video_segments(const std::string& project_path, const LogFunc& log_func);
    static bool mute_video_segments(const std::string& project_path, const LogFunc& log_func);
};

}  // namespace splicora
