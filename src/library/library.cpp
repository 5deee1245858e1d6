/*
 * Keeps the template library in memory under a mutex and moves it to and from one JSON file. load
 * resets to empty shelves, then parses the file and merges its effects, transitions and animation
 * sub-categories; any failure is logged and marks the file unreadable. save and enter_findings
 * write through save_locked, which first moves an unreadable file aside under a fresh name so a
 * save never overwrites it. enter_findings checks every offered map before taking the lock, then
 * merges the records by name and saves only when something was offered.
 */
#include "library/library.h"
#include "library/shelves.h"
#include "base/texts.h"

#include "base/log.h"
#include "json/error.h"
#include "json/place.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace splicora {
namespace {

// Enters every record of `from` into `into`: same name in place, new names
// at the end.
std::size_t enter_all(json::Value& into, const json::Value& from) {
    // Merging an object into itself would only set each member to its own value, so just the count
    // is reported.
    if (&into == &from) return from.size();
    for (const json::Member& m : from.members()) into.set(m.name(), m.value);
    // The count is the records offered, new or replacing, not how much into grew: entering {a, b}
    // into {a} returns 2.
    return from.size();
}

// Category by category, in the order effects, transitions, animations; a
// category of the wrong kind stops the merge with what came before kept.
void merge_file(json::Value& library, const json::Value& stored) {
    if (!stored.is_object()) {
        throw json::DocumentError(std::string("the library is ") + json::kind_name(stored.kind()) +
                                  ", expected an object");
    }
    for (const Shelf shelf : {Shelf::Effects, Shelf::Transitions}) {
        // object_if skips an absent category and throws on one that is not an object; records
        // already entered stay in library.
        if (const json::Value* map = stored.object_if(shelf_key(shelf))) enter_all(shelf_at(library, shelf), *map);
    }
    if (const json::Value* animation = stored.object_if("Animation")) {
        json::Place at("Animation");
        for (const Shelf shelf : kAnimationShelves) {
            if (const json::Value* map = animation->object_if(shelf_key(shelf))) {
                enter_all(shelf_at(library, shelf), *map);
            }
        }
    }
}

std::string date_time_now() {
    return format_local_time(std::time(nullptr), "%04d%02d%02d-%02d%02d%02d");
}

void require_map(const json::Value& map, const char* what) {
    if (!map.is_object()) {
        throw json::DocumentError(std::string(what) + " are " + json::kind_name(map.kind()) +
                                  ", expected an object");
    }
}

}  // namespace

std::string TemplateLibrary::default_file() { return data_folder::data_file(kFileName); }

TemplateLibrary::TemplateLibrary(std::string file, Log log)
    : file_(std::move(file)), log_(std::move(log)), data_(empty_shelves()) {}

json::Value TemplateLibrary::snapshot() const {
    std::lock_guard lock(mutex_);
    return data_;
}

// Moves the unreadable file out of the way of the save, under a name that
// says what it is. An IoError when it cannot be moved: then the save must
// not replace it.
void TemplateLibrary::move_aside() {
    if (!path_exists(file_)) return;
    const std::string base = file_ + ".unreadable-" + date_time_now();
    std::string aside = base;
    // Tries base, then base-2 up to base-1000; at n = 1001 it gives up, so at most 1000 names are
    // checked.
    for (int n = 2; path_exists(aside); ++n) {
        if (n > 1000) throw IoError("cannot find a free name to keep " + file_ + " aside");
        aside = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(path_from_utf8(file_), path_from_utf8(aside), ec);
    if (ec) throw IoError("cannot move " + file_ + " aside to " + aside + ": " + ec.message());
    log_.diagnostic(tr("[SYSTEM] File thư viện cũ không đọc được đã được giữ lại: ") + aside);
}

// Writes the library; the error's description when it cannot be written
// (also said as an "[ERROR] ..." diagnostic).
std::optional<std::string> TemplateLibrary::save_locked() {
    try {
        // When move_aside throws, unreadable_ stays true and the write is skipped, so the
        // unreadable file is never replaced and the next save tries again.
        if (unreadable_) {
            move_aside();
            unreadable_ = false;
        }
        write_file_atomic(file_, [this](const ByteSink& sink) { json::write(data_, json::Layout::Draft, sink); });
        return std::nullopt;
    } catch (const std::exception& e) {
        const std::string error = describe(e);
        log_.diagnostic(tr("[ERROR] Không lưu được file data: ") + error);
        return error;
    }
}

void TemplateLibrary::load(bool create_missing) {
    std::lock_guard lock(mutex_);
    // Reset first so an absent or failed file leaves empty shelves instead of the previous
    // contents, apart from whatever merge_file entered before it threw.
    data_ = empty_shelves();
    unreadable_ = false;
    if (!path_exists(file_)) {
        if (!create_missing) return;
        log_.diagnostic(tr("[SYSTEM] Tạo file dữ liệu lần đầu..."));
        // A failed first save is logged by save_locked and otherwise ignored here.
        save_locked();
        return;
    }
    try {
        json::Value stored;
        try {
            stored = json::parse(read_file(file_));
        } catch (json::ParseError& e) {
            e.add_context(file_);
            throw;
        }
        try {
            merge_file(data_, stored);
        } catch (Error& e) {
            e.add_context(file_);
            throw;
        }
        log_.diagnostic(tr("[SYSTEM] Đã tải thư viện từ ") + file_);
    } catch (const std::exception& e) {
        log_.diagnostic(tr("[SYSTEM] Lỗi đọc file data: ") + describe(e));
        // data_ keeps whatever was merged before the failure; the flag makes the next save move
        // the file aside before writing.
        unreadable_ = true;
    }
}

bool TemplateLibrary::save() {
    std::lock_guard lock(mutex_);
    // True when the file was written.
    return !save_locked();
}

TemplateLibrary::Update TemplateLibrary::enter_findings(const json::Value& new_effs, const json::Value& new_anims,
                                                        const json::Value& new_trans) {
    require_map(new_effs, "the effects offered");
    require_map(new_anims, "the animations offered");
    require_map(new_trans, "the transitions offered");
    // Checked before the lock and before any change, so bad input leaves the library as it was.
    for (const Shelf shelf : kAnimationShelves) {
        json::Place at("animations offered");
        new_anims.object_if(shelf_key(shelf));  // a sub-category of the wrong kind throws here, before anything changes
    }

    std::lock_guard lock(mutex_);
    json::Value& library = data_;
    std::size_t count = 0;
    if (!new_effs.empty()) count += enter_all(shelf_at(library, Shelf::Effects), new_effs);
    if (!new_trans.empty()) count += enter_all(shelf_at(library, Shelf::Transitions), new_trans);
    if (!new_anims.empty()) {
        for (const Shelf shelf : kAnimationShelves) {
            const json::Value* map = new_anims.find(shelf_key(shelf));
            if (map && !map->empty()) count += enter_all(shelf_at(library, shelf), *map);
        }
    }
    Update update;
    update.offered = count;
    // Nothing offered means nothing to save, and the file is left untouched.
    if (count > 0) {
        if (auto error = save_locked()) {
            update.saved = false;
            update.save_error = *error;
        }
    }
    return update;
}

}  // namespace splicora
