#include "store/draft_store.h"
#include "base/texts.h"

#include "store/backups.h"
#include "store/edit_fingerprint.h"
#include "base/log.h"
#include "store/rename_journal.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/fault_points.h"
#include "platform/file_system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#endif

namespace splicora {

namespace fs = std::filesystem;

namespace {

std::atomic<long long> g_rename_pause_ms{DraftStore::kRenamePause.count()};

constexpr std::chrono::milliseconds kRenameBackRetry{2000};
constexpr std::chrono::milliseconds kRenameBackStep{100};

// Newer CapCut and JianYing releases encrypt the document: one line of
// base64 where JSON should be.
bool looks_encrypted(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
    if (i == bytes.size() || bytes[i] == '{' || bytes[i] == '[') return false;
    std::size_t base64 = 0, total = 0;
    for (; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' || c == '\n') continue;
        ++total;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
            c == '=')
            ++base64;
    }
    return total >= 16 && base64 * 100 >= total * 98;
}

}  // namespace

DraftStore::DraftStore(std::string draft_folder_path, const Log& log)
    : root_folder_(std::move(draft_folder_path)), log_(log), content_path_(join_path(root_folder_, kDocumentName)) {
    const std::string timeline = timeline_folder(root_folder_, log);
    if (timeline.empty()) return;
    const std::string candidate = join_path(timeline, kDocumentName);
    if (is_regular_file(candidate)) {
        content_path_ = candidate;
        log.diagnostic(tr("--- [DEBUG] Đã tìm thấy file đích tại: ") + content_path_);
    }
}

std::string DraftStore::top_level_path() const { return join_path(root_folder_, kDocumentName); }

namespace {

// Whether the file at `path` holds exactly `bytes` (nothing: no file).
DraftStore::TopLevel compare_top_level(const std::string& path, const std::optional<std::string>& bytes) {
    using TopLevel = DraftStore::TopLevel;
    if (!is_regular_file(path)) return TopLevel::Absent;
    if (!bytes) return TopLevel::Differs;
    std::error_code ec;
    if (fs::file_size(path_from_utf8(path), ec) != bytes->size() || ec) return TopLevel::Differs;
    try {
        return read_file(path) == *bytes ? TopLevel::InStep : TopLevel::Differs;
    } catch (const Error&) {
        return TopLevel::Differs;  // unreadable: left alone
    }
}

}  // namespace

DraftStore::TopLevel DraftStore::top_level_state() const {
    const std::string top = top_level_path();
    if (content_path_ == top) return TopLevel::NotTimelines;
    if (top_level_) return *top_level_;
    std::optional<std::string> now;
    if (is_regular_file(content_path_)) now = read_file(content_path_);
    return compare_top_level(top, now);
}

const std::optional<std::string>& DraftStore::read_bytes() {
    has_read_ = false;
    read_bytes_.reset();
    top_level_.reset();
    if (path_exists(content_path_)) read_bytes_ = read_file(content_path_);
    top_level_ = content_path_ == top_level_path() ? TopLevel::NotTimelines
                                                   : compare_top_level(top_level_path(), read_bytes_);
    has_read_ = true;
    return read_bytes_;
}

std::optional<json::Value> DraftStore::read_content() {
    if (!read_bytes()) return std::nullopt;
    try {
        return json::parse(*read_bytes_);
    } catch (const json::ParseError& e) {
        has_read_ = false;  // nothing parsed: a save must not take these bytes for what it replaces
        if (looks_encrypted(*read_bytes_)) {
            throw EncryptedDocument(content_path_ + ": " +
                                        fill(tr("tài liệu đã bị mã hóa hoặc không phải JSON; nó được để nguyên ({error})"),
                                             {{"error", e.what()}}),
                                    e.line(), e.column());
        }
        throw json::ParseError(content_path_ + ": " + e.what(), e.line(), e.column());
    }
}

namespace {

// Whether a file holds exactly the bytes shown to it piece after piece,
// and nothing more.
class SameBytes {
public:
    explicit SameBytes(const std::string& path) : in_(path_from_utf8(path), std::ios::binary) { same_ = !!in_; }

