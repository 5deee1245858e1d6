#include "document/check.h"

#include "base/texts.h"
#include "base/times.h"
#include "document/timeline.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace splicora {
namespace {

using Kind = DocumentProblem::Kind;

// "member 'type' missing", in the chosen language; `or_not_array` for a
// member that must be a list.
std::string missing_member(std::string_view member, bool or_not_array) {
    return fill(or_not_array ? tr("thiếu mục '{member}', hoặc nó không phải một danh sách") : tr("thiếu mục '{member}'"),
                {{"member", member}});
}

std::string_view text_of(const json::Value& object, std::string_view name) {
    const json::Value* v = object.is_object() ? object.find(name) : nullptr;
    return v && v->is_string() ? v->as_string() : std::string_view();
}

std::optional<std::int64_t> int_of(const json::Value& object, std::string_view name) {
    const json::Value* v = object.is_object() ? object.find(name) : nullptr;
    if (v && v->is_int()) return v->as_int();
    return std::nullopt;
}

struct Material {
    std::string_view list;
    const json::Value* entry = nullptr;  // none for a track's or a clip's id
};

class Checker {
public:
    explicit Checker(const json::Value& document) : doc_(document) {}

    std::vector<DocumentProblem> run() {
        if (!doc_.is_object()) {
            add(Kind::NotADocument, {}, {}, "", tr("tài liệu không phải một đối tượng JSON"), "document");
            return std::move(out_);
        }
        index_materials();
        index_keyframes();
        duration_ = int_of(doc_, "duration");
        const json::Value* tracks = doc_.find("tracks");
        if (!tracks || !tracks->is_array()) {
            add(Kind::MissingMember, {}, {}, "", missing_member("tracks", true), "document");
            return std::move(out_);
        }
        timeline::for_each_track(doc_, timeline::any_track,
                                 [&](const json::Value& track, std::size_t t) { check_track(track, t); });
        return std::move(out_);
    }

private:
    DocumentProblem& add(Kind kind, std::optional<std::size_t> track, std::optional<std::size_t> segment,
                         std::string_view id, std::string text, std::string where = {}, std::string subject = {}) {
        DocumentProblem p;
        p.kind = kind;
        p.track = track;
        p.segment = segment;
        p.where = std::move(where);
        p.id = std::string(id);
        p.text = std::move(text);
        p.subject = std::move(subject);
        return out_.emplace_back(std::move(p));
    }

    // Every id is used once among tracks, clips and materials; one table
    // holds them all, the materials with their entries.
    void claim(std::string_view id, std::optional<std::size_t> track, std::optional<std::size_t> segment) {
        if (!id.empty() && !ids_.emplace(id, Material{}).second)
            add(Kind::DuplicateId, track, segment, id, tr("id được dùng hơn một lần"));
    }

    const Material* material(std::string_view id) const {
        const auto it = ids_.find(id);
        return it != ids_.end() && it->second.entry ? &it->second : nullptr;
    }

    void index_materials() {
        const json::Value* materials = doc_.find("materials");
        if (!materials || !materials->is_object()) return;
        std::size_t count = 0;
        for (const json::Member& list : materials->members()) count += list.value.is_array() ? list.value.size() : 0;
        ids_.reserve(count + count / 2);
        for (const json::Member& list : materials->members()) {
            if (!list.value.is_array()) continue;
            const std::string_view name = list.key.as_string();
            for (std::size_t i = 0; i < list.value.size(); ++i) {
                const json::Value& entry = list.value.items()[i];
                const std::string_view id = text_of(entry, "id");
                if (id.empty()) continue;
                if (!ids_.emplace(id, Material{name, &entry}).second) {
                    add(Kind::DuplicateId, {}, {}, id, tr("id được dùng hơn một lần"),
                        "materials." + std::string(name) + "[" + std::to_string(i) + "]");
                }
            }
        }
    }

    void index_keyframes() {
        const json::Value* keyframes = doc_.find("keyframes");
        if (!keyframes || !keyframes->is_object()) return;
        for (const json::Member& list : keyframes->members()) {
            if (!list.value.is_array()) continue;
            for (const json::Value& entry : list.value.items()) {
                if (const std::string_view id = text_of(entry, "id"); !id.empty()) keyframes_.insert(id);
            }
        }
    }

