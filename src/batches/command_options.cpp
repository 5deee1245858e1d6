/*
 * Reads the tokens of an action against its option table. Each token becomes an option value or an
 * operand, and values are gathered by name in the order given. GivenOptions then answers with the
 * last or all values of an option.
 */
#include "batches/command_options.h"

namespace splicora {

std::optional<std::string> GivenOptions::value(const std::string& name) const {
    auto it = values.find(name);
    // A name given only as a flag holds "", so value() returns "" rather than nothing.
    if (it == values.end() || it->second.empty()) return std::nullopt;
    return it->second.back();
}

std::vector<std::string> GivenOptions::all(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? std::vector<std::string>{} : it->second;
}

Arguments parse_arguments(std::string_view action, const std::vector<OptionEntry>& options,
                          const std::vector<std::string>& tokens) {
    Arguments parsed;
    bool end_of_options = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        // Only the first "--" ends the options; a later "--" is kept as an operand.
        if (!end_of_options && token == "--") {
            end_of_options = true;
            continue;
        }
        // rfind with position 0 tests for the "--" prefix, so "-x" and a lone "-" are operands.
        if (end_of_options || token.rfind("--", 0) != 0) {
            parsed.operands.push_back(token);
            continue;
        }
        const std::size_t eq = token.find('=');
        // For "--mode=merge", eq is 6 and the name is "mode"; without "=" the name runs to the end
        // of the token.
        const std::string name = token.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        const std::string shown = "--" + name;
        const OptionEntry* option = nullptr;
        // The loop does not stop at a match, so when a name appears twice in the table, the last
        // entry wins.
        for (const OptionEntry& candidate : options) {
            if (name == candidate.name) option = &candidate;
        }
        if (!option) throw UsageError{"unknown option '" + shown + "' for '" + std::string(action) + "'", shown};
        std::string value;
        if (eq != std::string::npos) {
            if (option->arg == ArgKind::None) throw UsageError{"option '" + shown + "' takes no value", shown};
            value = token.substr(eq + 1);
        } else if (option->arg == ArgKind::Required) {
            if (i + 1 >= tokens.size()) throw UsageError{"option '" + shown + "' needs a value", shown};
            value = tokens[++i];
        }
        parsed.options.values[name].push_back(value);
    }
    return parsed;
}

}  // namespace splicora