    void add(std::string_view piece) {
        if (!same_) return;
        if (buffer_.size() < piece.size()) buffer_.resize(piece.size());
        in_.read(buffer_.data(), static_cast<std::streamsize>(piece.size()));
        same_ = static_cast<std::size_t>(in_.gcount()) == piece.size() &&
                std::memcmp(buffer_.data(), piece.data(), piece.size()) == 0;
    }
    bool same() { return same_ && in_.peek() == std::ifstream::traits_type::eof() && !in_.bad(); }

private:
    std::ifstream in_;
    std::vector<char> buffer_;
    bool same_ = false;
};

constexpr const char* kChangedSinceRead = ": đã bị chương trình khác ghi từ lúc được đọc; chưa ghi gì";

}  // namespace

std::optional<json::Value> DraftStore::read_document() {
    has_read_ = false;
    read_bytes_.reset();
    read_digest_.reset();
    top_level_.reset();
    if (!path_exists(content_path_)) return read_content();  // no document, as read_content finds it
    // The top-level copy of a timeline's document is compared as the
    // pieces go by, when it is as long as the document.
    const std::string top = top_level_path();
    const bool timelines = content_path_ != top;
    const bool top_exists = timelines && is_regular_file(top);
    std::optional<SameBytes> same;
    if (top_exists) {
        std::error_code a, b;
        const auto top_size = fs::file_size(path_from_utf8(top), a);
        const auto size = fs::file_size(path_from_utf8(content_path_), b);
        if (!a && !b && top_size == size) same.emplace(top);
    }
    backups::Digester digester;
    json::Value tree;
    try {
        tree = json::parse_file(content_path_, [&](std::string_view piece) {
            digester.add(piece);
            if (same) same->add(piece);
        });
    } catch (const Error&) {
        // Not parsed whole: read as read_content reads, which names the
        // fault (or finds the document) as it always has.
        return read_content();
    }
    read_digest_ = digester.result();
    top_level_ = !timelines    ? TopLevel::NotTimelines
                 : !top_exists ? TopLevel::Absent
                 : same && same->same() ? TopLevel::InStep
                                        : TopLevel::Differs;
    has_read_ = true;
    return tree;
}

std::optional<std::string> DraftStore::last_read_digest() const {
    if (read_bytes_) return backups::digest(*read_bytes_);
    return read_digest_;
}

json::Value DraftStore::read_again() const {
    if (has_read_ && read_bytes_) return json::parse(*read_bytes_);
    if (!has_read_ || !read_digest_) throw IoError(content_path_ + ": the document was not read");
    backups::Digester digester;
    json::Value tree = json::parse_file(content_path_, [&](std::string_view piece) { digester.add(piece); });
    if (digester.result() != *read_digest_) throw DocumentChanged(content_path_ + tr(kChangedSinceRead));
    return tree;
}

DraftStore::SaveResult DraftStore::save(const json::Value& data, backups::Batch* batch, const Pausing& pausing) {
    return save_with([&](const ByteSink& sink) { json::write(data, json::Layout::Draft, sink); }, batch, pausing, {},
                     edit_fingerprint(data));
}

DraftStore::SaveResult DraftStore::save_bytes(std::string_view bytes, backups::Batch* batch,
                                                  const Pausing& pausing, std::span<const PutBack> put_back) {
    // Bytes that are not a document (an undo puts back what was there)
    // have no fingerprint: later checks go by their digest alone.
    std::string fingerprint;
    try {
        fingerprint = edit_fingerprint(json::parse(bytes));
    } catch (const Error&) {
    }
    return save_with([&](const ByteSink& sink) { sink(bytes); }, batch, pausing, put_back, fingerprint);
}

