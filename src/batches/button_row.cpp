/*
 * Assembles prepared buttons and checks the template names a tab may tick. button_batch binds a
 * frame factory and an edit into a run function over run_batch, keeping the shared options alive
 * in both. ticked_names checks each --name value against a library shelf.
 */
#include "batches/button_row.h"

namespace splicora {

PreparedButton button_batch(FrameFor frame, step::Edit edit, std::shared_ptr<const std::any> held) {
    PreparedButton prepared;
    // The edit keeps the options it refers to, so that it may outlive the
    // prepared button (a recipe's step, a test's).
    if (held) edit.operate = [operate = std::move(edit.operate), held](json::Value& data, const LogFunc& log) {
        return operate(data, log);
    };
    prepared.edit = edit;
    prepared.options = held;
    prepared.run = [frame = std::move(frame), edit = std::move(edit), held](const Projects& projects,
                                                                           BatchContext& ctx) {
        const BatchFrame made = frame(ctx.log);
        return run_batch(projects, ctx, made, [&](const ProjectEntry& project, const step::Context& context) {
            return step::run(project, context, edit);
        });
    };
    return prepared;
}

std::set<std::string> ticked_names(const GivenOptions& given, const json::Value& library, Shelf shelf,
                                   const std::string& kind, const std::string& where) {
    const json::Value& names = shelf_at(library, shelf);
    std::set<std::string> ticked;
    for (const std::string& name : given.all("name")) {
        if (!names.contains(name)) {
            MissingTemplate missing;
            missing.message = "unknown " + kind + " '" + name + "': " + where + " has no " + kind + " of that name";
            missing.option = "--name";
            missing.shelf = shelf;
            missing.name = name;
            // The first unknown name throws. Known names go into a set, so duplicates collapse.
            throw missing;
        }
        ticked.insert(name);
    }
    return ticked;
}

}  // namespace splicora
