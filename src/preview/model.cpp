/*
 * Builds a TimelineModel from a parsed project document. build_timeline_model checks the
 * document's top members, then a Builder turns each track and its segments into TimelineTrack and
 * TimelineSegment values. Each segment's material and its attached transitions, animations and
 * effects are found through Source lookups over the materials lists. A member of the wrong kind
 * becomes a problem line rather than stopping the build: a segment whose time range cannot be read
 * is left out, while a part of one that cannot be read is only not shown. order() then builds the
 * start-ordered index and running ends that segment_at searches; the rest are small helpers the
 * drawings use.
 */
#include "preview/model.h"

#include "base/texts.h"


#include "document/material_index.h"
#include "document/timeline.h"
#include "json/error.h"
#include "json/place.h"
#include "json/reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace splicora {
namespace {

using json::Value;

// Microseconds in a second; the ruler's steps and its tenths of a second are built on it.
constexpr std::int64_t kSecond = 1000000;

// A text member, or nothing when absent or not text.
std::string_view text_member(const Value& object, std::string_view name) {
    const Value* v = object.find(name);
    return v && v->is_string() ? v->as_string() : std::string_view();
}

// The first of the members that holds a non-empty text.
std::string first_text(const Value& entry, std::initializer_list<std::string_view> names) {
    // The names are tried in the order given; an empty string when none holds text.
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
        // Reals outside the 64-bit range would not convert to int64_t, so they give 0 as well.
        return d > -9.2e18 && d < 9.2e18 ? static_cast<std::int64_t>(d) : 0;
    }
    return 0;
}