namespace {

// Whether the file at `path` holds exactly `bytes` (nothing: no file
// there), read in pieces and compared as they come.
bool file_holds(const std::string& path, const std::optional<std::string>& bytes) {
    std::error_code ec;
    const bool exists = fs::is_regular_file(path_from_utf8(path), ec);
    if (!exists || !bytes) return exists == bytes.has_value();
    if (fs::file_size(path_from_utf8(path), ec) != bytes->size() || ec) return false;
    std::ifstream in(path_from_utf8(path), std::ios::binary);
    if (!in) throw IoError(tr("không mở được ") + path);
    constexpr std::size_t kPiece = 1 << 17;
    const auto piece = std::make_unique_for_overwrite<char[]>(kPiece);
    std::size_t at = 0;
    while (at < bytes->size()) {
        in.read(piece.get(), static_cast<std::streamsize>(std::min(kPiece, bytes->size() - at)));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) {
            if (in.bad()) throw IoError(tr("không đọc được ") + path);
            return false;  // shorter than it was a moment ago
        }
        if (std::memcmp(piece.get(), bytes->data() + at, got) != 0) return false;
        at += got;
    }
    if (in.bad()) throw IoError(tr("không đọc được ") + path);
    return in.peek() == std::ifstream::traits_type::eof();
}

// Whether the file at `path` holds bytes of digest `digest` (backups::digest),
// read in pieces.
bool file_has_digest(const std::string& path, const std::string& digest) {
    std::error_code ec;
    if (!fs::is_regular_file(path_from_utf8(path), ec)) return false;
    const auto size = fs::file_size(path_from_utf8(path), ec);
    if (ec || digest.compare(0, digest.find(':'), std::to_string(size)) != 0) return false;
    std::ifstream in(path_from_utf8(path), std::ios::binary);
    if (!in) throw IoError(tr("không mở được ") + path);
    constexpr std::size_t kPiece = 1 << 17;
    const auto piece = std::make_unique_for_overwrite<char[]>(kPiece);
    backups::Digester held;
    for (;;) {
        in.read(piece.get(), static_cast<std::streamsize>(kPiece));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        held.add({piece.get(), got});
    }
    if (in.bad()) throw IoError(tr("không đọc được ") + path);
    return held.result() == digest;
}

// Deletes CapCut's cached side files in `folder`; a file that cannot be
// deleted is left.
void delete_side_files(const std::string& folder) {
    for (const char* side : DraftStore::kSideFiles) {
        const std::string side_path = join_path(folder, side);
        if (is_regular_file(side_path) && !fault::fails(fault::Point::SideFileDelete, side_path)) {
            remove_file_quietly(side_path);
        }
    }
}

}  // namespace

