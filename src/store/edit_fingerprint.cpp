#include "store/edit_fingerprint.h"

#include "json/writer.h"
#include "store/backups.h"

#include <algorithm>
#include <vector>

namespace splicora {
namespace {

// `value` with every object's members in name order and every number as
// a number: the same for any layout of the same content.
void canonical(const json::Value& value, std::string& out) {
    if (value.is_object()) {
        std::vector<const json::Member*> members;
        for (const json::Member& m : value.members()) members.push_back(&m);
        std::sort(members.begin(), members.end(),
                  [](const json::Member* a, const json::Member* b) { return a->key.str() < b->key.str(); });
        out += '{';
        for (const json::Member* m : members) {
            out += json::to_text(m->key);
            out += ':';
            canonical(m->value, out);
            out += ',';
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (const json::Value& item : value.items()) {
            canonical(item, out);
            out += ',';
        }
        out += ']';
    } else if (value.is_real()) {
        // 2.0 and 2 are one number.
        const double d = value.as_real();
        if (d == static_cast<double>(static_cast<std::int64_t>(d)) && d > -9e15 && d < 9e15) {
            out += std::to_string(static_cast<std::int64_t>(d));
        } else {
            out += json::format_real(d);
        }
    } else {
        out += json::to_text(value);
    }
}

// What the batches change in a clip.
constexpr std::string_view kSegmentMembers[] = {"id",     "material_id",      "extra_material_refs", "source_timerange",
                                                "target_timerange", "speed", "volume", "common_keyframes"};

}  // namespace

std::string edit_fingerprint(const json::Value& document) {
    std::string text;
    const json::Value* tracks = document.is_object() ? document.find("tracks") : nullptr;
    if (tracks && tracks->is_array()) {
        for (const json::Value& track : tracks->items()) {
            text += "track";
            if (!track.is_object()) {
                text += '\n';
                continue;
            }
            for (const char* member : {"id", "type"}) {
                if (const json::Value* v = track.find(member)) canonical(*v, text += ' ');
            }
            text += '\n';
            const json::Value* segments = track.find("segments");
            if (!segments || !segments->is_array()) continue;
            for (const json::Value& segment : segments->items()) {
                text += "  ";
                if (segment.is_object()) {
                    for (const std::string_view member : kSegmentMembers) {
                        text += member;
                        text += '=';
                        if (const json::Value* v = segment.find(member)) canonical(*v, text);
                        text += ' ';
                    }
                }
                text += '\n';
            }
        }
    }
    return backups::digest(text);
}

}  // namespace splicora
