// The template library for the actions of the Transitions, Effect and
// Animation tabs.
#include "cli/actions.h"
#include "core/library_manager.h"

namespace splicora::cli {

const json::Value& open_template_library(const Invocation& inv) {
    (void)inv;
    return LibraryManager::data();
}

}  // namespace splicora::cli