DraftStore::SaveResult DraftStore::save_with(const Producer& produce, backups::Batch* batch,
                                                 const Pausing& pausing, std::span<const PutBack> put_back,
                                             const std::string& fingerprint) {
    SaveResult result;
    fs::path root = path_from_utf8(root_folder_);
    if (!root.has_filename()) root = root.parent_path();
    const std::string original = utf8_from_path(root);
    const std::string temporary = original + kSyncSuffix;

    // What the save replaces: the bytes read, or (a save without a read)
    // what is there now.
    std::optional<std::string> current;
    TopLevel top = top_level_.value_or(TopLevel::NotTimelines);
    if (!has_read_) {
        try {
            if (is_regular_file(content_path_)) current = read_file(content_path_);
            top = content_path_ == top_level_path() ? TopLevel::NotTimelines
                                                    : compare_top_level(top_level_path(), current);
        } catch (Error& e) {
            e.add_context(content_path_);
            throw;
        }
    }
    const std::optional<std::string>& before = has_read_ ? read_bytes_ : current;
    // A document read without its bytes is known by their digest: the
    // backup is copied from the file, which must still hold them.
    const bool by_digest = has_read_ && read_digest_.has_value();
    backups::Before kept_before;
    if (by_digest) {
        kept_before.file = content_path_;
        kept_before.digest = *read_digest_;
    } else if (before) {
        kept_before.bytes = &*before;
    }
    const std::string mirror = top == TopLevel::InStep ? top_level_path() : std::string();

    // The journal record is on disk before the document is written and the
    // folder leaves its name, so that the next start can clean up after a
    // crash in between.
    std::optional<rename_journal::Record> record;
    try {
        std::optional<backups::Keeping> keeping;
        bool replaced = false;
        try {
            record.emplace(original, temporary, content_path_, mirror);
            // The new document in its temporary file (and in the top-level
            // copy's), serialized once; the digest is taken of the bytes as
            // they go, for the backup record, which names it so that an undo
            // can tell whether the document changed again since.
            backups::Digester after;
            std::optional<PendingFile> copy;
            const auto write_to = [&](const ByteSink& first, const ByteSink* second) {
                produce([&](std::string_view piece) {
                    after.add(piece);
                    first(piece);
                    if (second) (*second)(piece);
                });
            };
            PendingFile document(content_path_, [&](const ByteSink& sink) {
                if (mirror.empty()) {
                    write_to(sink, nullptr);
                } else {
                    copy.emplace(mirror, [&](const ByteSink& copy_sink) { write_to(sink, &copy_sink); });
                }
                if (fault::fails(fault::Point::DocumentWritten, content_path_)) {
                    throw IoError(tr("không ghi được ") + content_path_ + ": " + std::generic_category().message(EIO));
                }
            });
            keeping.emplace(batch, log_, root_folder_, content_path_, kept_before, after.result(), mirror, fingerprint);
            // Edit exactly what was read: another program (CapCut saves an
            // open project by itself) may have written either file since.
            for (const std::string& path : {content_path_, mirror}) {
                if (path.empty()) continue;
                if (by_digest ? !file_has_digest(path, *read_digest_) : !file_holds(path, before)) {
                    throw DocumentChanged(path + tr(kChangedSinceRead));
                }
            }
            document.commit();
            replaced = true;
            if (copy) {
                try {
                    copy->commit();
                } catch (const Error& e) {
                    // The two go together: the timeline's document is put back.
                    if (before) {
                        write_file_atomic(content_path_, *before);
                    } else {
                        remove_file_quietly(content_path_);
                    }
                    replaced = false;
                    throw IoError(describe(e) + fill(tr("; {path} đã được trả lại như cũ"), {{"path", content_path_}}));
                }
                result.top_level_written = true;
            }
        } catch (...) {
            // A document replaced and not put back keeps its backup.
            if (keeping && !replaced) keeping->abandon();
            if (record) record->clear();
            throw;
        }
    } catch (Error& e) {
        e.add_context(content_path_);
        throw;
    }
    // The next save through this store replaces what this one wrote; the
    // top-level copy is as this save left it.
    has_read_ = false;
    read_bytes_.reset();
    read_digest_.reset();
    top_level_ = top;

    delete_side_files(parent_path(content_path_));
    if (result.top_level_written) delete_side_files(root_folder_);
    for (const PutBack& file : put_back) {
        const std::string path = join_path(root_folder_, file.path);
        try {
            write_file_atomic(path, file.bytes);
        } catch (const std::exception& e) {
            log_.line(tr("   ⚠️ Không trả lại được tệp phụ ") + path + ": " + describe(e));
        }
    }
    if (fault::fails(fault::Point::RenameAway, original) || !rename_folder(original, temporary)) {
        record->clear();
        return result;
    }
    // The pause counts from the rename away: what the caller does when told
    // (dropping the document's tree) takes none of it from the folder.
    const auto away = std::chrono::steady_clock::now();
    if (pausing) pausing();
    std::this_thread::sleep_until(away + rename_pause());
    auto rename_back = [&] {
        return !fault::fails(fault::Point::RenameBack, temporary) && rename_folder(temporary, original);
    };
    if (rename_back()) {
        record->clear();
        result.renamed = true;
        return result;
    }
    // Something (an indexer, a virus scanner) holds the folder for a moment:
    // try again for a while before giving up.
    const auto deadline = std::chrono::steady_clock::now() + kRenameBackRetry;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kRenameBackStep);
        if (rename_back()) {
            record->clear();
            result.renamed = true;
            return result;
        }
    }
    // The record stays: the next start renames the folder back.
    result.stranded_folder = temporary;
    return result;
}

void DraftStore::set_rename_pause(std::chrono::milliseconds pause) { g_rename_pause_ms = pause.count(); }

std::chrono::milliseconds DraftStore::rename_pause() { return std::chrono::milliseconds(g_rename_pause_ms.load()); }

}  // namespace splicora
