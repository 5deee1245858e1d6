#include "store/settings.h"

#include "base/log.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/data_folder.h"
#include "store/projects.h"
#include "platform/file_system.h"

namespace splicora {

void save_config(const std::string& capcut_path, const std::string& export_path) {
    json::Value settings = json::Value::object();
    settings.set("capcut_path", capcut_path);
    settings.set("export_path", export_path);
    write_file_atomic(data_folder::data_file(kConfigFile), json::to_text(settings, json::Layout::Ascii));
}

json::Value load_config(const Log& log) {
    const std::string path = data_folder::data_file(kConfigFile);
    if (!path_exists(path)) return json::Value::object();
    try {
        json::Value settings = json::parse(read_file(path));
        if (!settings.is_object()) {
            throw json::DocumentError(std::string("the settings are ") + json::kind_name(settings.kind()) +
                                      ", expected an object");
        }
        return settings;
    } catch (const std::exception& e) {
        log.diagnostic("[SYSTEM] Không đọc được " + path + ": " + describe(e) + "; dùng đường dẫn mặc định.");
    }
    return json::Value::object();
}

std::string configured_capcut_path(const json::Value& settings) {
    const json::Value* path = settings.is_object() ? settings.find("capcut_path") : nullptr;
    return path && path->is_string() ? path->str() : get_capcut_draft_path();
}

std::string configured_export_path(const json::Value& settings) {
    const json::Value* path = settings.is_object() ? settings.find("export_path") : nullptr;
    return path && path->is_string() ? path->str() : std::string();
}

}  // namespace splicora