// What a text material shows. CapCut keeps it in `content`: a JSON text
// {"text": "...", "styles": [...]} in newer documents (read by the json
// reader; its "text" member, control characters but line breaks and tabs
// left out), a markup "<font ...><size=5.0>...</size></font>" in older
// ones. A content that is neither, or a JSON text that does not read, is
// shown as it is.
std::string text_of_content(std::string_view content) {
    // Content that is empty or only blanks shows nothing.
    std::size_t first = content.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    if (content[first] == '{') {
        Value inner;
        try {
            // The whole content, leading blanks and all, is parsed; a failure shows the raw text
            // instead.
            inner = json::parse(content);
        } catch (const json::ParseError&) {
            return std::string(content);
        }
        if (!inner.is_object()) return std::string(content);
        std::string out;
        for (const char c : text_member(inner, "text")) {
            // The cast to unsigned char keeps the bytes of multi-byte UTF-8 characters, which are
            // all 0x80 or more.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\r' || c == '\t') out += c;
        }
        return out;
    }
    if (content[first] == '<') {
        std::string out;
        bool in_tag = false;
        // Everything between '<' and '>' is dropped: "<size=5.0>Hi</size>" gives "Hi".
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
    // "group" and "combo" both become Combo; any other type, the empty one included, is Other.
    if (type == "group" || type == "combo") return AnimationKind::Combo;
    return AnimationKind::Other;
}

// Reads tracks into the model it was given, one call of track() per document track, in order.
// preferred_ is set per track and read by material() for each of its segments.
class Builder {
public:
    Builder(TimelineModel& model, const Value& materials)
        : model_(model),
          transitions_(materials, "transitions", MaterialKind::None),
          animations_(materials, "material_animations", MaterialKind::None) {
        // This order is the order of lookup after the preferred list, so "texts" comes before
        // "text_templates".
        const std::pair<const char*, MaterialKind> own[] = {
            {"videos", MaterialKind::Video},         {"audios", MaterialKind::Audio},
            {"texts", MaterialKind::Text},           {"video_effects", MaterialKind::Effect},
            {"effects", MaterialKind::Filter},       {"stickers", MaterialKind::Sticker},
            {"text_templates", MaterialKind::Text}};
        // video_effects_ and preferred_ point into sources_; the reserve keeps later emplace_back
        // calls from moving the elements and leaving those pointers dangling.
        sources_.reserve(std::size(own));
        for (const auto& [name, kind] : own) {
            // A list that is absent or not an array gets no source at all.
            if (!list_of(materials, name)) continue;
            sources_.emplace_back(materials, name, kind);
            // Effects attached to clips are video effects too.
            if (kind == MaterialKind::Effect) video_effects_ = &sources_.back();
        }
        // Only ids that attached() can find are put in the filter.
        attachable_.add_ids(transitions_.list);
        attachable_.add_ids(animations_.list);
        attachable_.add_ids(video_effects_ ? video_effects_->list : nullptr);
    }

    void problem(std::string line, bool left_out) {
        ++model_.problem_count;
        if (left_out) ++model_.left_out;
        // Every problem is counted, but only the first kMaxProblemLines are kept as lines.
        if (model_.problems.size() < TimelineModel::kMaxProblemLines) model_.problems.push_back(one_line(std::move(line)));
    }

    // Runs part(); a DocumentError becomes a problem line saying what is
    // not shown.
    template <class Part>
    void attempt(const char* not_shown, Part&& part) {
        // Only DocumentError is turned into a problem line; any other exception still leaves.
        try {
            part();
        } catch (const json::DocumentError& e) {
            problem(std::string(e.what()) + fill(tr("; {what} không hiện"), {{"what", tr(not_shown)}}), false);
        }
    }

    void track(const Value& track, std::size_t index) {
        json::Place at_track("tracks", index);
        // A track that is not an object is counted as left out and adds no TimelineTrack. The
        // tracks kept still carry their document index, so their titles keep their numbers.
        if (!track.is_object()) {
            problem(json::Place::current() + fill(tr(": là {kind}, cần một đối tượng; không vẽ"),
                                                  {{"kind", json::kind_words(track.kind())}}),
                    true);
            return;
        }
        TimelineTrack t;
        t.index = index;
        t.type = std::string(text_member(track, "type"));
        t.name = one_line(std::string(text_member(track, "name")));
        // An absent flag is 0; a flag of any other non-number kind keeps the default.
        if (const Value* flag = track.find("flag"); !flag) {
            t.flag = 0;
        } else if (flag->is_int()) {
            t.flag = flag->as_int();
        } else if (flag->is_real()) {
            t.flag = static_cast<std::int64_t>(flag->as_real());
        }
        t.main = timeline::is_main(track);

        const Value* segments = track.find("segments");
        // A segments member of the wrong kind keeps the track, drawn with no segments.
        if (segments && !segments->is_array()) {
            problem(json::Place::current() +
                        fill(tr(": mục 'segments' là {kind}, cần một danh sách; các đoạn của nó không được vẽ"),
                             {{"kind", json::kind_words(segments->kind())}}),
                    true);
            segments = nullptr;
        }
        if (segments) {
            // Set before the segments are read, since material() tries this source first for each
            // of them.
            preferred_ = preferred_source(t.type);
            t.segments.reserve(segments->size());
            for (std::size_t j = 0; j < segments->size(); ++j) {
                json::Place at_segment("segments", j);
                try {
                    t.segments.push_back(segment((*segments)[j], j));
                } catch (const json::DocumentError& e) {
                    // One bad segment is left out and the others are still read.
                    problem(std::string(e.what()) + tr("; không vẽ"), true);
                }
            }
        }
        // Must follow the reading of segments: by_start, end_so_far and end depend on all of them.
        order(t);
        model_.end = std::max(model_.end, t.end);
        model_.tracks.push_back(std::move(t));
    }

private:
    // The members a segment is read for, found in one pass over its members
    // (a segment holds about fifty).
    struct SegmentMembers {
        const Value* range = nullptr;
        const Value* material = nullptr;
        const Value* speed = nullptr;
        const Value* volume = nullptr;
        const Value* keyframes = nullptr;
        const Value* refs = nullptr;
        const Value* id = nullptr;

        explicit SegmentMembers(const Value& seg) {
            for (const json::Member& m : seg.members()) {
                const std::string_view name = m.name();
                // Switching on the length first leaves at most two string comparisons per member.
                // A name that appears twice keeps its last value.
                switch (name.size()) {
                    case 2: if (name == "id") id = &m.value; break;
                    case 5: if (name == "speed") speed = &m.value; break;
                    case 6: if (name == "volume") volume = &m.value; break;
                    case 11: if (name == "material_id") material = &m.value; break;
                    case 16:
                        if (name == "target_timerange") range = &m.value;
                        else if (name == "common_keyframes") keyframes = &m.value;
                        break;
                    case 19: if (name == "extra_material_refs") refs = &m.value; break;
                    default: break;
                }
            }
        }
    };

    [[noreturn]] static void wrong_kind(std::string_view member, const Value& v, const char* expected) {
        // Always throws, so the caller's next lines run only on the right kind.
        throw json::DocumentError(fill(tr("mục '{member}' là {kind}, cần {expected}"),
                                       {{"member", member}, {"kind", json::kind_words(v.kind())}, {"expected", expected}}));
    }

    TimelineSegment segment(const Value& seg, std::size_t index) {
        if (!seg.is_object()) {
            throw json::DocumentError(fill(tr("là {kind}, cần một đối tượng"), {{"kind", json::kind_words(seg.kind())}}));
        }
        const SegmentMembers m(seg);
        TimelineSegment s;
        s.index = index;
        if (m.id && m.id->is_string()) s.id = std::string(m.id->as_string());
        const Value* start = m.range && m.range->is_object() ? m.range->find("start") : nullptr;
        const Value* duration = m.range && m.range->is_object() ? m.range->find("duration") : nullptr;
        // The int_at calls exist only for their exception, whose text says which part of the range
        // is missing or wrong.
        if (!start || !start->is_int() || !duration || !duration->is_int()) {
            (void)seg.int_at("target_timerange", "start");  // throws, naming what is wrong
            (void)seg.int_at("target_timerange", "duration");
        }
        s.start = start->as_int();
        s.duration = duration->as_int();
        // Negative times are refused, so a track's end and end_so_far never drop below 0.
        if (s.start < 0 || s.duration < 0) throw json::DocumentError(tr("target_timerange có một thời điểm âm"));
        (void)timeline::add_time(s.start, s.duration);  // an end beyond the 64-bit range is refused here

        // Each part runs on its own: a failure drops only that part, and the segment is still
        // drawn.
        attempt("tư liệu của nó", [&] { material(m.material, s); });
        attempt("tốc độ của nó", [&] {
            if (!m.speed) return;
            if (!m.speed->is_number()) wrong_kind("speed", *m.speed, tr("một số"));
            // A speed of 0 or below keeps the default.
            if (m.speed->as_number() > 0) s.speed = m.speed->as_number();
        });
        attempt("âm lượng của nó", [&] {
            if (!m.volume) return;
            if (!m.volume->is_number()) wrong_kind("volume", *m.volume, tr("một số"));
            // Only a volume of exactly 0 mutes.
            s.muted = m.volume->as_number() == 0.0;
        });
        attempt("keyframe của nó", [&] { keyframes(m.keyframes, s); });
        attempt("chuyển cảnh, animation và hiệu ứng của nó", [&] { attached(m.refs, s); });
        return s;
    }

    void material(const Value* id_value, TimelineSegment& s) {
        // No id, or an empty one, means no material and no problem.
        if (!id_value || (id_value->is_string() && id_value->as_string().empty())) return;
        if (!id_value->is_string()) wrong_kind("material_id", *id_value, json::kind_words(json::Kind::String));
        const std::string_view id = id_value->as_string();
        // Filled by the first Source that needs it and reused by the rest, so the id is hashed at
        // most once.
        std::optional<std::size_t> hash;
        // Example: on a "text" track, k = 0 tries the texts list; k = 1 onward tries videos,
        // audios and the rest, skipping texts when it comes round again.
        for (std::size_t k = 0; k <= sources_.size(); ++k) {
            // The list the track's type names first, then all in order.
            Source* source = k == 0 ? preferred_ : &sources_[k - 1];
            if (!source || (k > 0 && source == preferred_)) continue;
            const std::optional<std::size_t> at = source->find(id, hash);
            if (!at) continue;
            const Value& entry = (*source->list)[*at];
            s.kind = source->kind;
            switch (source->kind) {
                case MaterialKind::Video:
                    // Photos sit in the videos list and are told apart by their type.
                    if (text_member(entry, "type") == "photo") s.kind = MaterialKind::Photo;
                    s.name = first_text(entry, {"material_name", "name"});
                    break;
                case MaterialKind::Audio: s.name = first_text(entry, {"name", "material_name"}); break;
                case MaterialKind::Text:
                    s.name = text_of_content(text_member(entry, "content"));
                    // A text with no readable content falls back to its name.
                    if (s.name.empty()) s.name = first_text(entry, {"name"});
                    break;
                default: s.name = first_text(entry, {"name", "material_name"}); break;
            }
            s.name = one_line(std::move(s.name));
            return;
        }
        // No list holds the id: the segment is still drawn, with kind Unknown and no name.
        s.kind = MaterialKind::Unknown;
        problem(json::Place::current() + fill(tr(": tư liệu '{id}' của nó không có trong dự án; vẽ không có tên"),
                                              {{"id", id}}),
                false);
    }

    void keyframes(const Value* groups, TimelineSegment& s) {
        if (!groups || groups->is_null()) return;
        if (!groups->is_array()) wrong_kind("common_keyframes", *groups, json::kind_words(json::Kind::Array));
        // An empty list leaves keyframe_points and keyframes untouched.
        if (groups->empty()) return;
        std::vector<std::int64_t> offsets;
        for (std::size_t g = 0; g < groups->size(); ++g) {
            json::Place at_group("common_keyframes", g);
            const Value& group = (*groups)[g];
            if (!group.is_object()) {
                throw json::DocumentError(fill(tr("là {kind}, cần một đối tượng"), {{"kind", json::kind_words(group.kind())}}));
            }
            const Value& points = group.array_at("keyframe_list");
            for (std::size_t k = 0; k < points.size(); ++k) {
                json::Place at_point("keyframe_list", k);
                const Value& point = points[k];
                if (!point.is_object()) {
                    // Any bad group or point throws before s is changed, so the segment gets
                    // either all of its keyframes or none.
                    throw json::DocumentError(
                        fill(tr("là {kind}, cần một đối tượng"), {{"kind", json::kind_words(point.kind())}}));
                }
                offsets.push_back(point.int_at("time_offset"));
            }
        }
        // Counts every point, including repeats; keyframes keeps one per time. Example: offsets
        // 500, 0, 500 give keyframe_points 3 and keyframes {0, 500}.
        s.keyframe_points = offsets.size();
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        s.keyframes = std::move(offsets);
    }

    void attached(const Value* refs, TimelineSegment& s) {
        if (!refs || refs->is_null()) return;
        if (!refs->is_array()) wrong_kind("extra_material_refs", *refs, json::kind_words(json::Kind::Array));
        bool animation_found = false;
        for (const Value& ref : refs->items()) {
            // References that are not text are passed over without a problem.
            if (!ref.is_string()) continue;
            const std::string_view id = ref.as_string();
            // The filter can only err toward letting an id through; the lists below decide.
            if (!attachable_.may_hold(HashFilter::quick_hash(id))) continue;  // a speed, a canvas, ...
            std::optional<std::size_t> hash;
            // Only the first transition found is kept; later transition ids fall through to the
            // other lists.
            if (!s.transition) {
                if (const auto at = transitions_.find(id, hash)) {
                    const Value& entry = (*transitions_.list)[*at];
                    s.transition = SegmentTransition{one_line(first_text(entry, {"name"})), lenient_time(entry, "duration")};
                    continue;
                }
            }
            // Only the first animation entry is read; its whole animations list is added to s.
            if (!animation_found) {
                if (const auto at = animations_.find(id, hash)) {
                    animation_found = true;
                    animations((*animations_.list)[*at], s);
                    continue;
                }
            }
            // Effects are looked up only when a video_effects list exists; every one matched is
            // added.
            if (!video_effects_) continue;
            if (const auto at = video_effects_->find(id, hash)) {
                s.effects.push_back(one_line(first_text((*video_effects_->list)[*at], {"name"})));
            }
        }
    }

    static void animations(const Value& entry, TimelineSegment& s) {
        const Value* list = entry.find("animations");
        // An entry without an animations array adds nothing.
        if (!list || !list->is_array()) return;
        for (const Value& a : list->items()) {
            if (!a.is_object()) continue;
            // Entries that are not objects are skipped; missing members give Other, 0 and an empty
            // name.
            s.animations.push_back(SegmentAnimation{animation_kind(text_member(a, "type")), lenient_time(a, "start"),
                                                    lenient_time(a, "duration"),
                                                    one_line(std::string(text_member(a, "name")))});
        }
    }

    static void order(TimelineTrack& t) {
        const std::size_t n = t.segments.size();
        t.by_start.resize(n);
        for (std::size_t i = 0; i < n; ++i) t.by_start[i] = static_cast<std::uint32_t>(i);
        const auto earlier = [&](std::uint32_t a, std::uint32_t b) { return t.segments[a].start < t.segments[b].start; };
        // Documents mostly list segments by start, so the sort is usually skipped. stable_sort
        // keeps document order among equal starts.
        if (!std::is_sorted(t.by_start.begin(), t.by_start.end(), earlier)) {
            std::stable_sort(t.by_start.begin(), t.by_start.end(), earlier);
        }
        t.end_so_far.resize(n);
        std::int64_t latest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            latest = std::max(latest, t.segments[t.by_start[i]].end());
            // end_so_far[i] is the latest end among the first i + 1 segments by start. Example:
            // starts 0, 2, 5 with ends 10, 3, 6 give 10, 10, 10 and end 10.
            t.end_so_far[i] = latest;
        }
        t.end = latest;
    }

    // A material list with its index, and the kind of segment whose own
    // material it holds. Documents list materials mostly in the order their
    // segments use them, so the entry after the last one found is tried
    // first: when it is the one, the index is not asked (and the id not
    // hashed). Only where every entry has an id of its own, so that the
    // entry found is the first of its id, as the index would find.
    struct Source {
        const Value* list;
        MaterialIndex index;
        MaterialKind kind;
        bool unique;
        // Where the next lookup in this list begins.
        std::size_t next = 0;

        Source(const Value& materials, std::string_view name, MaterialKind k)
            : list(list_of(materials, name)),
              index(materials, name, MaterialIndex::Mode::Lenient),
              kind(k),
              unique(list && index.size() == list->size()) {}

        std::optional<std::size_t> find(std::string_view id, std::optional<std::size_t>& hash) {
            if (!list) return std::nullopt;
            // Example: an id found at 3 sets next to 4, and a following id that matches entry 4
            // returns 4 without a hash.
            if (unique && next < list->size() && text_member((*list)[next], "id") == id) return next++;
            if (!hash) hash = MaterialIndex::hash(id);
            const std::optional<std::size_t> at = index.find(id, *hash);
            // A miss leaves next where it was.
            if (at) next = *at + 1;
            return at;
        }
    };

    static const Value* list_of(const Value& materials, std::string_view name) {
        const Value* list = materials.is_object() ? materials.find(name) : nullptr;
        // Materials that are not an object, or a member that is not an array, give null.
        return list && list->is_array() ? list : nullptr;
    }

    // The source a track's type names: videos for "video", texts for "text", ...
    Source* preferred_source(std::string_view type) {
        static const std::pair<std::string_view, MaterialKind> by_type[] = {
            {"video", MaterialKind::Video},   {"audio", MaterialKind::Audio},   {"text", MaterialKind::Text},
            {"effect", MaterialKind::Effect}, {"filter", MaterialKind::Filter}, {"sticker", MaterialKind::Sticker}};
        for (const auto& [name, kind] : by_type) {
            if (name != type) continue;
            for (Source& source : sources_) {
                // The first source of that kind wins: for "text" it is the texts list, or
                // text_templates when texts is absent.
                if (source.kind == kind) return &source;
            }
        }
        return nullptr;
    }

    // Whether an id may be one of a few lists' ids, told from a quick hash
    // of it (two bits of a small table per id): most ids a clip refers to
    // (speeds, canvases, sound channels, ...) are turned away without a look
    // into the lists' indexes.
    class HashFilter {
    public:
        // Mixes the first and last eight bytes (ids are UUIDs, random at
        // both ends) and the length; any text gets a hash, good enough to
        // turn most strangers away.
        static std::size_t quick_hash(std::string_view id) {
            std::uint64_t a = 0, b = 0;
            const std::size_t n = std::min<std::size_t>(id.size(), 8);
            // An id shorter than eight bytes is copied whole into both a and b.
            std::memcpy(&a, id.data(), n);
            std::memcpy(&b, id.data() + id.size() - n, n);
            std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b + id.size()) * 0xC2B2AE3D27D4EB4Full;
            h ^= h >> 29;
            return static_cast<std::size_t>(h * 0x94D049BB133111EBull ^ (h >> 32));
        }
        void add(std::size_t hash) {
            // The second bit comes from the hash shifted by 24, so the two positions come from
            // different parts of it.
            bits_[bit(hash) / 64] |= std::uint64_t{1} << (bit(hash) % 64);
            bits_[bit(hash >> 24) / 64] |= std::uint64_t{1} << (bit(hash >> 24) % 64);
        }
        bool may_hold(std::size_t hash) const {
            // An id passes only when both of its bits are set.
            return (bits_[bit(hash) / 64] >> (bit(hash) % 64) & 1) && (bits_[bit(hash >> 24) / 64] >> (bit(hash >> 24) % 64) & 1);
        }
        void add_ids(const Value* list) {
            if (!list) return;
            for (const Value& entry : list->items()) {
                if (!entry.is_object()) continue;
                const Value* id = entry.find("id");
                if (id && id->is_string()) add(quick_hash(id->as_string()));
            }
        }

    private:
        // 2^19 bits, held in 8192 words of 64.
        static constexpr std::size_t kBits = std::size_t{1} << 19;
        // The low 19 bits of the hash pick the bit.
        static std::size_t bit(std::size_t hash) { return hash & (kBits - 1); }
        std::vector<std::uint64_t> bits_ = std::vector<std::uint64_t>(kBits / 64);
    };

    // The model the problems and tracks go into, owned by the caller.
    TimelineModel& model_;
    std::vector<Source> sources_;              // in the order a segment's material_id is looked up
    Source* preferred_ = nullptr;              // the one the track in hand names
    Source* video_effects_ = nullptr;          // one of sources_
    HashFilter attachable_;                    // transitions, animations, video effects
    Source transitions_, animations_;          // attached to clips
};

}  // namespace

