#include "store/rename_journal.h"
#include "base/texts.h"

#include "base/log.h"
#include "store/projects.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace splicora::rename_journal {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "rename_journal";
constexpr const char* kRecordSuffix = ".json";
constexpr const char* kPartSuffix = ".part";  // a record being written
constexpr std::size_t kMaxRecordSize = 64 * 1024;

std::string system_message(int code) { return std::system_category().message(code); }

// A record file held open with an exclusive lock. The lock is released when
// the file is closed or the process ends, however it ends.
class LockedFile {
public:
    LockedFile() = default;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    ~LockedFile() { close(); }

#ifdef _WIN32
    // Creates a new file and locks it; false with `error` set on failure.
    bool create(const std::string& path, std::string& error) {
        h_ = CreateFileW(wide_from_utf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h_ == INVALID_HANDLE_VALUE) {
            error = system_message(static_cast<int>(GetLastError()));
            return false;
        }
        if (!lock()) {
            error = system_message(static_cast<int>(GetLastError()));
            close();
            return false;
        }
        return true;
    }
    // Opens an existing file and locks it; false when it is gone or locked.
    bool open_unlocked(const std::string& path) {
        h_ = CreateFileW(wide_from_utf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h_ == INVALID_HANDLE_VALUE) return false;
        if (!lock()) {
            close();
            return false;
        }
        return true;
    }
    bool write_all(std::string_view bytes) {
        while (!bytes.empty()) {
            DWORD written = 0;
            if (!WriteFile(h_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return false;
            bytes.remove_prefix(written);
        }
        return FlushFileBuffers(h_) != 0;
    }
    std::optional<std::string> read_all() {
        std::string bytes;
        char buffer[4096];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(h_, buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
            if (got == 0) return bytes;
            bytes.append(buffer, got);
            if (bytes.size() > kMaxRecordSize) return std::nullopt;
        }
    }
    void close() {
        if (h_ == INVALID_HANDLE_VALUE) return;
        OVERLAPPED at{};
        UnlockFileEx(h_, 0, MAXDWORD, MAXDWORD, &at);
        CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    bool lock() {
        OVERLAPPED at{};
        return LockFileEx(h_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at) != 0;
    }
    HANDLE h_ = INVALID_HANDLE_VALUE;
#else
    bool create(const std::string& path, std::string& error) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            error = system_message(errno);
            close();
            return false;
        }
        return true;
    }
    bool open_unlocked(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) return false;
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            close();
            return false;
        }
        return true;
    }
    bool write_all(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return ::fsync(fd_) == 0;
    }
    std::optional<std::string> read_all() {
        std::string bytes;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) continue;
                return std::nullopt;
            }
            if (got == 0) return bytes;
            bytes.append(buffer, static_cast<std::size_t>(got));
            if (bytes.size() > kMaxRecordSize) return std::nullopt;
        }
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
        fd_ = -1;
    }

private:
    int fd_ = -1;
#endif
};

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The two folders a record names, when it is one of ours: the temporary
// name must be the original name with the suffix, side by side.
struct Pair {
    std::string original;
    std::string temporary;
    std::vector<std::string> documents;  // inside `original`: the document, and a second copy when written
};

