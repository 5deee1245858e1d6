/*
 * Turns a parsed project document into a TimelineModel for the timeline view, reporting malformed
 * parts as problem lines rather than failing. build_timeline_model checks the top-level members,
 * then a Builder walks each track and its segments, resolving each material_id and extra reference
 * through one MaterialIndex per material list and reading the found entry back from the materials
 * object. A DocumentError thrown while reading a part is caught at the part, segment or track
 * level and becomes a counted problem, leaving just that piece out. After a track is read, its
 * segments get a start order and running ends that segment_at searches. The rest formats times,
 * ruler ticks and track colours for drawing.
 */
#include "core/timeline_model.h"

#include "core/material_index.h"
#include "core/timeline.h"
#include "json/error.h"
#include "json/place.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace splicora {
namespace {

using json::Value;

// Document times are whole microseconds, so one second is 1000000; ruler_step and ruler_label
// build their steps on it.
constexpr std::int64_t kSecond = 1000000;

// A text member, or nothing when absent or not text.
std::string_view text_member(const Value& object, std::string_view name) {
    // Absent, non-text and empty members all give an empty view, so callers cannot tell them
    // apart.
    const Value* v = object.find(name);
    return v && v->is_string() ? v->as_string() : std::string_view();
}

// The first of the members that holds a non-empty text.
std::string first_text(const Value& entry, std::initializer_list<std::string_view> names) {
    // The order of names is the priority: with {"material_name", "name"}, an empty material_name
    // and a name of "clip" give "clip".
    for (std::string_view name : names) {
        const std::string_view text = text_member(entry, name);
        if (!text.empty()) return std::string(text);
    }
    return {};
}

// A whole number of µs where one is expected; reals are cut, other kinds 0.
std::int64_t lenient_time(const Value& object, std::string_view name) {
    const Value* v = object.find(name);
    if (!v) return 0;
    if (v->is_int()) return v->as_int();
    if (v->is_real()) {
        const double d = v->as_real();
        // Casting a real outside the int64 range is undefined, so such values, and NaN, which
        // fails both tests, give 0; 1500000.7 becomes 1500000.
        return d > -9.2e18 && d < 9.2e18 ? static_cast<std::int64_t>(d) : 0;
    }
    return 0;
}

// Writes the code point as one to four UTF-8 bytes; e.g. 0xE9 gives 0xC3 0xA9. Its only caller
// passes at most 0x10FFFF.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly four hex digits from `at`; fewer left, or any non-digit, gives nothing. "00e9" gives
// 233.
std::optional<std::uint32_t> hex4(std::string_view s, std::size_t at) {
    if (at + 4 > s.size()) return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int h = hex_value(s[i]);
        if (h < 0) return std::nullopt;
        v = v * 16 + static_cast<std::uint32_t>(h);
    }
    return v;
}

// The JSON string that starts after the quote at `at`, decoded; stops at
// the closing quote or the end.
std::string decode_json_string(std::string_view s, std::size_t at) {
    std::string out;
    for (std::size_t i = at; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') break;
        // A backslash with nothing after it is kept as a plain character.
        if (c != '\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const char e = s[++i];
        switch (e) {
            // Control escapes become a blank or vanish, so a decoded name stays on one line.
            case 'n': case 'r': case 't': out += ' '; break;
            case 'b': case 'f': break;
            case 'u': {
                std::optional<std::uint32_t> cp = hex4(s, i + 1);
                if (!cp) break;
                // i now sits on the last of the four digits, so the loop's ++i continues after the
                // escape.
                i += 4;
                if (*cp >= 0xD800 && *cp < 0xDC00 && i + 2 < s.size() && s[i + 1] == '\\' && s[i + 2] == 'u') {
                    const std::optional<std::uint32_t> low = hex4(s, i + 3);
                    if (low && *low >= 0xDC00 && *low < 0xE000) {
                        *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                        i += 6;
                    }
                }
                if (*cp >= 0xD800 && *cp < 0xE000) *cp = 0xFFFD;  // a lone half of a pair
                append_utf8(out, *cp);
                break;
            }
            default: out += e; break;  // \" \\ \/
        }
    }
    return out;
}

// What a text material shows. CapCut keeps it in `content`: a JSON text
// {"text": "...", "styles": [...]} in newer documents, a markup
// "<font ...><size=5.0>...</size></font>" in older ones.
std::string text_of_content(std::string_view content) {
    std::size_t first = content.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    if (content[first] == '{') {
        // The top-level "text" member; style objects hold no member of that name.
        for (std::size_t at = content.find("\"text\""); at != std::string_view::npos;
             at = content.find("\"text\"", at + 1)) {
            // An occurrence of "text" not followed by a colon and an opening quote is skipped and
            // the search goes on; the first that is followed by both wins.
            std::size_t i = content.find_first_not_of(" \t\r\n", at + 6);
            if (i == std::string_view::npos || content[i] != ':') continue;
            i = content.find_first_not_of(" \t\r\n", i + 1);
            if (i == std::string_view::npos || content[i] != '"') continue;
            return decode_json_string(content, i + 1);
        }
        return {};
    }
    if (content[first] == '<') {
        // Everything between < and > is dropped: "<font a><size=5.0>Hi</size></font>" gives "Hi".
        std::string out;
        bool in_tag = false;
        for (const char c : content) {
            if (c == '<') in_tag = true;
            else if (c == '>') in_tag = false;
            else if (!in_tag) out += c;
        }
        return out;
    }
    return std::string(content);
}

// Line breaks and tabs of a name become blanks: one name, one line.
std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return text;
}

