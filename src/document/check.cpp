/*
 * Checks a parsed timeline document against its rules and compares one check with another. Checker
 * walks the document in a fixed order: it indexes material ids, then keyframe ids, then reads the
 * duration, then checks each track and its clips, adding one DocumentProblem per broken place.
 * IdTable is a flat open-addressing table of string views into the document, so the document must
 * stay alive and unchanged while a Checker runs. baseline_of, new_problems and brought_problems
 * then match problems of an edited document to earlier ones through anchors() and same_problem(),
 * so that a problem whose clip only moved is not reported again.
 */
#include "document/check.h"

#include "base/texts.h"
#include "base/times.h"
#include "document/timeline.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <optional>
#include <unordered_map>

namespace splicora {
namespace {

using Kind = DocumentProblem::Kind;

// "member 'type' missing", in the chosen language; `or_not_array` for a
// member that must be a list.
std::string missing_member(std::string_view member, bool or_not_array) {
    return fill(or_not_array ? tr("thiếu mục '{member}', hoặc nó không phải một danh sách") : tr("thiếu mục '{member}'"),
                {{"member", member}});
}

// An empty view stands for a missing member, a non-object, or a value that is not a string, so
// callers cannot tell an empty string from an absent one.
std::string_view text_of(const json::Value& object, std::string_view name) {
    const json::Value* v = object.is_object() ? object.find(name) : nullptr;
    return v && v->is_string() ? v->as_string() : std::string_view();
}

// Only an integer value counts; a string or any other non-integer value gives nullopt, the same as
// a missing member.
std::optional<std::int64_t> int_of(const json::Value& object, std::string_view name) {
    const json::Value* v = object.is_object() ? object.find(name) : nullptr;
    if (v && v->is_int()) return v->as_int();
    return std::nullopt;
}

// Which list a material's id was found in, as far as the rules ask.
enum class List : std::uint8_t { None, Other, Videos, Audios, Transitions };

// Only these three names matter to the rules; any other array under "materials" is Other, and its
// entries still count as materials for lookups.
List list_named(std::string_view name) {
    if (name == "videos") return List::Videos;
    if (name == "audios") return List::Audios;
    if (name == "transitions") return List::Transitions;
    return List::Other;
}

// Reads the text eight bytes at a time and multiplies after each xor, then mixes the zero-padded
// tail and the whole value once more; the length is folded in at the start.
std::uint64_t hash_of(std::string_view text) {
    const char* p = text.data();
    std::size_t n = text.size();
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    if (n > 0) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * 0x94D049BB133111EBull;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

// Ids as views into the document (which is not changed while it is
// checked), in one flat table with open addressing: no allocation per id,
// and a lookup touches one or two neighbouring slots.
class IdTable {
public:
    // A slot is empty exactly when `used` is false; locate() stops at the first empty slot, so
    // slots are never cleared once used.
    struct Slot {
        const char* data = nullptr;
        const json::Value* entry = nullptr;  // the material's entry; none for a track's or a clip's id
        std::uint32_t size = 0;
        // The top 16 bits of the hash, while the low bits pick the starting slot, so the two say
        // different things about the id.
        std::uint16_t check = 0;  // bits of the hash, to pass over most slots without comparing
        List list = List::None;
        bool used = false;
    };

    // Room for `count` ids without growing.
    void reserve(std::size_t count) {
        // The capacity stays a power of two, at least 16, and at least four thirds of `count`; for
        // 100 ids it goes 16, 32, 64, 128, and then to 256 because 128 * 3 = 384 is still below
        // 400.
        std::size_t capacity = 16;
        while (capacity * 3 < count * 4) capacity *= 2;
        if (capacity > slots_.size()) rehash(capacity);
    }

    // Asks the processor for the slot where an id of hash `h` begins its
    // search, ahead of the insert or find that needs it.
    void prefetch(std::uint64_t h) const {
#if defined(__GNUC__)
        if (!slots_.empty()) __builtin_prefetch(&slots_[h & (slots_.size() - 1)]);
#else
        (void)h;
#endif
    }

    // False when the id is already there.
    bool insert(std::string_view id, List list, const json::Value* entry) { return insert(id, hash_of(id), list, entry); }
    bool insert(std::string_view id, std::uint64_t h, List list, const json::Value* entry) {
        // Keeps at most three quarters of the slots used, so the probe loop in locate() always
        // reaches an empty slot; an empty table grows to 16 slots here on its first insert.
        if ((used_ + 1) * 4 > slots_.size() * 3) {
            rehash(std::max<std::size_t>(16, slots_.size() * 2));
        }
        Slot* slot = locate(id, h);
        // The first insert of an id wins; a later equal id leaves the slot, its list and its entry
        // as they were.
        if (slot->used) return false;
        *slot = Slot{id.data(), entry, static_cast<std::uint32_t>(id.size()), static_cast<std::uint16_t>(h >> 48), list,
                     true};
        ++used_;
        return true;
    }

    const Slot* find(std::string_view id) const { return find(id, hash_of(id)); }
    const Slot* find(std::string_view id, std::uint64_t h) const {
        // An empty table has no mask to take, so it answers nothing before calling locate().
        if (slots_.empty()) return nullptr;
        // locate() only reads the slots, so calling it through a non-const pointer leaves the
        // table unchanged.
        const Slot* slot = const_cast<IdTable*>(this)->locate(id, h);
        return slot->used ? slot : nullptr;
    }

private:
    // The slot that holds `id`, or the empty one where it would go.
    Slot* locate(std::string_view id, std::uint64_t h) {
        const std::size_t mask = slots_.size() - 1;
        const auto check = static_cast<std::uint16_t>(h >> 48);
        // Linear probing: steps to the next slot with wraparound, and compares the bytes only when
        // the hash bits and the length already agree.
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (!slot.used) return &slot;
            if (slot.check == check && slot.size == id.size() && std::memcmp(slot.data, id.data(), id.size()) == 0)
                return &slot;
        }
    }

    // Swaps a table of the new size in and re-places every used slot from the old one; the hash is
    // recomputed from the stored text because slots do not keep it.
    void rehash(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        const std::size_t mask = capacity - 1;
        for (const Slot& slot : old) {
            if (!slot.used) continue;
            std::size_t i = hash_of({slot.data, slot.size}) & mask;
            while (slots_[i].used) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

class Checker {
public:
    // Holds only a reference: the document must outlive the Checker and every view the tables keep
    // into it.
    explicit Checker(const json::Value& document) : doc_(document) {}

    std::vector<DocumentProblem> run() {
        if (!doc_.is_object()) {
            add(Kind::NotADocument, {}, {}, "", tr("tài liệu không phải một đối tượng JSON"), "document");
            return std::move(out_);
        }
        // Materials are indexed before any track, so clip lookups find them, and a track or clip
        // id that repeats a material id is the one reported as duplicate.
        index_materials();
        index_keyframes();
        duration_ = int_of(doc_, "duration");
        const json::Value* tracks = doc_.find("tracks");
        if (!tracks || !tracks->is_array()) {
            add(Kind::MissingMember, {}, {}, "", missing_member("tracks", true), "document");
            return std::move(out_);
        }
        // Each track the timeline helper visits is checked with its index, which every problem of
        // that track then carries.
        timeline::for_each_track(doc_, timeline::any_track,
                                 [&](const json::Value& track, std::size_t t) { check_track(track, t); });
        return std::move(out_);
    }

private:
    // The returned reference points into out_ and is good only until the next add(), because
    // emplace_back may reallocate; callers fill the extra fields at once.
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
        // Empty ids are not claimed, so clips missing an id are reported as missing rather than as
        // duplicates of each other; claims carry no entry, so material() never answers with a
        // track or a clip.
        if (!id.empty() && !ids_.insert(id, List::None, nullptr))
            add(Kind::DuplicateId, track, segment, id, tr("id được dùng hơn một lần"));
    }

    const IdTable::Slot* material(std::string_view id) const {
        const IdTable::Slot* slot = ids_.find(id);
        // Only material slots have an entry, so a clip id or a track id passed as a material
        // reference counts as unknown.
        return slot && slot->entry ? slot : nullptr;
    }

    void index_materials() {
        const json::Value* materials = doc_.find("materials");
        if (!materials || !materials->is_object()) return;
        // Only array lists are counted, to size the table before any insert.
        std::size_t count = 0;
        for (const json::Member& list : materials->members()) count += list.value.is_array() ? list.value.size() : 0;
        // The tracks' and clips' ids join them later: about one clip to
        // every three or four materials.
        ids_.reserve(count + count / 3);
        // Inserted a few entries behind the reading of their ids, in their
        // order, so that each one's slot is on its way meanwhile.
        struct Pending {
            std::string_view id;
            std::uint64_t hash;
            const json::Value* entry;
            std::string_view list;
            List kind;
            std::size_t index;
        };
        // A ring of eight: each id is prefetched when read and inserted eight ids later. For
        // example, with 10 ids, ids 0 and 1 are inserted while ids 8 and 9 are read, and the final
        // loop inserts ids 2 to 9 in order.
        constexpr std::size_t kAhead = 8;
        Pending pending[kAhead];
        std::size_t pushed = 0;
        const auto insert = [&](const Pending& p) {
            if (!ids_.insert(p.id, p.hash, p.kind, p.entry)) {
                add(Kind::DuplicateId, {}, {}, p.id, tr("id được dùng hơn một lần"),
                    "materials." + std::string(p.list) + "[" + std::to_string(p.index) + "]");
            }
        };
        for (const json::Member& list : materials->members()) {
            if (!list.value.is_array()) continue;
            const std::string_view name = list.key.as_string();
            const List kind = list_named(name);
            for (std::size_t i = 0; i < list.value.size(); ++i) {
                const json::Value& entry = list.value.items()[i];
                const std::string_view id = text_of(entry, "id");
                if (id.empty()) continue;
                const std::uint64_t h = hash_of(id);
                ids_.prefetch(h);
                Pending& place = pending[pushed % kAhead];
                // The slot being reused still holds the id read eight steps before, which has to
                // be inserted before it is overwritten.
                if (pushed >= kAhead) insert(place);  // the oldest waiting
                place = Pending{id, h, &entry, name, kind, i};
                ++pushed;
            }
        }
        // Drains what is still waiting, oldest first, so the first occurrence of an id keeps its
        // slot and every later one is reported with its list and index.
        for (std::size_t k = pushed > kAhead ? pushed - kAhead : 0; k < pushed; ++k) insert(pending[k % kAhead]);
    }

    void index_keyframes() {
        const json::Value* keyframes = doc_.find("keyframes");
        if (!keyframes || !keyframes->is_object()) return;
        for (const json::Member& list : keyframes->members()) {
            if (!list.value.is_array()) continue;
            for (const json::Value& entry : list.value.items()) {
                // Keyframes get their own table, so a keyframe id never collides with clip or
                // material ids; a repeated keyframe id is not reported.
                if (const std::string_view id = text_of(entry, "id"); !id.empty()) keyframes_.insert(id, List::None, &entry);
            }
        }
    }

    // A track that is not an object, or that has no segments array, gives one problem and none of
    // the clip checks.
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
        // Only clips that check_segment placed enter the sweep; a clip with no valid
        // target_timerange or with a length of zero or less takes no part in overlaps or the
        // track's end.
        struct Span {
            std::int64_t start, end;
            std::size_t index;
            std::int64_t overlap_allowed;  // into the next clip, by its transition
        };
        std::vector<Span> spans;
        timeline::for_each_segment_of(track, [&](const json::Value& seg, std::size_t s) {
            if (auto placed = check_segment(seg, t, s))
                spans.push_back(Span{placed->start, placed->end, s, transition_overlap(placed->refs)});
        });
        // The stable sort keeps document order among clips with equal starts, so the earlier clip
        // in the list is the one the later one is reported against.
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
                // A clip is compared only with the clip that reaches furthest so far. With
                // furthest at 0 to 5000000 allowing 500000, a clip from 4400000 overlaps by
                // 600000, which is more than 501000, so the stretch 4400000 to 5000000 is
                // reported.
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
            // `furthest` points into spans, which no longer changes, so the pointer stays valid
            // through the loop.
            if (!furthest || span.end > furthest->end) furthest = &span;
        }
        // No track plays on after the document's end.
        if (furthest && duration_ && furthest->end > *duration_ + kSameTime) {
            // Only the latest end in the track is compared; a track with no placed clip, or a
            // document with no integer duration, gives no such problem.
            DocumentProblem& p = add(Kind::PastDuration, t, {}, track_id,
                                     fill(tr("kết thúc lúc {end}, sau độ dài {duration} của tài liệu"),
                                          {{"end", format_time(furthest->end)}, {"duration", format_time(*duration_)}}));
            p.from = *duration_;
            p.to = furthest->end;
        }
    }

    // How far the next clip may start before this one ends: the length of
    // an overlapping transition into it ("is_overlap": true).
    std::int64_t transition_overlap(const json::Value* refs) const {
        // Takes the longest duration among the referenced transitions marked as overlapping; other
        // materials, non-string refs, and a missing duration all add nothing.
        std::int64_t allowed = 0;
        if (!refs || !refs->is_array()) return 0;
        for (const json::Value& ref : refs->items()) {
            if (!ref.is_string()) continue;
            const IdTable::Slot* transition = material(ref.as_string());
            if (!transition || transition->list != List::Transitions) continue;
            const json::Value* overlap = transition->entry->find("is_overlap");
            if (overlap && overlap->is_bool() && overlap->as_bool())
                allowed = std::max(allowed, int_of(*transition->entry, "duration").value_or(0));
        }
        return allowed;
    }

    // The clip's place on the timeline, when it has one.
    // The members of a clip the rules read, found in one pass over its
    // members (a clip has dozens).
    struct ClipMembers {
        const json::Value* id = nullptr;
        const json::Value* material_id = nullptr;
        const json::Value* extra_material_refs = nullptr;
        const json::Value* keyframe_refs = nullptr;
        const json::Value* target_timerange = nullptr;
        const json::Value* source_timerange = nullptr;
    };
    // Switching on the name's length first means most of a clip's members are passed over after
    // one size test; if a name is repeated, its last value is the one kept.
    static ClipMembers clip_members(const json::Value& seg) {
        ClipMembers m;
        for (const json::Member& member : seg.members()) {
            const std::string_view name = member.name();
            const json::Value* v = &member.value;
            switch (name.size()) {
                case 2:
                    if (name == "id") m.id = v;
                    break;
                case 11:
                    if (name == "material_id") m.material_id = v;
                    break;
                case 13:
                    if (name == "keyframe_refs") m.keyframe_refs = v;
                    break;
                case 16:
                    if (name == "target_timerange") m.target_timerange = v;
                    else if (name == "source_timerange") m.source_timerange = v;
                    break;
                case 19:
                    if (name == "extra_material_refs") m.extra_material_refs = v;
                    break;
                default:
                    break;
            }
        }
        return m;
    }
    static std::string_view text(const json::Value* v) { return v && v->is_string() ? v->as_string() : std::string_view(); }

    // A clip placed on the timeline, with its extra_material_refs.
    struct Placed {
        std::int64_t start, end;
        const json::Value* refs;
    };

    // The clip's place on the timeline, when it has one.
    std::optional<Placed> check_segment(const json::Value& seg, std::size_t t, std::size_t s) {
        if (!seg.is_object()) {
            add(Kind::MissingMember, t, s, "", tr("clip không phải một đối tượng"));
            return std::nullopt;
        }
        const ClipMembers members = clip_members(seg);
        const std::string_view id = text(members.id);
        // A clip with no id gets this problem, and claim() then skips it, so a missing id never
        // also becomes a duplicate.
        if (id.empty()) add(Kind::MissingMember, t, s, id, missing_member("id", false));
        claim(id, t, s);

        const std::string_view material_id = text(members.material_id);
        // A clip without material_id is not an error here; then `used` stays null, so the source
        // check below is skipped.
        const IdTable::Slot* used = material_id.empty() ? nullptr : material(material_id);
        if (!material_id.empty() && !used) {
            add(Kind::UnknownMaterial, t, s, id, fill(tr("material_id \"{id}\" không trỏ tới material nào"), {{"id", material_id}}),
                {}, std::string(material_id));
        }
        if (const json::Value* refs = members.extra_material_refs; refs && refs->is_array()) {
            for (const json::Value& ref : refs->items()) {
                // Prefetches every ref's slot before looking any of them up, so the lookups in the
                // next loop overlap their memory waits.
                if (ref.is_string()) ids_.prefetch(hash_of(ref.as_string()));
            }
            for (const json::Value& ref : refs->items()) {
                if (ref.is_string() && !material(ref.as_string())) {
                    add(Kind::UnknownMaterial, t, s, id,
                        fill(tr("mục \"{id}\" của extra_material_refs không trỏ tới material nào"), {{"id", ref.as_string()}}), {},
                        std::string(ref.as_string()));
                }
            }
        }
        if (const json::Value* refs = members.keyframe_refs; refs && refs->is_array()) {
            for (const json::Value& ref : refs->items()) {
                // Keyframe refs are looked up only in the keyframes table, never among materials.
                if (ref.is_string() && !keyframes_.find(ref.as_string())) {
                    add(Kind::UnknownKeyframe, t, s, id,
                        fill(tr("mục \"{id}\" của keyframe_refs không trỏ tới keyframe nào"), {{"id", ref.as_string()}}), {},
                        std::string(ref.as_string()));
                }
            }
        }

        const json::Value* target = members.target_timerange;
        const auto start = target ? int_of(*target, "start") : std::nullopt;
        const auto duration = target ? int_of(*target, "duration") : std::nullopt;
        // Both start and duration must be integers; without them the clip has no place, but its id
        // and refs have already been checked.
        if (!start || !duration) {
            add(Kind::MissingMember, t, s, id, tr("thiếu mục 'target_timerange', hoặc nó không có start và duration là số nguyên"));
            return std::nullopt;
        }
        // A clip of length zero or less is reported with its length in `to` and its material,
        // which is what anchors() and same_problem() match on later.
        if (*duration <= 0) {
            DocumentProblem& p = add(Kind::Length, t, s, id, fill(tr("dài {length}"), {{"length", format_time(*duration)}}));
            p.material = std::string(material_id);
            p.to = *duration;
            return std::nullopt;
        }
        // The source is checked only against video or audio materials whose type is not "photo",
        // and only when the material has a positive integer duration.
        if (used && (used->list == List::Videos || used->list == List::Audios) &&
            text_of(*used->entry, "type") != "photo") {
            const json::Value* source = members.source_timerange;
            const auto from = source ? int_of(*source, "start") : std::nullopt;
            const auto length = source ? int_of(*source, "duration") : std::nullopt;
            const auto material_length = int_of(*used->entry, "duration");
            // Within a millisecond is the rounding of frame times, not a fault.
            if (from && length && material_length && *material_length > 0 &&
                *from + *length > *material_length + kSameTime) {
                // For example, a source from 2000000 running 3000500 ends at 5000500, which is
                // within kSameTime of a 5000000 material and passes; ending at 5001001 is
                // reported.
                DocumentProblem& p = add(Kind::PastMaterial, t, s, id,
                                         fill(tr("nguồn của nó chạy tới {end}, quá độ dài {length} của material"),
                                              {{"end", format_time(*from + *length)},
                                               {"length", format_time(*material_length)}}));
                p.material = std::string(material_id);
                p.from = *material_length;
                p.to = *from + *length;
            }
        }
        // The end is start plus duration, so clips that only touch, like 0 to 5 followed by 5 to
        // 8, do not overlap in the sweep.
        return Placed{*start, *start + *duration, members.extra_material_refs};
    }

    const json::Value& doc_;
    IdTable ids_;
    // A separate table, so keyframe ids never take part in the duplicate rule.
    IdTable keyframes_;
    // Empty when the document's duration is missing or not an integer, which turns off the
    // past-duration rule.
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
    // Reached only for a value outside the enum's listed kinds.
    return "unknown";
}

std::string DocumentProblem::place() const {
    // Problems with no track, such as duplicate material ids, use `where` as their whole place.
    if (!track) return where;
    std::string p = "tracks[" + std::to_string(*track) + "]";
    if (segment) p += ".segments[" + std::to_string(*segment) + "]";
    if (!id.empty()) p += " (id " + id + ")";
    return p;
}

std::string DocumentProblem::line() const { return place() + ": " + text; }

// Each call builds a fresh Checker, so no state carries over between documents.
std::vector<DocumentProblem> check_document(const json::Value& document) { return Checker(document).run(); }

namespace {

// Inclusive and symmetric: near(5000, 6000) holds, while near(5000, 6001) does not.
bool near(std::int64_t a, std::int64_t b) { return a > b ? a - b <= kSameTime : b - a <= kSameTime; }

// The ids of two clips (or their materials) in one order, whichever was seen first.
std::string pair_of(const std::string& a, const std::string& b) { return a < b ? a + "\n" + b : b + "\n" + a; }

// Where to look for a problem among those before: what it is about, by
// kind. same_problem() then judges each one found there.
std::vector<std::string> anchors(const DocumentProblem& p) {
    // Each key starts with the kind's name, so problems of different kinds never share an anchor.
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
            // Two keys, one by clip id and one by material, because same_problem() accepts either
            // the same clip or a fresh clip of the same material.
            return {kind + "id:" + p.id, kind + "material:" + p.material};
        case Kind::PastMaterial:
            return {kind + p.material};
        case Kind::Overlap:
            // Both keys are order-free, so clips A and B overlapping match B and A overlapping,
            // whichever one the sweep reported against the other.
            return {kind + "id:" + pair_of(p.id, p.other), kind + "material:" + pair_of(p.material, p.other_material)};
        case Kind::PastDuration:
            // A track without an id is keyed by its index instead, so two such tracks at different
            // indexes never match each other.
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
            // An empty id never matches by id; a fresh clip matches by material only when its
            // length is within kSameTime of the earlier one.
            return (!after.id.empty() && before.id == after.id) ||
                   (fresh(after.id) && before.material == after.material && near(before.to, after.to));
        case Kind::PastMaterial:
            // Either the source ends where it did, for the same clip or a fresh one, or the same
            // clip now ends no later than before.
            return before.material == after.material &&
                   (((fresh(after.id) || before.id == after.id) && near(before.to, after.to)) ||
                    (!after.id.empty() && before.id == after.id && after.to <= before.to));
        case Kind::Overlap: {
            const bool same_clips =
                (!after.id.empty() && pair_of(before.id, before.other) == pair_of(after.id, after.other)) ||
                (fresh(after.id) && fresh(after.other) &&
                 pair_of(before.material, before.other_material) == pair_of(after.material, after.other_material));
            // Even the same two clips count as a new problem when either end of the shared stretch
            // moved by more than kSameTime.
            return same_clips && near(before.from, after.from) && near(before.to, after.to);
        }
        case Kind::PastDuration:
            // A track may end earlier than before, or up to kSameTime later, and still count as
            // the problem it had.
            return (after.id.empty() ? before.id.empty() && before.track == after.track : before.id == after.id) &&
                   after.to <= before.to + kSameTime;
    }
    return false;
}

}  // namespace

bool Baseline::had_clip(std::string_view id) const {
    // Depends on clip_ids being sorted, which baseline_of ensures.
    return std::binary_search(clip_ids.begin(), clip_ids.end(), id);
}

Baseline baseline_of(const json::Value& document) {
    Baseline baseline;
    baseline.problems = check_document(document);
    const json::Value* tracks = document.is_object() ? document.find("tracks") : nullptr;
    if (tracks && tracks->is_array()) {
        // Collects the ids of clips in tracks that have a segment list; ids that occur twice are
        // kept twice, which does not change the search.
        timeline::for_each_segment(document, timeline::has_segment_list,
                                   [&](const json::Value& segment, std::size_t, std::size_t) {
                                       if (const std::string_view id = text_of(segment, "id"); !id.empty())
                                           baseline.clip_ids.emplace_back(id);
                                   });
    }
    std::sort(baseline.clip_ids.begin(), baseline.clip_ids.end());
    return baseline;
}

// A problem of before may match any number of problems of after, since a match does not use it up.
std::vector<DocumentProblem> new_problems(const Baseline& before, const std::vector<DocumentProblem>& after) {
    std::vector<DocumentProblem> out;
    if (after.empty()) return out;
    std::unordered_multimap<std::string, const DocumentProblem*> known;
    // Two anchors at most per problem, hence the reservation.
    known.reserve(before.problems.size() * 2);
    for (const DocumentProblem& p : before.problems) {
        // Holds pointers into before.problems, so `before` must outlive this call.
        for (std::string& anchor : anchors(p)) known.emplace(std::move(anchor), &p);
    }
    // A clip with an empty id counts as fresh, so its material-based matches are still tried.
    const auto fresh = [&](const std::string& id) { return id.empty() || !before.had_clip(id); };
    for (const DocumentProblem& p : after) {
        bool old = false;
        for (const std::string& anchor : anchors(p)) {
            const auto [first, last] = known.equal_range(anchor);
            // A problem counts as old as soon as any earlier problem filed under any of its
            // anchors is judged the same; the search stops there.
            for (auto it = first; it != last && !old; ++it) old = same_problem(*it->second, p, fresh);
            if (old) break;
        }
        if (!old) out.push_back(p);
    }
    return out;
}

std::vector<DocumentProblem> brought_problems(const json::Value& after, const std::function<json::Value()>& before) {
    std::vector<DocumentProblem> found = check_document(after);
    // A document with no problems never calls `before`, so an edit that breaks nothing costs one
    // check.
    if (found.empty()) return found;
    std::optional<json::Value> read;
    try {
        read = before();
    } catch (...) {
        // Any exception from `before` makes every problem found count as brought.
        return found;
    }
    return new_problems(baseline_of(*read), found);
}

}  // namespace splicora
