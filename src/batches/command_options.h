// An action's options as the command line writes them, read in one place:
// by splicora-cli for its arguments, and by a recipe for the options of
// each of its steps, which are written exactly as on the command line.
//
//   --name VALUE   --name=VALUE   an option that takes a value
//   --name[=VALUE] an option whose value is optional (only with "=")
//   --flag         an option without a value
//   --             every later token is an operand
//   anything else  an operand (a project folder, a batch, ...)
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace splicora {

// Input that the command line (or a recipe) cannot read as an action's
// options: an unknown option, a missing value, a value the tab's control
// could not hold. `option` names the option ("--kind") when one is at fault.
struct UsageError {
    std::string message;
    std::string option;
};

enum class ArgKind { None, Required, Optional };  // Optional: only as --name=VALUE

struct OptionEntry {
    const char* name;  // without the leading "--"
    ArgKind arg;
    const char* help;
};

// The options given, by name, each with its values in the order given; a
// flag holds "".
struct GivenOptions {
    std::map<std::string, std::vector<std::string>> values;

    bool has(const std::string& name) const { return values.count(name) != 0; }
    // The last value given for the option, or nothing.
    std::optional<std::string> value(const std::string& name) const;
    std::vector<std::string> all(const std::string& name) const;
};

struct Arguments {
    GivenOptions options;
    std::vector<std::string> operands;
};

// Reads `tokens` against the action's options. A UsageError names an
// unknown option, a value missing or given to a flag.
Arguments parse_arguments(std::string_view action, const std::vector<OptionEntry>& options,
                          const std::vector<std::string>& tokens);

}  // namespace splicora