    void check_track(const json::Value& track, std::size_t t) {
        if (!track.is_object()) {
            add(Kind::MissingMember, t, {}, "", tr("track không phải một đối tượng"));
            return;
        }
        const std::string_view track_id = text_of(track, "id");
        claim(track_id, t, {});
        if (text_of(track, "type").empty()) add(Kind::MissingMember, t, {}, track_id, missing_member("type", false));
        const json::Value* segments = track.find("segments");
        if (!segments || !segments->is_array()) {
            add(Kind::MissingMember, t, {}, track_id, missing_member("segments", true));
            return;
        }
        struct Span {
            std::int64_t start, end;
            std::size_t index;
            std::int64_t overlap_allowed;  // into the next clip, by its transition
        };
        std::vector<Span> spans;
        timeline::for_each_segment_of(track, [&](const json::Value& seg, std::size_t s) {
            if (auto span = check_segment(seg, t, s)) spans.push_back(Span{span->first, span->second, s, transition_overlap(seg)});
        });
        std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
        const Span* furthest = nullptr;
        for (const Span& span : spans) {
            // Clips may overlap by the length of an overlapping transition
            // between them, as CapCut lays such transitions out (to the
            // millisecond or so: its times are rounded frames).
            if (furthest && span.start < furthest->end &&
                std::min(span.end, furthest->end) - span.start > furthest->overlap_allowed + kSameTime) {
                const json::Value& seg = segments->items()[span.index];
                const json::Value& other = segments->items()[furthest->index];
                const std::int64_t until = std::min(span.end, furthest->end);
                DocumentProblem& p = add(Kind::Overlap, t, span.index, text_of(seg, "id"),
                                         fill(tr("chồng lên {other} ({from} – {to})"),
                                              {{"other", "tracks[" + std::to_string(t) + "].segments[" +
                                                             std::to_string(furthest->index) + "]"},
                                               {"from", format_time(span.start)},
                                               {"to", format_time(until)}}));
                p.material = std::string(text_of(seg, "material_id"));
                p.other = std::string(text_of(other, "id"));
                p.other_material = std::string(text_of(other, "material_id"));
                p.from = span.start;
                p.to = until;
            }
            if (!furthest || span.end > furthest->end) furthest = &span;
        }
        // No track plays on after the document's end.
        if (furthest && duration_ && furthest->end > *duration_ + kSameTime) {
            DocumentProblem& p = add(Kind::PastDuration, t, {}, track_id,
                                     fill(tr("kết thúc lúc {end}, sau độ dài {duration} của tài liệu"),
                                          {{"end", format_time(furthest->end)}, {"duration", format_time(*duration_)}}));
            p.from = *duration_;
            p.to = furthest->end;
        }
    }

    // How far the next clip may start before this one ends: the length of
    // an overlapping transition into it ("is_overlap": true).
    std::int64_t transition_overlap(const json::Value& seg) const {
        std::int64_t allowed = 0;
        const json::Value* refs = seg.is_object() ? seg.find("extra_material_refs") : nullptr;
        if (!refs || !refs->is_array()) return 0;
        for (const json::Value& ref : refs->items()) {
            if (!ref.is_string()) continue;
            const Material* transition = material(ref.as_string());
            if (!transition || transition->list != "transitions") continue;
            const json::Value* overlap = transition->entry->find("is_overlap");
            if (overlap && overlap->is_bool() && overlap->as_bool())
                allowed = std::max(allowed, int_of(*transition->entry, "duration").value_or(0));
        }
        return allowed;
    }