std::optional<Pair> read_pair(const std::string& bytes) {
    try {
        const json::Value record = json::parse(bytes);
        if (!record.is_object()) return std::nullopt;
        const json::Value* original = record.find("original");
        const json::Value* temporary = record.find("temporary");
        if (!original || !temporary || !original->is_string() || !temporary->is_string()) return std::nullopt;
        Pair pair{original->str(), temporary->str(), {}};
        if (pair.original.empty() || pair.temporary != pair.original + kSyncFolderSuffix) return std::nullopt;
        if (file_name(pair.original).empty()) return std::nullopt;
        for (const char* member : {"document", "mirror"}) {
            const json::Value* document = record.find(member);
            if (!document || !document->is_string()) continue;
            // Only a document inside the project folder, by a name without "..".
            const std::string path = document->str();
            const fs::path relative = path_from_utf8(path).lexically_relative(path_from_utf8(pair.original));
            const std::string rel = utf8_from_path(relative);
            if (!relative.empty() && !relative.is_absolute() && rel.find("..") == std::string::npos) {
                pair.documents.push_back(path);
            }
        }
        return pair;
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Deletes "<document><kTemporaryMark>..." beside each document: what a
// save cut short was writing. The documents themselves are whole, old or new.
void delete_partial_copies(const Pair& pair) {
    for (const std::string& document : pair.documents) {
        std::string folder = parent_path(document);
        if (!path_exists(pair.original) && path_exists(pair.temporary)) {
            folder = pair.temporary + folder.substr(pair.original.size());
        }
        const std::string prefix = file_name(document) + kTemporaryMark;
        std::vector<std::string> partial;
        std::error_code ec;
        for (fs::directory_iterator it(path_from_utf8(folder), ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            const std::string name = utf8_from_path(it->path().filename());
            std::error_code type_ec;
            if (name.rfind(prefix, 0) == 0 && it->is_regular_file(type_ec)) partial.push_back(join_path(folder, name));
        }
        for (const std::string& path : partial) remove_file_quietly(path);
    }
}

// Runs one record found on disk; false when it must stay for a later start.
bool recover_one(const Pair& pair, const Log& log, Recovery& recovery) {
    const bool away = path_exists(pair.temporary);
    if (!away) return true;  // the folder has its own name again, or is gone
    const std::string name = file_name(pair.original);
    if (path_exists(pair.original)) {
        ++recovery.left;
        log(fill(tr("⚠️ Thư mục dự án vẫn nằm ở \"{temporary}\" vì đã có một thư mục tên \"{name}\": hãy tự kiểm tra "
                 "rồi đổi tên."),
                 {{"temporary", pair.temporary}, {"name", name}}));
        return false;
    }
    if (!rename_folder(pair.temporary, pair.original)) {
        ++recovery.left;
        log(tr("⚠️ Chưa đổi lại được tên thư mục \"") + pair.temporary + tr("\" thành \"") + name +
            tr("\" (có chương trình đang dùng thư mục?); sẽ thử lại ở lần mở sau."));
        return false;
    }
    ++recovery.renamed;
    log(tr("♻️ Đã đổi tên thư mục dự án \"") + pair.temporary + tr("\" trở lại \"") + name +
        tr("\" (lần lưu trước bị gián đoạn)."));
    return true;
}

}  // namespace

std::string journal_dir() { return data_folder::data_file(kFolderName); }

struct Record::Handle {
    LockedFile file;
};

Record::Record(const std::string& original, const std::string& temporary, const std::string& document,
               const std::string& mirror) {
    const std::string dir = journal_dir();
    std::error_code ec;
    fs::create_directories(path_from_utf8(dir), ec);
    const std::string base = join_path(dir, unique_name());
    const std::string part = base + kPartSuffix;
    path_ = base + kRecordSuffix;

    json::Value record = json::Value::object();
    record.set("original", original);
    record.set("temporary", temporary);
    record.set("document", document);
    if (!mirror.empty()) record.set("mirror", mirror);
    record.set("pid", static_cast<std::int64_t>(
#ifdef _WIN32
                          GetCurrentProcessId()
#else
                          ::getpid()
#endif
                              ));
    const std::string bytes = json::to_text(record);

    auto handle = std::make_unique<Handle>();
    std::string error;
    if (!handle->file.create(part, error)) {
        throw IoError("cannot write the save journal " + part + ": " + error + "; the document was left unchanged");
    }
    // Written under its part name and then renamed, so a record under its
    // final name is always whole; the lock goes along with the file.
    const bool written = handle->file.write_all(bytes);
    std::error_code rename_ec;
    if (written) fs::rename(path_from_utf8(part), path_from_utf8(path_), rename_ec);
    if (!written || rename_ec) {
        handle->file.close();
        remove_file_quietly(part);
        throw IoError("cannot write the save journal " + path_ + ": " +
                      (written ? rename_ec.message() : std::string("write failed")) +
                      "; the document was left unchanged");
    }
    handle_ = handle.release();
}

Record::~Record() {
    if (handle_) handle_->file.close();
    delete handle_;
}

void Record::clear() noexcept {
    if (!handle_) return;
#ifdef _WIN32
    handle_->file.close();
    remove_file_quietly(path_);
#else
    remove_file_quietly(path_);  // still locked while it goes
    handle_->file.close();
#endif
    delete handle_;
    handle_ = nullptr;
}

Recovery recover(const Log& log) {
    Recovery recovery;
    const std::string dir = journal_dir();
    if (!is_directory(dir)) return recovery;

    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path_from_utf8(dir), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_regular_file(type_ec)) names.push_back(utf8_from_path(it->path().filename()));
    }
    std::sort(names.begin(), names.end());  // oldest first: the names begin with the time

    for (const std::string& name : names) {
        const std::string path = join_path(dir, name);
        LockedFile file;
        if (!file.open_unlocked(path)) continue;  // a save of a running Splicora holds it
        if (ends_with(name, kPartSuffix)) {
            // Left by a crash while it was written: the rename had not begun.
            file.close();
            remove_file_quietly(path);
            continue;
        }
        if (!ends_with(name, kRecordSuffix)) continue;
        const std::optional<std::string> bytes = file.read_all();
        const std::optional<Pair> pair = bytes ? read_pair(*bytes) : std::nullopt;
        if (!pair) {
            log.diagnostic("[ERROR] rename journal record left alone (unreadable, or not a folder and its \"_sync\" name): " + path);
            continue;
        }
        const bool done = recover_one(*pair, log, recovery);
        delete_partial_copies(*pair);
        file.close();
        if (done) remove_file_quietly(path);
    }
    return recovery;
}

}  // namespace splicora::rename_journal