// The lower-case English names; the default after the switch covers a value outside the enum.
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

const TimelineSegment* TimelineTrack::segment_at(std::int64_t time) const {
    // The first position whose segment starts after `time`.
    auto it = std::upper_bound(by_start.begin(), by_start.end(), time,
                               [&](std::int64_t t, std::uint32_t i) { return t < segments[i].start; });
    // Walks back from the last segment starting at or before `time`. Example: starts 0, 2, 5 with
    // ends 10, 3, 6 at time 7: the segment at 5 ends at 6 and the one at 2 ends at 3, so the one
    // at 0 (end 10) is returned.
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
        // Durations are summed, so overlapping segments count their overlap more than once.
        sum.length += s.duration;
        sum.muted += s.muted ? 1 : 0;
        sum.keyframes += s.keyframe_points;
        sum.transitions += s.transition ? 1 : 0;
        // A segment whose own material is an effect counts as one effect besides those attached to
        // it.
        sum.effects += s.effects.size() + (s.kind == MaterialKind::Effect ? 1 : 0);
        sum.animations += s.animations.size();
    }
    return sum;
}

TrackSummary summarise(const TimelineModel& model) {
    TrackSummary sum;
    for (const TimelineTrack& track : model.tracks) {
        // Adds each track's summary field by field.
        const TrackSummary t = summarise(track);
        sum.segments += t.segments;
        sum.length += t.length;
        sum.muted += t.muted;
        sum.keyframes += t.keyframes;
        sum.transitions += t.transitions;
        sum.effects += t.effects;
        sum.animations += t.animations;
    }
    return sum;
}