    // The clip's place on the timeline, when it has one.
    std::optional<std::pair<std::int64_t, std::int64_t>> check_segment(const json::Value& seg, std::size_t t,
                                                                      std::size_t s) {
        if (!seg.is_object()) {
            add(Kind::MissingMember, t, s, "", tr("clip không phải một đối tượng"));
            return std::nullopt;
        }
        const std::string_view id = text_of(seg, "id");
        if (id.empty()) add(Kind::MissingMember, t, s, id, missing_member("id", false));
        claim(id, t, s);

        const std::string_view material_id = text_of(seg, "material_id");
        const Material* used = material_id.empty() ? nullptr : material(material_id);
        if (!material_id.empty() && !used) {
            add(Kind::UnknownMaterial, t, s, id, fill(tr("material_id \"{id}\" không trỏ tới material nào"), {{"id", material_id}}),
                {}, std::string(material_id));
        }
        if (const json::Value* refs = seg.find("extra_material_refs"); refs && refs->is_array()) {
            for (const json::Value& ref : refs->items()) {
                if (ref.is_string() && !material(ref.as_string())) {
                    add(Kind::UnknownMaterial, t, s, id,
                        fill(tr("mục \"{id}\" của extra_material_refs không trỏ tới material nào"), {{"id", ref.as_string()}}), {},
                        std::string(ref.as_string()));
                }
            }
        }
        if (const json::Value* refs = seg.find("keyframe_refs"); refs && refs->is_array()) {
            for (const json::Value& ref : refs->items()) {
                if (ref.is_string() && !keyframes_.contains(ref.as_string())) {
                    add(Kind::UnknownKeyframe, t, s, id,
                        fill(tr("mục \"{id}\" của keyframe_refs không trỏ tới keyframe nào"), {{"id", ref.as_string()}}), {},
                        std::string(ref.as_string()));
                }
            }
        }

        const json::Value* target = seg.find("target_timerange");
        const auto start = target ? int_of(*target, "start") : std::nullopt;
        const auto duration = target ? int_of(*target, "duration") : std::nullopt;
        if (!start || !duration) {
            add(Kind::MissingMember, t, s, id, tr("thiếu mục 'target_timerange', hoặc nó không có start và duration là số nguyên"));
            return std::nullopt;
        }
        if (*duration <= 0) {
            DocumentProblem& p = add(Kind::Length, t, s, id, fill(tr("dài {length}"), {{"length", format_time(*duration)}}));
            p.material = std::string(material_id);
            p.to = *duration;
            return std::nullopt;
        }
        if (used && (used->list == "videos" || used->list == "audios") && text_of(*used->entry, "type") != "photo") {
            const json::Value* source = seg.find("source_timerange");
            const auto from = source ? int_of(*source, "start") : std::nullopt;
            const auto length = source ? int_of(*source, "duration") : std::nullopt;
            const auto material_length = int_of(*used->entry, "duration");
            // Within a millisecond is the rounding of frame times, not a fault.
            if (from && length && material_length && *material_length > 0 &&
                *from + *length > *material_length + kSameTime) {
                DocumentProblem& p = add(Kind::PastMaterial, t, s, id,
                                         fill(tr("nguồn của nó chạy tới {end}, quá độ dài {length} của material"),
                                              {{"end", format_time(*from + *length)},
                                               {"length", format_time(*material_length)}}));
                p.material = std::string(material_id);
                p.from = *material_length;
                p.to = *from + *length;
            }
        }
        return std::pair{*start, *start + *duration};
    }

    const json::Value& doc_;
    std::unordered_map<std::string_view, Material> ids_;
    std::unordered_set<std::string_view> keyframes_;
    std::optional<std::int64_t> duration_;
    std::vector<DocumentProblem> out_;
};

}  // namespace

const char* problem_kind_name(DocumentProblem::Kind kind) {
    switch (kind) {
        case Kind::NotADocument: return "not-a-document";
        case Kind::MissingMember: return "missing-member";
        case Kind::UnknownMaterial: return "unknown-material";
        case Kind::UnknownKeyframe: return "unknown-keyframe";
        case Kind::Overlap: return "overlap";
        case Kind::Length: return "length";
        case Kind::PastMaterial: return "past-material";
        case Kind::PastDuration: return "past-duration";
        case Kind::DuplicateId: return "duplicate-id";
    }
    return "unknown";
}

std::string DocumentProblem::place() const {
    if (!track) return where;
    std::string p = "tracks[" + std::to_string(*track) + "]";
    if (segment) p += ".segments[" + std::to_string(*segment) + "]";
    if (!id.empty()) p += " (id " + id + ")";
    return p;
}

std::string DocumentProblem::line() const { return place() + ": " + text; }

std::vector<DocumentProblem> check_document(const json::Value& document) { return Checker(document).run(); }