AnimationKind animation_kind(std::string_view type) {
    if (type == "in") return AnimationKind::In;
    if (type == "out") return AnimationKind::Out;
    // Both "group" and "combo" count as a combined animation; any other type, empty included, is
    // Other.
    if (type == "group" || type == "combo") return AnimationKind::Combo;
    return AnimationKind::Other;
}

// Builds the model one track at a time. Its MaterialIndexes are built once in the constructor and
// shared by every segment; they give positions that are read back from the referenced materials
// object, which must outlive the Builder.
class Builder {
public:
    Builder(TimelineModel& model, const Value& materials)
        : model_(model),
          videos_(materials, "videos"),
          audios_(materials, "audios"),
          texts_(materials, "texts"),
          text_templates_(materials, "text_templates"),
          video_effects_(materials, "video_effects"),
          filters_(materials, "effects"),
          stickers_(materials, "stickers"),
          transitions_(materials, "transitions"),
          animations_(materials, "material_animations"),
          materials_(materials) {}

    // problem_count counts every problem and left_out those where something is not drawn, but
    // lines are kept only up to kMaxProblemLines, so problem_count can exceed problems.size().
    void problem(std::string line, bool left_out) {
        ++model_.problem_count;
        if (left_out) ++model_.left_out;
        if (model_.problems.size() < TimelineModel::kMaxProblemLines) model_.problems.push_back(one_line(std::move(line)));
    }

    // Runs part(); a DocumentError becomes a problem line saying what is
    // not shown.
    void attempt(const char* not_shown, const std::function<void()>& part) {
        // Only DocumentError is caught, and it counts as a problem that leaves nothing out, as the
        // segment is still drawn; other exceptions pass out of build_timeline_model.
        try {
            part();
        } catch (const json::DocumentError& e) {
            problem(std::string(e.what()) + "; " + not_shown + " not shown", false);
        }
    }

