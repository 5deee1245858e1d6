/*
 * Parses the command line of splicora-cli and runs one action. run sorts the arguments into global
 * options, which it handles itself wherever they stand before "--", the action's name, and the
 * action's own tokens, which parse_arguments turns into options and operands. It then sets the
 * data folder and the language for the run through scoped objects that put the previous ones back
 * when run returns. Next it recovers folders left under a temporary name and calls the action's
 * handler. Each UsageError becomes exit status 2 with a "splicora-cli: " line on standard error,
 * and any other exception from the handler becomes 1.
 */
#include "cli/cli.h"

#include "cli/actions.h"
#include "base/log.h"
#include "base/texts.h"
#include "batches/buttons.h"
#include "batches/running_capcut.h"
#include "store/rename_journal.h"
#include "store/settings.h"
#include "json/error.h"
#include "platform/data_folder.h"
#include "store/projects.h"
#include "platform/file_system.h"

#include <filesystem>
#include <ostream>
#include <sstream>

namespace splicora::cli {

// Names each project that needs action. The error that ended the batch is printed on its own line
// only when no failed project already carried that same error text, so the message appears once.
// The status comes from result.needs_action(), not from the projects printed here.
int exit_status(const Invocation& inv, const BatchResult& result) {
    bool ended_by_project = false;
    for (const ProjectOutcome& outcome : result.outcomes) {
        if (!needs_action(outcome)) continue;
        *inv.err << outcome.name << " (" << outcome.path << "): " << outcome.reason << '\n';
        if (outcome.kind == OutcomeKind::Failed && outcome.error == result.ended_by) ended_by_project = true;
    }
    if (!result.ended_by.empty() && !ended_by_project) *inv.err << result.ended_by << '\n';
    return result.needs_action() ? kExitFailed : kExitOk;
}

// Prints only the refusal's line and gives 2, the status for input refused before any batch
// starts.
int refuse(const Invocation& inv, const Refusal& refusal) {
    *inv.err << refusal.line << '\n';
    return kExitUsage;
}

void warn_if_capcut_runs(const Invocation& inv) {
    // The flush puts the warning out before the batch's first log lines, which go to standard
    // output.
    if (capcut_running(inv.log)) *inv.err << tr(kCapcutRunningLine) << '\n' << std::flush;
}

namespace {

#ifdef _WIN32
// Only shown in the usage text as the default; the folder actually used comes from
// data_folder::user_data_dir.
constexpr const char* kDefaultDataDirText = "%LOCALAPPDATA%\\Splicora";
#else
constexpr const char* kDefaultDataDirText = "$XDG_DATA_HOME/splicora or ~/.local/share/splicora";
#endif

// Exact, case-sensitive match on the name. nullptr when nothing matches, which run turns into a
// usage error.
const ActionEntry* find_action(const std::string& name) {
    for (const ActionEntry& entry : actions()) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

void print_usage(std::ostream& out) {
    // SPLICORA_VERSION is joined to the literals at compile time, so it must expand to a string
    // literal.
    out << "splicora-cli " SPLICORA_VERSION " — the buttons of Splicora as commands\n\n"
        << "usage:\n"
        << "  splicora-cli list [--projects DIR]\n"
        << "  splicora-cli ACTION [OPTIONS] PROJECT_DIR...\n"
        << "  splicora-cli ACTION --dry-run [--svg DIR] [--keep NAME] ... | apply NAME\n"
        << "  splicora-cli show [--svg FILE] [--before BATCH] PROJECT_DIR...\n"
        << "  splicora-cli check [--json] PROJECT_DIR...\n"
        << "  splicora-cli backups [--limit MB] [--verify [BATCH]] | undo [BATCH] [--force]\n"
        << "  splicora-cli recipe list | show NAME | run NAME PROJECT_DIR... | save NAME --from FILE\n"
        << "  splicora-cli --help | ACTION --help | --version\n\n"
        << "global options:\n"
        << "  --data-dir DIR   the data folder: config.json, user_libraries.json, backups/ and the\n"
        << "                   rename journal; made when missing. Default: $SPLICORA_DATA_DIR, else\n"
        << "                   " << kDefaultDataDirText << " (where scripts/run starts the window)\n"
        << "  --library FILE   the template library (default: user_libraries.json in the data folder)\n"
        << "  --no-time        log lines without the [HH:MM:SS] stamp\n"
        << "  --verbose        also the developer's detail lines (--- [DEBUG] ...) on standard error\n"
        << "  --lang en|vi     the language of the log lines, summaries and errors: English or\n"
        << "                   Vietnamese. Default: \"language\" in config.json, else Vietnamese\n\n"
        << "actions:\n";
    for (const ActionEntry& entry : actions()) {
        std::string name = entry.name;
        // Pads to at least 20 columns and never cuts a longer name: "show" becomes "show" and 16
        // spaces.
        name.resize(std::max<std::size_t>(name.size(), 20), ' ');
        // An action that mirrors a window button is listed with the button's translated label
        // instead of its summary.
        if (const char* mirrors = button_label(entry.name)) {
            out << "  " << name << " \"" << tr(mirrors) << "\"\n";
        } else {
            out << "  " << name << " " << entry.summary << "\n";
        }
    }
    out << "\nexit status:\n"
        << "  0  every project was done or needed no change\n"
        << "  1  a project failed with an error (also on standard error), or was skipped for a\n"
        << "     reason you must act on: no draft_content.json, unreadable, encrypted or not\n"
        << "     JSON, changed by CapCut while the batch ran, folder left under its \"_sync\"\n"
        << "     name, changed again since the batch being undone; each such project is\n"
        << "     named on standard error with its reason\n"
        << "  2  usage error, or input the tab would refuse before its batch starts\n";
}

void print_action_help(std::ostream& out, const ActionEntry& entry) {
    // A given usage string replaces the built one. Otherwise, for example, an action "undo" with
    // options, no projects and an optional operand "BATCH" gives "usage: splicora-cli undo
    // [OPTIONS] [BATCH]".
    if (entry.usage) {
        out << "usage: splicora-cli " << entry.usage << "\n\n";
    } else {
        out << "usage: splicora-cli " << entry.name << (entry.options.empty() ? "" : " [OPTIONS]")
            << (entry.takes_projects ? " PROJECT_DIR..." : "")
            << (!entry.operand             ? std::string()
                : entry.operand_required ? std::string(" ") + entry.operand
                                         : std::string(" [") + entry.operand + "]")
            << "\n\n";
    }
    // Three cases: a button run over projects (says whether undo can reverse it), a button that
    // takes no projects (what it does in the window), and no button (the summary).
    if (const ButtonEntry* row = button_row(entry.name); row && entry.takes_projects) {
        out << "Runs the button \"" << tr(row->label) << "\" over the given projects, in the given order.\n"
            << row->does << "\n"
            << (row->undoable() ? "splicora-cli undo puts back what it changed.\n" : "It changes no project.\n");
    } else if (row) {
        out << "What the button \"" << tr(row->label) << "\" does in the window.\n" << row->does << "\n";
    } else {
        out << entry.summary << "\n";
    }
    if (entry.details) out << entry.details;
    if (!entry.options.empty()) {
        out << "\noptions:\n";
        for (const OptionEntry& option : entry.options) {
            std::string name = std::string("--") + option.name;
            if (option.arg == ArgKind::Optional) name += "[=VALUE]";
            // An option with an optional value shows as "--name[=VALUE]", padded to 22 columns
            // like the action list.
            name.resize(std::max<std::size_t>(name.size(), 22), ' ');
            out << "  " << name << " " << option.help << "\n";
        }
    }
}

// An absolute path without a trailing separator, so that the folder can be
// renamed away and back.
std::string normalise_folder(const std::string& given) {
    std::error_code ec;
    // When absolute fails, the path is kept as given (possibly relative) rather than failing.
    std::filesystem::path p = std::filesystem::absolute(path_from_utf8(given), ec);
    if (ec) p = path_from_utf8(given);
    p = p.lexically_normal();
    // "/a/b/" normalises to "/a/b/", whose filename is empty, so the parent "/a/b" is taken. A
    // root such as "/" equals its root_path and is kept.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return utf8_from_path(p);
}

// The data folder for the length of one run: --data-dir, else the per-user
// folder; made when missing. The folder in use before comes back at the end.
class DataDir {
public:
    // previous_ is read before anything changes, so the destructor can restore it. With neither
    // --data-dir nor a per-user folder, construction throws a UsageError and nothing is set.
    explicit DataDir(const std::optional<std::string>& given) : previous_(data_folder::data_dir()) {
        std::string folder = given ? *given : data_folder::user_data_dir();
        if (folder.empty()) {
            throw UsageError{"no data folder: give --data-dir DIR or set SPLICORA_DATA_DIR"};
        }
        std::error_code ec;
        std::filesystem::path path = std::filesystem::absolute(path_from_utf8(folder), ec);
        if (ec) path = path_from_utf8(folder);
        // A failure here is reported only if the path is still no directory afterwards; a folder
        // that already exists passes.
        std::filesystem::create_directories(path, ec);
        if (!std::filesystem::is_directory(path)) {
            throw UsageError{"cannot use the data folder " + folder + (ec ? ": " + ec.message() : std::string())};
        }
        data_folder::set_data_dir(utf8_from_path(path.lexically_normal()));
    }
    // Runs when run returns, including returns through its usage-error handler, since the optional
    // holding it lives in run.
    ~DataDir() { data_folder::set_data_dir(previous_); }
    // Copying is deleted so that the previous folder is restored exactly once.
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

private:
    std::string previous_;
};

// Lines to `lines`, stamped unless --no-time; diagnostics and errors to
// `err` as they are, but for the developer's detail lines ("--- [DEBUG] …"),
// which only --verbose shows.
Log stream_log(std::ostream& lines, std::ostream& err, bool no_time, bool verbose = false) {
    // The sink holds lines and err by reference, so both streams must outlive every use of the
    // returned Log.
    return Log(Log::Sink([&lines, &err, no_time, verbose](LogKind kind, std::string_view text) {
        // Detail diagnostics are dropped unless verbose; other diagnostics always reach err.
        if (kind == LogKind::Diagnostic && !verbose && is_detail(text)) return;
        std::ostream& to = is_line(kind) ? lines : err;
        // Only line kinds get the stamp. Each message is flushed at once, so output on the two
        // streams stays in order when both go to one terminal.
        if (is_line(kind) && !no_time) to << time_stamp();
        to << text << '\n';
        to.flush();
    }));
}

}  // namespace

ProjectEntry project_argument(const std::string& folder) {
    // Normalising first makes "proj/", "./proj" and "proj" name the same folder before the
    // directory check.
    const std::string path = normalise_folder(folder);
    if (!is_directory(path)) throw UsageError{"not a project folder: " + folder};
    return project_entry_for(path);
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Invocation inv;
    inv.out = &out;
    inv.err = &err;
    bool help = false;
    bool version = false;
    bool end_of_options = false;
    const ActionEntry* entry = nullptr;
    // "--" itself is kept in rest, so parse_arguments also sees where options end.
    std::vector<std::string> rest;  // the action's own tokens
    std::optional<std::string> data_dir;  // --data-dir DIR
    std::optional<DataDir> data;
    // The language for this run (--lang en|vi, else the setting); the one
    // before comes back at the end.
    std::optional<LanguageScope> language_scope;
    // parse_language fills chosen; Vietnamese is only its starting value. A later --lang replaces
    // an earlier one, because emplace destroys the first scope, restoring the language, before
    // making the new one.
    const auto read_lang = [&](const std::string& code) {
        Language chosen = Language::Vietnamese;
        if (!parse_language(code, chosen)) throw UsageError{"unknown language '" + code + "' for --lang (en or vi)"};
        language_scope.emplace(chosen);
    };

    try {
        // Global options are recognised even after the action's name. In "show --no-time DIR",
        // "show" names the action, --no-time is taken here, and DIR goes to rest.
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (!end_of_options && arg == "--") {
                end_of_options = true;
                rest.push_back(arg);
            } else if (!end_of_options && arg == "--help") {
                help = true;
            } else if (!end_of_options && arg == "--version") {
                version = true;
            } else if (!end_of_options && arg == "--no-time") {
                inv.no_time = true;
            } else if (!end_of_options && arg == "--verbose") {
                inv.verbose = true;
            } else if (!end_of_options && arg == "--library") {
                if (i + 1 >= args.size()) throw UsageError{"option '--library' needs a FILE"};
                inv.library_file = args[++i];
            } else if (!end_of_options && arg.rfind("--library=", 0) == 0) {
                // 10, 7 and 11 are the lengths of "--library=", "--lang=" and "--data-dir="; an
                // empty value after "=" is taken as it is.
                inv.library_file = arg.substr(10);
            } else if (!end_of_options && arg == "--lang") {
                if (i + 1 >= args.size()) throw UsageError{"option '--lang' needs en or vi"};
                read_lang(args[++i]);
            } else if (!end_of_options && arg.rfind("--lang=", 0) == 0) {
                read_lang(arg.substr(7));
            } else if (!end_of_options && arg == "--data-dir") {
                if (i + 1 >= args.size()) throw UsageError{"option '--data-dir' needs a DIR"};
                data_dir = args[++i];
            } else if (!end_of_options && arg.rfind("--data-dir=", 0) == 0) {
                data_dir = arg.substr(11);
            } else if (!entry && (end_of_options || arg.rfind("-", 0) != 0)) {
                entry = find_action(arg);
                if (!entry) throw UsageError{"unknown action '" + arg + "' (see splicora-cli --help)"};
            } else {
                rest.push_back(arg);
            }
        }
        // --version wins over everything. Without an action, the usage goes to out with exit 0
        // under --help, else to err with exit 2; then --help with an action shows that action's
        // help.
        if (version) {
            out << "splicora-cli " SPLICORA_VERSION "\n";
            return kExitOk;
        }
        if (!entry) {
            print_usage(help ? out : err);
            return help ? kExitOk : kExitUsage;
        }
        if (help) {
            print_action_help(out, *entry);
            return kExitOk;
        }
        inv.action = entry->name;

        Arguments arguments = parse_arguments(entry->name, entry->options, rest);
        inv.options = std::move(arguments.options);
        // An action with its own usage string reads every operand itself. Otherwise an action with
        // an operand takes exactly one and no project folders, and each operand of any other
        // action must be a project folder.
        if (entry->usage) {
            inv.operands = std::move(arguments.operands);
        } else {
            for (const std::string& operand : arguments.operands) {
                if (entry->operand) {
                    if (inv.operand) throw UsageError{"'" + std::string(entry->name) + "' takes one " + entry->operand};
                    inv.operand = operand;
                    continue;
                }
                if (!entry->takes_projects) throw UsageError{"'" + std::string(entry->name) + "' takes no project folders"};
                inv.projects.push_back(project_argument(operand));
            }
        }
        // The data folder is set only once parsing has succeeded, so argument errors return before
        // any folder is made. The language setting is read after it.
        data.emplace(data_dir);
        // Else the setting; a bad one is named on standard error.
        if (!language_scope) language_scope.emplace(configured_language(load_config(Log::discard()), stream_log(err, err, inv.no_time)));
    } catch (const UsageError& usage) {
        err << "splicora-cli: " << usage.message << '\n';
        return kExitUsage;
    }

    inv.log = stream_log(out, err, inv.no_time, inv.verbose);
    // A save cut short by a crash may have left a project folder under its
    // temporary name: give it its own name back before anything else. The
    // lines go to standard error, which keeps standard output for the action.
    try {
        // A failing recovery is printed but does not stop the action from running.
        rename_journal::recover(stream_log(err, err, inv.no_time));
    } catch (const std::exception& e) {
        err << "splicora-cli: " << describe(e) << '\n';
    }
    try {
        return entry->handler(inv);
    } catch (const UsageError& usage) {
        err << "splicora-cli: " << usage.message << '\n';
        return kExitUsage;
    } catch (const std::exception& e) {
        // An error that ends the batch, as it ends the window's batch.
        err << describe(e) << '\n';
        return kExitFailed;
    }
}

}  // namespace splicora::cli
