// The operation runner: one static entry point per tab action. Each takes
// one project folder, reads its document, runs one operation, saves only
// when the operation reports a change, and returns what the tab counts.
//
// Entry points that catch: every error from making the store to writing is
// logged as one line and gives false. The others let the error pass to the
// calling batch, which ends there.
//
// The optional RunReport tells a caller what the boolean cannot: that an
// error was caught (the command line exits with 1 then), or that the
// project folder was left under its temporary name.
#pragma once

#include "core/chucnang/animation_caption.h"
#include "core/chucnang/cat_ngau_nhien.h"
#include "core/chucnang/effects_caption.h"
#include "core/chucnang/keyframes_caption.h"
#include "core/chucnang/transitions_caption.h"
#include "core/log.h"

#include <string>
#include <utility>

namespace splicora {

struct RunReport {
    bool error = false;        // an error was caught and logged
    std::string error_text;    // its one-line description
    bool saved = false;        // the document was written
    std::string stranded_folder;  // the folder stayed under "<name>_sync"
};

class VideoProcessor {
public:
    VideoProcessor() = delete;

    // Fits the video to the music or the music to the video; `mode` is the
    // text of the sync combo box. Gives (true, "Success") after a change,
    // (false, "No change"), or (false, "Error") when the document cannot be
    // read. Errors pass to the caller.
    static std::pair<bool, std::string> sync_audio_video(const std::string& project_path, const std::string& mode,
                                                         const LogFunc& log_func, RunReport* report = nullptr);

    static bool add_keyframes(const std::string& project_path, const KeyframeOptions& config,
                              const LogFunc& log_func, RunReport* report = nullptr);
    static bool delete_all_keyframes(const std::string& project_path, const LogFunc& log_func,
                                     RunReport* report = nullptr);
    static bool apply_transitions(const std::string& project_path, const TransitionOptions& config,
                                  const LogFunc& log_func, RunReport* report = nullptr);
    static bool remove_transitions(const std::string& project_path, const LogFunc& log_func,
                                   RunReport* report = nullptr);
    static bool apply_video_effects(const std::string& project_path, const EffectOptions& config,
                                    const LogFunc& log_func, RunReport* report = nullptr);
    static bool clear_video_effects(const std::string& project_path, const LogFunc& log_func,
                                    RunReport* report = nullptr);
    static bool apply_animations_multi(const std::string& project_path, const AnimationOptions& config,
                                       const LogFunc& log_func, RunReport* report = nullptr);
    static bool clear_animations(const std::string& project_path, const LogFunc& log_func,
                                 RunReport* report = nullptr);
    static bool random_cut_video(const std::string& project_path, const RandomCutOptions& options,
                                 const LogFunc& log_func, RunReport* report = nullptr);
    static bool split_video_only(const std::string& project_path, const LogFunc& log_func,
                                 RunReport* report = nullptr);
    static bool shuffle_video_segments(const std::string& project_path, const LogFunc& log_func,
                                       RunReport* report = nullptr);
    static bool mute_video_segments(const std::string& project_path, const LogFunc& log_func,
                                    RunReport* report = nullptr);
};

}  // namespace splicora