    void track(const Value& track, std::size_t index) {
        // at_track is the position json::Place::current() reports in this track's problem lines.
        json::Place at_track("tracks", index);
        if (!track.is_object()) {
            problem(json::Place::current() + ": is " + json::kind_name(track.kind()) + ", expected an object; not drawn",
                    true);
            return;
        }
        TimelineTrack t;
        t.index = index;
        t.type = std::string(text_member(track, "type"));
        t.name = one_line(std::string(text_member(track, "name")));
        // A missing flag gives 0, a real is cut to a whole number, and any other kind leaves
        // TimelineTrack's default.
        if (const Value* flag = track.find("flag"); !flag) {
            t.flag = 0;
        } else if (flag->is_int()) {
            t.flag = flag->as_int();
        } else if (flag->is_real()) {
            t.flag = static_cast<std::int64_t>(flag->as_real());
        }
        t.main = timeline::is_main(track);

        const Value* segments = track.find("segments");
        // A missing segments member just means an empty track; only a wrong kind is a problem,
        // counted as left out.
        if (segments && !segments->is_array()) {
            problem(json::Place::current() + ": member 'segments' is " + json::kind_name(segments->kind()) +
                        ", expected an array; its segments are not drawn",
                    true);
            segments = nullptr;
        }
        if (segments) {
            t.segments.reserve(segments->size());
            for (std::size_t j = 0; j < segments->size(); ++j) {
                json::Place at_segment("segments", j);
                // A malformed segment is dropped on its own; the others still go in and keep their
                // document index, so indexes can have gaps.
                try {
                    t.segments.push_back(segment((*segments)[j], j));
                } catch (const json::DocumentError& e) {
                    problem(std::string(e.what()) + "; not drawn", true);
                }
            }
        }
        // order() runs after every segment is in, since by_start and end_so_far hold positions
        // into t.segments.
        order(t);
        model_.end = std::max(model_.end, t.end);
        model_.tracks.push_back(std::move(t));
    }

private:
    // Throws for what makes the segment undrawable (wrong kind, bad or negative time range, an end
    // past int64); each later part is tried on its own through attempt, so a bad material or
    // keyframe list costs only that part.
    TimelineSegment segment(const Value& seg, std::size_t index) {
        if (!seg.is_object()) {
            throw json::DocumentError(std::string("is ") + json::kind_name(seg.kind()) + ", expected an object");
        }
        TimelineSegment s;
        s.index = index;
        const Value* range = seg.find("target_timerange");
        const Value* start = range && range->is_object() ? range->find("start") : nullptr;
        const Value* duration = range && range->is_object() ? range->find("duration") : nullptr;
        if (!start || !start->is_int() || !duration || !duration->is_int()) {
            (void)seg.int_at("target_timerange", "start");  // throws, naming what is wrong
            (void)seg.int_at("target_timerange", "duration");
        }
        // Reached only with both members whole numbers, since the int_at calls above throw
        // otherwise.
        s.start = start->as_int();
        s.duration = duration->as_int();
        if (s.start < 0 || s.duration < 0) throw json::DocumentError("target_timerange holds a negative time");
        (void)timeline::add_time(s.start, s.duration);  // an end beyond the 64-bit range is refused here

        attempt("its material", [&] { material(seg, s); });
        attempt("its speed", [&] {
            const double speed = seg.number_or("speed", 1.0);
            // A speed of 0 or below keeps the segment's default.
            if (speed > 0) s.speed = speed;
        });
        // Only a volume of exactly 0 counts as muted; 0.001 does not.
        attempt("its volume", [&] { s.muted = seg.number_or("volume", 1.0) == 0.0; });
        attempt("its keyframes", [&] { keyframes(seg, s); });
        attempt("its transition, animations and effects", [&] { attached(seg, s); });
        return s;
    }

    void material(const Value& seg, TimelineSegment& s) {
        const Value* id_value = seg.find("material_id");
        // No material_id, or an empty one, leaves the segment without a material and is no
        // problem.
        if (!id_value || (id_value->is_string() && id_value->as_string().empty())) return;
        if (!id_value->is_string()) {
            throw json::DocumentError(std::string("member 'material_id' is ") + json::kind_name(id_value->kind()) +
                                      ", expected text");
        }
        const std::string_view id = id_value->as_string();
        struct Kind {
            const MaterialIndex& index;
            const char* list;
            MaterialKind kind;
        };
        // The lists are searched in this order and the first holding the id wins, so an id in both
        // videos and texts is a video; text templates are shown as text.
        const std::array<Kind, 7> kinds{{{videos_, "videos", MaterialKind::Video},
                                         {audios_, "audios", MaterialKind::Audio},
                                         {texts_, "texts", MaterialKind::Text},
                                         {video_effects_, "video_effects", MaterialKind::Effect},
                                         {filters_, "effects", MaterialKind::Filter},
                                         {stickers_, "stickers", MaterialKind::Sticker},
                                         {text_templates_, "text_templates", MaterialKind::Text}}};
        for (const Kind& k : kinds) {
            const std::optional<std::size_t> at = k.index.find(id);
            if (!at) continue;
            const Value& entry = materials_.at(k.list)[*at];
            s.kind = k.kind;
            switch (k.kind) {
                case MaterialKind::Video:
                    // A video entry of type "photo" is drawn as a photo; video names prefer
                    // material_name, while audio and the rest prefer name.
                    if (text_member(entry, "type") == "photo") s.kind = MaterialKind::Photo;
                    s.name = first_text(entry, {"material_name", "name"});
                    break;
                case MaterialKind::Audio: s.name = first_text(entry, {"name", "material_name"}); break;
                case MaterialKind::Text:
                    // Text shows its decoded content and falls back to the name only when that
                    // comes out empty.
                    s.name = text_of_content(text_member(entry, "content"));
                    if (s.name.empty()) s.name = first_text(entry, {"name"});
                    break;
                default: s.name = first_text(entry, {"name", "material_name"}); break;
            }
            s.name = one_line(std::move(s.name));
            return;
        }
        // An id in none of the lists is a problem, but the segment is still drawn.
        s.kind = MaterialKind::Unknown;
        problem(json::Place::current() + ": material '" + std::string(id) + "' is in no material list; drawn without a name",
                false);
    }