std::string track_words(const TimelineTrack& track) {
    const std::string_view type = track.type;
    if (type.empty()) return tr("(không có loại)");
    // A video track is plain "video" only when it is the main one.
    if (type == "video") return track.main ? "video" : tr("video (lớp phủ)");
    if (type == "audio") return tr("âm thanh");
    if (type == "text") return tr("chữ");
    if (type == "sticker") return tr("nhãn dán");
    if (type == "effect") return tr("hiệu ứng");
    if (type == "filter") return tr("bộ lọc");
    if (type == "adjust") return tr("điều chỉnh");
    // An unknown type is shown as it is.
    return track.type;
}

// Example: index 0 of an audio track gives "#1 " followed by its audio words.
std::string track_title(const TimelineTrack& track) { return "#" + std::to_string(track.index + 1) + " " + track_words(track); }

std::size_t TimelineModel::segment_count() const {
    std::size_t n = 0;
    for (const TimelineTrack& t : tracks) n += t.segments.size();
    return n;
}

TimelineModel build_timeline_model(const json::Value& document) {
    TimelineModel model;
    // Stands in for a missing or wrong materials member, so every lookup finds no list.
    static const Value kNoMaterials = Value::object();
    if (!document.is_object()) {
        // The Builder exists only to record the problem line and its counts.
        Builder(model, kNoMaterials)
            .problem(fill(tr("tài liệu là {kind}, cần một đối tượng; không vẽ gì"),
                          {{"kind", json::kind_words(document.kind())}}),
                     true);
        return model;
    }
    const Value* materials = document.find("materials");
    // Held until the Builder exists, since problem() belongs to it and the Builder needs the
    // materials decided first.
    std::vector<std::string> early;
    if (materials && !materials->is_object()) {
        early.push_back(fill(tr("mục 'materials' là {kind}, cần một đối tượng; các đoạn được vẽ không có tên"),
                             {{"kind", json::kind_words(materials->kind())}}));
        materials = nullptr;
    }
    Builder builder(model, materials ? *materials : kNoMaterials);
    for (std::string& line : early) builder.problem(std::move(line), false);

    if (const Value* duration = document.find("duration")) {
        if (duration->is_int() && duration->as_int() >= 0) {
            // A negative or non-integer duration leaves model.duration at its default.
            model.duration = duration->as_int();
        } else {
            builder.problem(fill(duration->is_int()
                                     ? tr("mục 'duration' là {kind} dưới 0, cần một số nguyên; dùng chỗ kết thúc của các đoạn")
                                     : tr("mục 'duration' là {kind}, cần một số nguyên; dùng chỗ kết thúc của các đoạn"),
                                 {{"kind", json::kind_words(duration->kind())}}),
                            false);
        }
    }
    const Value* tracks = document.find("tracks");
    if (tracks && !tracks->is_array()) {
        // Counted as left out, and the model is returned with no tracks.
        builder.problem(fill(tr("mục 'tracks' là {kind}, cần một danh sách; không vẽ gì"),
                             {{"kind", json::kind_words(tracks->kind())}}),
                        true);
        return model;
    }
    if (tracks) {
        model.tracks.reserve(tracks->size());
        // Each element, objects or not, goes through track(), which reports the bad ones.
        for (std::size_t i = 0; i < tracks->size(); ++i) builder.track((*tracks)[i], i);
    }
    return model;
}