namespace {

bool near(std::int64_t a, std::int64_t b) { return a > b ? a - b <= kSameTime : b - a <= kSameTime; }

// The ids of two clips (or their materials) in one order, whichever was seen first.
std::string pair_of(const std::string& a, const std::string& b) { return a < b ? a + "\n" + b : b + "\n" + a; }

// Where to look for a problem among those before: what it is about, by
// kind. same_problem() then judges each one found there.
std::vector<std::string> anchors(const DocumentProblem& p) {
    const std::string kind = std::string(problem_kind_name(p.kind)) + "|";
    switch (p.kind) {
        case Kind::NotADocument:
            return {kind};
        case Kind::MissingMember:
            return {kind + p.text};
        case Kind::UnknownMaterial:
        case Kind::UnknownKeyframe:
            return {kind + p.subject};
        case Kind::DuplicateId:
            return {kind + p.id};
        case Kind::Length:
            return {kind + "id:" + p.id, kind + "material:" + p.material};
        case Kind::PastMaterial:
            return {kind + p.material};
        case Kind::Overlap:
            return {kind + "id:" + pair_of(p.id, p.other), kind + "material:" + pair_of(p.material, p.other_material)};
        case Kind::PastDuration:
            return {kind + (p.id.empty() ? "#" + std::to_string(p.track.value_or(0)) : p.id)};
    }
    return {kind};
}

// Whether `after` is the problem `before` was; `fresh(id)` tells a clip the
// document did not have before.
template <class Fresh>
bool same_problem(const DocumentProblem& before, const DocumentProblem& after, const Fresh& fresh) {
    if (before.kind != after.kind) return false;
    switch (after.kind) {
        case Kind::NotADocument:
            return true;
        case Kind::MissingMember:
            return before.text == after.text;
        case Kind::UnknownMaterial:
        case Kind::UnknownKeyframe:
            return before.subject == after.subject;
        case Kind::DuplicateId:
            return before.id == after.id;
        case Kind::Length:
            return (!after.id.empty() && before.id == after.id) ||
                   (fresh(after.id) && before.material == after.material && near(before.to, after.to));
        case Kind::PastMaterial:
            return before.material == after.material &&
                   (((fresh(after.id) || before.id == after.id) && near(before.to, after.to)) ||
                    (!after.id.empty() && before.id == after.id && after.to <= before.to));
        case Kind::Overlap: {
            const bool same_clips =
                (!after.id.empty() && pair_of(before.id, before.other) == pair_of(after.id, after.other)) ||
                (fresh(after.id) && fresh(after.other) &&
                 pair_of(before.material, before.other_material) == pair_of(after.material, after.other_material));
            return same_clips && near(before.from, after.from) && near(before.to, after.to);
        }
        case Kind::PastDuration:
            return (after.id.empty() ? before.id.empty() && before.track == after.track : before.id == after.id) &&
                   after.to <= before.to + kSameTime;
    }
    return false;
}

}  // namespace

bool Baseline::had_clip(std::string_view id) const {
    return std::binary_search(clip_ids.begin(), clip_ids.end(), id);
}

Baseline baseline_of(const json::Value& document) {
    Baseline baseline;
    baseline.problems = check_document(document);
    const json::Value* tracks = document.is_object() ? document.find("tracks") : nullptr;
    if (tracks && tracks->is_array()) {
        timeline::for_each_segment(document, timeline::has_segment_list,
                                   [&](const json::Value& segment, std::size_t, std::size_t) {
                                       if (const std::string_view id = text_of(segment, "id"); !id.empty())
                                           baseline.clip_ids.emplace_back(id);
                                   });
    }
    std::sort(baseline.clip_ids.begin(), baseline.clip_ids.end());
    return baseline;
}

std::vector<DocumentProblem> new_problems(const Baseline& before, const std::vector<DocumentProblem>& after) {
    std::vector<DocumentProblem> out;
    if (after.empty()) return out;
    std::unordered_multimap<std::string, const DocumentProblem*> known;
    known.reserve(before.problems.size() * 2);
    for (const DocumentProblem& p : before.problems) {
        for (std::string& anchor : anchors(p)) known.emplace(std::move(anchor), &p);
    }
    const auto fresh = [&](const std::string& id) { return id.empty() || !before.had_clip(id); };
    for (const DocumentProblem& p : after) {
        bool old = false;
        for (const std::string& anchor : anchors(p)) {
            const auto [first, last] = known.equal_range(anchor);
            for (auto it = first; it != last && !old; ++it) old = same_problem(*it->second, p, fresh);
            if (old) break;
        }
        if (!old) out.push_back(p);
    }
    return out;
}

}  // namespace splicora