    void keyframes(const Value& seg, TimelineSegment& s) {
        const Value* groups = seg.find("common_keyframes");
        // A missing or null common_keyframes means no keyframes.
        if (!groups || groups->is_null()) return;
        if (!groups->is_array()) seg.array_at("common_keyframes");  // throws, naming the member
        std::vector<std::int64_t> offsets;
        for (std::size_t g = 0; g < groups->size(); ++g) {
            json::Place at_group("common_keyframes", g);
            const Value& group = (*groups)[g];
            if (!group.is_object()) {
                throw json::DocumentError(std::string("is ") + json::kind_name(group.kind()) + ", expected an object");
            }
            // array_at and int_at throw on a missing or wrongly typed member, and attempt then
            // leaves the segment with no keyframes, as nothing is stored in s until the end.
            const Value& points = group.array_at("keyframe_list");
            for (std::size_t k = 0; k < points.size(); ++k) {
                json::Place at_point("keyframe_list", k);
                const Value& point = points[k];
                if (!point.is_object()) {
                    throw json::DocumentError(std::string("is ") + json::kind_name(point.kind()) +
                                              ", expected an object");
                }
                offsets.push_back(point.int_at("time_offset"));
            }
        }
        // keyframe_points counts every point, while keyframes keeps distinct sorted offsets:
        // groups with offsets {500000, 0} and {500000} give 3 points and keyframes {0, 500000}.
        s.keyframe_points = offsets.size();
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        s.keyframes = std::move(offsets);
    }

    void attached(const Value& seg, TimelineSegment& s) {
        const Value* refs = seg.find("extra_material_refs");
        if (!refs || refs->is_null()) return;
        if (!refs->is_array()) seg.array_at("extra_material_refs");  // throws, naming the member
        bool animation_found = false;
        // Each text ref is tried in turn as the first transition, then the first animation entry,
        // then a video effect, and effects collect every match; a ref that is a transition after
        // one is found can still match as an animation or effect.
        for (const Value& ref : refs->items()) {
            if (!ref.is_string()) continue;
            const std::string_view id = ref.as_string();
            if (!s.transition) {
                if (const auto at = transitions_.find(id)) {
                    const Value& entry = materials_.at("transitions")[*at];
                    // A transition duration that is a real is cut to whole microseconds; any other
                    // kind gives 0.
                    s.transition = SegmentTransition{one_line(first_text(entry, {"name"})), lenient_time(entry, "duration")};
                    continue;
                }
            }
            if (!animation_found) {
                if (const auto at = animations_.find(id)) {
                    animation_found = true;
                    animations(*at, s);
                    continue;
                }
            }
            if (const auto at = video_effects_.find(id)) {
                s.effects.push_back(one_line(first_text(materials_.at("video_effects")[*at], {"name"})));
            }
        }
    }

    void animations(std::size_t position, TimelineSegment& s) {
        const Value& entry = materials_.at("material_animations")[position];
        const Value* list = entry.find("animations");
        // An animation entry without an animations array adds nothing; non-object items are
        // skipped.
        if (!list || !list->is_array()) return;
        for (const Value& a : list->items()) {
            if (!a.is_object()) continue;
            s.animations.push_back(SegmentAnimation{animation_kind(text_member(a, "type")), lenient_time(a, "start"),
                                                    lenient_time(a, "duration"),
                                                    one_line(std::string(text_member(a, "name")))});
        }
    }

