#include "store/settings.h"
#include "base/texts.h"

#include "base/log.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/data_folder.h"
#include "store/projects.h"
#include "platform/file_system.h"

namespace splicora {

namespace {

// The file's object, or an empty one, without a word.
json::Value read_config_quietly() {
    return load_config(Log::discard());
}

void write_config(const json::Value& settings) {
    write_file_atomic(data_folder::data_file(kConfigFile), json::to_text(settings, json::Layout::Ascii));
}

}  // namespace

void save_config(const std::string& capcut_path, const std::string& export_path) {
    json::Value settings = json::Value::object();
    settings.set("capcut_path", capcut_path);
    settings.set("export_path", export_path);
    const json::Value old = read_config_quietly();
    if (const json::Value* language = old.find("language")) settings.set("language", *language);
    write_config(settings);
}

void save_language(Language language) {
    json::Value settings = read_config_quietly();
    settings.set("language", language_code(language));
    write_config(settings);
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
        log.diagnostic(tr("[SYSTEM] Không đọc được ") + path + ": " + describe(e) + tr("; dùng đường dẫn mặc định."));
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

Language configured_language(const json::Value& settings, const Log& log) {
    const json::Value* value = settings.is_object() ? settings.find("language") : nullptr;
    if (!value) return Language::Vietnamese;
    Language language = Language::Vietnamese;
    if (value->is_string() && parse_language(value->str(), language)) return language;
    const std::string shown = value->is_string() ? value->str() : json::to_text(*value);
    log.diagnostic(fill(tr("[SYSTEM] config.json: ngôn ngữ \"{value}\" không có; dùng tiếng Việt (\"vi\" hoặc \"en\")."),
                        {{"value", shown}}));
    return Language::Vietnamese;
}

}  // namespace splicora
