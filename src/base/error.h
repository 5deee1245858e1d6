// The one error hierarchy of Splicora.
//
// An "unexpected error" (a file that is not JSON, a member missing from a
// document, a record lacking a member) is an exception derived from
// splicora::Error. Its what() is the single line that the log shows: it names
// the file where one is known and the place inside the document, for example
//   "D:\Projects\a\draft_content.json: tracks[2].segments[5]: member 'target_timerange' missing"
//
// The errors of the JSON text and of a document's shape are in json/error.h.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace splicora {

class Error : public std::exception {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

    // Puts a context in front of the description: "{context}: {description}".
    // Used where the file of a document becomes known; a context that is
    // already there is not added twice.
    void add_context(std::string_view context);

private:
    std::string message_;
};

// Reading or writing a file failed (cannot open, disk full, access denied).
class IoError : public Error {
public:
    using Error::Error;
};

// An option, a field or an argument that cannot be used as given.
class InvalidInput : public Error {
public:
    using Error::Error;
};

// A project that a button cannot do, for a reason the user has to act on:
// no audio to sync to, no subtitles to cut along, no numbered clips. The
// operation throws it before it changes anything, instead of reporting
// "nothing changed"; the project is then skipped. line() is the
// operation's own line as the log shows it ("Lỗi: Không tìm thấy âm thanh
// để làm chuẩn!"), reason() the same in the words of a skip, as the
// project's status and the batch's closing lines name it ("không có âm
// thanh để làm chuẩn").
class CannotDo : public Error {
public:
    CannotDo(std::string line, std::string reason) : Error(std::move(reason)), line_(std::move(line)) {}
    const std::string& line() const { return line_; }
    std::string reason() const { return what(); }

private:
    std::string line_;
};

// A one-line description of any exception, for log lines such as
// "Lỗi hệ thống khi cắt random: {error}". Line breaks become blanks.
std::string describe(const std::exception& e);
std::string describe_current_exception();

}  // namespace splicora