    // by_start lists segment positions by start; the stable sort keeps document order for equal
    // starts and is skipped when already ordered. end_so_far[i] is the latest end among the first
    // i+1 of them: segments [0, 10) and [2, 5) give {10, 10}, which lets segment_at stop its walk
    // back early. An empty track ends at 0.
    static void order(TimelineTrack& t) {
        const std::size_t n = t.segments.size();
        t.by_start.resize(n);
        for (std::size_t i = 0; i < n; ++i) t.by_start[i] = static_cast<std::uint32_t>(i);
        const auto earlier = [&](std::uint32_t a, std::uint32_t b) { return t.segments[a].start < t.segments[b].start; };
        if (!std::is_sorted(t.by_start.begin(), t.by_start.end(), earlier)) {
            std::stable_sort(t.by_start.begin(), t.by_start.end(), earlier);
        }
        t.end_so_far.resize(n);
        std::int64_t latest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            latest = std::max(latest, t.segments[t.by_start[i]].end());
            t.end_so_far[i] = latest;
        }
        t.end = latest;
    }

    TimelineModel& model_;
    MaterialIndex videos_, audios_, texts_, text_templates_, video_effects_, filters_, stickers_, transitions_,
        animations_;
    const Value& materials_;
};

}  // namespace

// The return after the switch covers values outside the enumerators.
const char* material_kind_name(MaterialKind kind) {
    switch (kind) {
        case MaterialKind::None: return "none";
        case MaterialKind::Video: return "video";
        case MaterialKind::Photo: return "photo";
        case MaterialKind::Audio: return "audio";
        case MaterialKind::Text: return "text";
        case MaterialKind::Effect: return "effect";
        case MaterialKind::Filter: return "filter";
        case MaterialKind::Sticker: return "sticker";
        case MaterialKind::Unknown: return "unknown";
    }
    return "unknown";
}

// k starts at the count of segments starting at or before time and walks back to earlier starts,
// so the latest-starting segment that covers time wins; an end equal to time does not cover it.
// For A [0, 10) and B [2, 5) at 7: B ends at 5, so A is returned.
const TimelineSegment* TimelineTrack::segment_at(std::int64_t time) const {
    // The first position whose segment starts after `time`.
    auto it = std::upper_bound(by_start.begin(), by_start.end(), time,
                               [&](std::int64_t t, std::uint32_t i) { return t < segments[i].start; });
    for (auto k = static_cast<std::size_t>(it - by_start.begin()); k > 0; --k) {
        if (end_so_far[k - 1] <= time) break;  // nothing earlier reaches `time`
        const TimelineSegment& s = segments[by_start[k - 1]];
        if (s.end() > time) return &s;
    }
    return nullptr;
}

TrackSummary summarise(const TimelineTrack& track) {
    TrackSummary sum;
    sum.segments = track.segments.size();
    for (const TimelineSegment& s : track.segments) {
        sum.length += s.duration;
        sum.muted += s.muted ? 1 : 0;
        sum.keyframes += s.keyframe_points;
        sum.transitions += s.transition ? 1 : 0;
        // Effects count both attached effect refs and a segment whose own material is an effect;
        // keyframes above adds raw points, duplicates included.
        sum.effects += s.effects.size() + (s.kind == MaterialKind::Effect ? 1 : 0);
        sum.animations += s.animations.size();
    }
    return sum;
}

std::size_t TimelineModel::segment_count() const {
    std::size_t n = 0;
    for (const TimelineTrack& t : tracks) n += t.segments.size();
    return n;
}

TimelineModel build_timeline_model(const json::Value& document) {
    TimelineModel model;
    // The Builder keeps a reference to its materials, so the empty object used when there are none
    // is static.
    static const Value kNoMaterials = Value::object();
    // A non-object document gives one left-out problem and an empty model.
    if (!document.is_object()) {
        Builder(model, kNoMaterials)
            .problem(std::string("the document is ") + json::kind_name(document.kind()) +
                         ", expected an object; nothing drawn",
                     true);
        return model;
    }
    const Value* materials = document.find("materials");
    // The materials problem is held until the Builder exists, since problem() is its member; the
    // tracks are still drawn, with unnamed segments.
    std::vector<std::string> early;
    if (materials && !materials->is_object()) {
        early.push_back(std::string("member 'materials' is ") + json::kind_name(materials->kind()) +
                        ", expected an object; segments are drawn without names");
        materials = nullptr;
    }
    Builder builder(model, materials ? *materials : kNoMaterials);
    for (std::string& line : early) builder.problem(std::move(line), false);

    if (const Value* duration = document.find("duration")) {
        // A negative or non-whole duration is a problem and leaves model.duration at its default.
        if (duration->is_int() && duration->as_int() >= 0) {
            model.duration = duration->as_int();
        } else {
            builder.problem(std::string("member 'duration' is ") + json::kind_name(duration->kind()) +
                                (duration->is_int() ? " below 0" : "") + ", expected a whole number; the segments' end is used",
                            false);
        }
    }
    // A missing tracks member gives an empty model with no problem; a wrong kind stops with a
    // left-out problem.
    const Value* tracks = document.find("tracks");
    if (tracks && !tracks->is_array()) {
        builder.problem(std::string("member 'tracks' is ") + json::kind_name(tracks->kind()) +
                            ", expected an array; nothing drawn",
                        true);
        return model;
    }
    if (tracks) {
        model.tracks.reserve(tracks->size());
        for (std::size_t i = 0; i < tracks->size(); ++i) builder.track((*tracks)[i], i);
    }
    return model;
}

