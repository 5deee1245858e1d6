#include "store/edit_fingerprint.h"

#include "json/writer.h"
#include "store/digest.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace splicora {
namespace {

// The canonical text of an edit, handed to the digest in pieces.
class Canonical {
public:
    // `value` with every object's members in name order and every number as
    // a number: the same for any layout of the same content.
    void add(const json::Value& value) {
        if (value.is_object()) {
            // Most objects here are small (time ranges, keyframes): sorted on the stack.
            const auto all = value.members();
            constexpr std::size_t kSmall = 16;
            const json::Member* small[kSmall];
            std::vector<const json::Member*> large;
            const json::Member** members = small;
            if (all.size() > kSmall) {
                large.resize(all.size());
                members = large.data();
            }
            for (std::size_t i = 0; i < all.size(); ++i) members[i] = &all[i];
            std::sort(members, members + all.size(), [](const json::Member* a, const json::Member* b) {
                return a->key.as_string() < b->key.as_string();
            });
            out_ += '{';
            for (std::size_t i = 0; i < all.size(); ++i) {
                const json::Member* m = members[i];
                text(m->key.as_string());
                out_ += ':';
                add(m->value);
                out_ += ',';
            }
            out_ += '}';
        } else if (value.is_array()) {
            out_ += '[';
            for (const json::Value& item : value.items()) {
                add(item);
                out_ += ',';
            }
            out_ += ']';
        } else if (value.is_string()) {
            text(value.as_string());
        } else if (value.is_int()) {
            integer(value.as_int());
        } else if (value.is_real()) {
            // 2.0 and 2 are one number.
            const double d = value.as_real();
            if (d == static_cast<double>(static_cast<std::int64_t>(d)) && d > -9e15 && d < 9e15) {
                integer(static_cast<std::int64_t>(d));
            } else {
                out_ += json::format_real(d);
            }
        } else {
            out_ += json::to_text(value);  // null, true, false, a big integer as written
        }
        flush_if_full();
    }
    // A text in quotes; a quote or backslash in it escaped, so that no two
    // texts read alike.
    void text(std::string_view t) {
        out_ += '"';
        for (const char c : t) {
            if (c == '"' || c == '\\') out_ += '\\';
            out_ += c;
        }
        out_ += '"';
    }
    void raw(std::string_view t) { out_ += t; }
    std::string result() {
        digest_.add(out_);
        out_.clear();
        return digest_.result();
    }

private:
    void integer(std::int64_t n) {
        char buf[24];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
    }
    void flush_if_full() {
        if (out_.size() < (1u << 16)) return;
        digest_.add(out_);
        out_.clear();
    }
    backups::Digester digest_;
    std::string out_;
};

constexpr std::string_view kSegmentMembers[] = {"id",     "material_id",      "extra_material_refs", "source_timerange",
                                                "target_timerange", "speed", "volume", "common_keyframes"};

}  // namespace

std::string edit_fingerprint(const json::Value& document) {
    Canonical c;
    const json::Value* tracks = document.is_object() ? document.find("tracks") : nullptr;
    if (tracks && tracks->is_array()) {
        // Own loop: store is not built on document, so it cannot take the timeline walk.
        for (const json::Value& track : tracks->items()) {
            c.raw("track");
            if (!track.is_object()) {
                c.raw("\n");
                continue;
            }
            for (const char* member : {"id", "type"}) {
                if (const json::Value* v = track.find(member)) {
                    c.raw(" ");
                    c.add(*v);
                }
            }
            c.raw("\n");
            const json::Value* segments = track.find("segments");
            if (!segments || !segments->is_array()) continue;
            for (const json::Value& segment : segments->items()) {
                c.raw("  ");
                if (segment.is_object()) {
                    for (const std::string_view member : kSegmentMembers) {
                        c.raw(member);
                        c.raw("=");
                        if (const json::Value* v = segment.find(member)) c.add(*v);
                        c.raw(" ");
                    }
                }
                c.raw("\n");
            }
        }
    }
    return c.result();
}

}  // namespace splicora