// ---- times ----

std::int64_t ruler_step(std::int64_t span, double width, double min_gap) {
    static constexpr std::int64_t kSteps[] = {
        kSecond / 10,  kSecond / 5,   kSecond / 2,   kSecond,          2 * kSecond,      5 * kSecond,
        10 * kSecond,  15 * kSecond,  30 * kSecond,  60 * kSecond,     120 * kSecond,    300 * kSecond,
        600 * kSecond, 900 * kSecond, 1800 * kSecond, 3600 * kSecond,  7200 * kSecond,   10800 * kSecond,
        21600 * kSecond, 43200 * kSecond, 86400 * kSecond};
    // No span or no width gives one second.
    if (span <= 0 || width <= 0) return kSecond;
    for (const std::int64_t step : kSteps) {
        // The smallest step whose ticks stand at least min_gap apart. Example: span 60 s, width
        // 600, gap 50: 1 s gives 10 and 2 s gives 20, so 5 s (50) is chosen.
        if (width * static_cast<double>(step) / static_cast<double>(span) >= min_gap) return step;
    }
    // Beyond a day per tick: whole days.
    const double days = min_gap * static_cast<double>(span) / width / static_cast<double>(86400 * kSecond);
    // Example: span 30 days, width 100, gap 50: days = 15, so ticks are 16 days apart, about 53
    // units.
    return (static_cast<std::int64_t>(days) + 1) * 86400 * kSecond;
}

std::string ruler_label(std::int64_t micros, std::int64_t step) {
    // A whole-second step needs no fraction.
    if (step % kSecond == 0) return format_time(micros, false);
    const std::int64_t whole = micros / kSecond * kSecond;
    // Example: 1 500 000 µs with a half-second step gives the text for 1 s, then ".5".
    return format_time(whole, false) + "." + std::to_string((micros - whole) / (kSecond / 10));
}

std::string counted(std::size_t n, std::string_view noun) {
    std::string text = std::to_string(n);
    text += ' ';
    text += noun;
    // Adds 's' for every count but 1: "0 clips", "1 clip", "2 clips".
    if (n != 1) text += 's';
    return text;
}

std::uint32_t track_colour(std::string_view type) {
    // One fixed value per known type; filter and adjust share one, and any other type gets the
    // last.
    if (type == "video") return 0x3B82F6;
    if (type == "audio") return 0x22C55E;
    if (type == "text") return 0xF59E0B;
    if (type == "effect") return 0xA855F7;
    if (type == "sticker") return 0xEC4899;
    if (type == "filter" || type == "adjust") return 0x14B8A6;
    return 0x94A3B8;
}

}  // namespace splicora