// ---- times ----

std::string format_time(std::int64_t micros, bool millis) {
    std::string out;
    if (micros < 0) {
        out += '-';
        // Negating INT64_MIN overflows, so it is shown as INT64_MAX.
        micros = micros == INT64_MIN ? INT64_MAX : -micros;
    }
    // Times are cut to milliseconds, not rounded. 3723456789 µs gives 1 h, 2 min, 3 s, 456 ms,
    // shown as "1:02:03.456"; without hours the minutes are unpadded, so 65000000 gives "1:05".
    const std::int64_t total_ms = micros / 1000;
    const std::int64_t ms = total_ms % 1000;
    const std::int64_t total_s = total_ms / 1000;
    const std::int64_t s = total_s % 60;
    const std::int64_t total_m = total_s / 60;
    const std::int64_t m = total_m % 60;
    const std::int64_t h = total_m / 60;
    char buf[64];
    if (h > 0) {
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                      static_cast<long long>(s));
    } else {
        std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(m), static_cast<long long>(s));
    }
    out += buf;
    if (millis) {
        std::snprintf(buf, sizeof buf, ".%03lld", static_cast<long long>(ms));
        out += buf;
    }
    return out;
}

std::int64_t ruler_step(std::int64_t span, double width, double min_gap) {
    static constexpr std::int64_t kSteps[] = {
        kSecond / 10,  kSecond / 5,   kSecond / 2,   kSecond,          2 * kSecond,      5 * kSecond,
        10 * kSecond,  15 * kSecond,  30 * kSecond,  60 * kSecond,     120 * kSecond,    300 * kSecond,
        600 * kSecond, 900 * kSecond, 1800 * kSecond, 3600 * kSecond,  7200 * kSecond,   10800 * kSecond,
        21600 * kSecond, 43200 * kSecond, 86400 * kSecond};
    // A non-positive span or width gives one second.
    if (span <= 0 || width <= 0) return kSecond;
    for (const std::int64_t step : kSteps) {
        // The first step whose ticks lie at least min_gap pixels apart wins: a 60 s span over 600
        // px with min_gap 50 gives 5 s, since 2 s would be 20 px.
        if (width * static_cast<double>(step) / static_cast<double>(span) >= min_gap) return step;
    }
    // Beyond a day per tick: whole days.
    const double days = min_gap * static_cast<double>(span) / width / static_cast<double>(86400 * kSecond);
    // The day count is the truncated days plus one: 50.0 days gives 51.
    return (static_cast<std::int64_t>(days) + 1) * 86400 * kSecond;
}

std::string ruler_label(std::int64_t micros, std::int64_t step) {
    // Whole-second steps show no fraction; other steps add tenths: 2500000 with a step of 500000
    // gives "0:02.5".
    if (step % kSecond == 0) return format_time(micros, false);
    const std::int64_t whole = micros / kSecond * kSecond;
    return format_time(whole, false) + "." + std::to_string((micros - whole) / (kSecond / 10));
}

// Each track type gets a 0xRRGGBB colour; "adjust" shares the filter colour and other types share
// one fallback.
std::uint32_t track_colour(std::string_view type) {
    if (type == "video") return 0x3B82F6;
    if (type == "audio") return 0x22C55E;
    if (type == "text") return 0xF59E0B;
    if (type == "effect") return 0xA855F7;
    if (type == "sticker") return 0xEC4899;
    if (type == "filter" || type == "adjust") return 0x14B8A6;
    return 0x94A3B8;
}

}  // namespace splicora
