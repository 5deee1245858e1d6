/*
 * Carries out the shared timeline conventions: random UUID ids, checked microsecond arithmetic,
 * reading tracks and segments with typed errors, neutral resets of a clip's placement, and cutting
 * a clip into pieces. ClipTimes reads a segment's two ranges and maps timeline offsets into source
 * offsets. play_part writes those offsets as a piece's ranges, and SpeedKeeper then copies the
 * clip's speed material to the piece through a MaterialIndex it builds on first need.
 * ran_on_by_transition finds the overlaps that transitions cause and end_where_next_begins removes
 * them, while cover_tracks raises the document duration to the latest segment end.
 */
#include "document/timeline.h"

#include "base/random.h"
#include "document/material_index.h"
#include "json/error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace splicora::timeline {

using json::Value;

// Takes 128 bits from two 64-bit draws, highest byte first, then forces the version and variant
// bits so the text reads as a version 4 UUID.
std::string create_id() {
    static constexpr char kHex[] = "0123456789ABCDEF";
    RandomEngine& g = random_engine();
    const std::uint64_t hi = g();
    const std::uint64_t lo = g();
    unsigned char bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(hi >> (56 - 8 * i));
        bytes[8 + i] = static_cast<unsigned char>(lo >> (56 - 8 * i));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant 10xx
    std::string id;
    id.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // A dash goes before bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 digits; each
        // byte writes its high digit, then its low one.
        if (i == 4 || i == 6 || i == 8 || i == 10) id.push_back('-');
        id.push_back(kHex[bytes[i] >> 4]);
        id.push_back(kHex[bytes[i] & 0x0F]);
    }
    return id;
}

std::int64_t seconds_to_micros(double seconds) {
    const double micros = seconds * static_cast<double>(kMicrosPerSecond);
    // NaN fails every comparison, so it is tested on its own before the range check.
    if (std::isnan(micros)) throw InvalidInput("time is not a number");
    // The bound sits below the int64 limit so that the cast only meets values it can hold, and
    // infinities fail it too. 2.5 s gives 2500000, and -0.0000015 s gives -1.5 µs, which truncates
    // to -1.
    if (micros >= 9.2e18 || micros <= -9.2e18) throw InvalidInput("time out of range");
    return static_cast<std::int64_t>(micros);  // truncates toward zero
}

std::int64_t scale_time(std::int64_t micros, double factor) {
    const double scaled = static_cast<double>(micros) * factor;
    // The test is written as a negated in-range check so that a NaN product, such as infinity
    // times 0, also throws. For example, -1000001 × 0.5 = -500000.5 gives -500000.
    if (!(scaled > -9.2e18 && scaled < 9.2e18)) {
        throw json::DocumentError("time " + std::to_string(micros) + " scaled by " + std::to_string(factor) +
                                  " is out of range");
    }
    return static_cast<std::int64_t>(scaled);  // truncates toward zero
}

std::int64_t add_time(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        throw json::DocumentError("time values out of range (" + std::to_string(a) + " + " + std::to_string(b) + ")");
    }
    return sum;
}

bool has_type(const Value& track, std::string_view type) {
    if (!track.is_object()) return false;
    const Value* t = track.find("type");
    return t && t->is_string() && t->as_string() == type;
}

bool is_main(const Value& track) {
    if (!track.is_object()) return false;
    const Value* flag = track.find("flag");
    // A track without a flag is main. A numeric flag makes it main only when the flag is zero, and
    // a flag of any other kind means not main.
    if (!flag) return true;
    if (flag->is_int()) return flag->as_int() == 0;
    if (flag->is_real()) return flag->as_real() == 0.0;
    return false;
}

bool is_main_video(const Value& track) { return has_type(track, "video") && is_main(track); }

bool has_segment_list(const Value& track) {
    const Value* segs = track.is_object() ? track.find("segments") : nullptr;
    return segs && segs->is_array();
}

std::span<Value> tracks(Value& document) {
    if (!document.is_object()) throw json::DocumentError("the document is " + std::string(json::kind_name(document.kind())) + ", expected an object");
    Value* t = document.array_if("tracks");
    return t ? t->items() : std::span<Value>();
}

std::span<const Value> tracks(const Value& document) {
    // The mutable overload only reads the document, so casting away const lets one body serve both
    // overloads.
    return tracks(const_cast<Value&>(document));
}

std::span<Value> segments(Value& track) {
    if (!track.is_object()) throw json::DocumentError("track is " + std::string(json::kind_name(track.kind())) + ", expected an object");
    Value* s = track.array_if("segments");
    return s ? s->items() : std::span<Value>();
}

std::span<const Value> segments(const Value& track) { return segments(const_cast<Value&>(track)); }

std::int64_t target_start(const Value& segment) { return segment.int_at("target_timerange", "start"); }

std::int64_t target_duration(const Value& segment) { return segment.int_at("target_timerange", "duration"); }

namespace {

Value xy(double x, double y) {
    Value v = Value::object();
    v.set("x", x);
    v.set("y", y);
    return v;
}

}  // namespace

void reset_clip_transform(Value& segment) {
    Value* clip = segment.find("clip");
    // set returns the stored member, so a newly added empty clip is filled below. A clip of
    // another kind throws before any member is written.
    if (!clip) clip = &segment.set("clip", Value::object());
    if (!clip->is_object()) {
        throw json::DocumentError("member 'clip' is " + std::string(json::kind_name(clip->kind())) +
                                  ", expected an object");
    }
    clip->set("scale", xy(1.0, 1.0));
    clip->set("transform", xy(0.0, 0.0));
    clip->set("rotation", 0.0);
    clip->set("alpha", 1.0);
}

void reset_segment(Value& segment) {
    reset_clip_transform(segment);
    segment.set("common_keyframes", Value::array());
    // uniform_scale and extra_material_refs are replaced only when they are present, so a segment
    // never gains them here; common_keyframes is always set.
    if (segment.contains("uniform_scale")) {
        Value uniform = Value::object();
        uniform.set("on", true);
        uniform.set("value", 1.0);
        segment.set("uniform_scale", std::move(uniform));
    }
    if (segment.contains("extra_material_refs")) segment.set("extra_material_refs", Value::array());
}

void set_time_range(Value& segment, const char* range, std::int64_t start, std::int64_t duration) {
    Value& r = segment.object_at(range);
    r.set("start", start);
    r.set("duration", duration);
}

ClipTimes ClipTimes::of(const Value& segment) {
    ClipTimes t;
    const Value& target = segment.object_at("target_timerange");
    t.start = target.int_at("start");
    t.length = target.int_at("duration");
    const Value& source = segment.object_at("source_timerange");
    t.source_start = source.int_at("start");
    t.source_length = source.int_at("duration");
    return t;
}

bool ClipTimes::at_one_speed() const {
    // The difference is taken in 128 bits, so extreme lengths cannot overflow. The tolerance is
    // 1000 µs either way: a length of 3000000 with a source_length of 3000400 counts as 1×.
    __extension__ using Wide = __int128;
    const Wide difference = static_cast<Wide>(source_length) - length;
    return difference >= -1000 && difference <= 1000;
}

std::int64_t ClipTimes::source_at(std::int64_t offset) const {
    // A clip with no length returns the offset unchanged, which also keeps the division below from
    // dividing by zero.
    if (length <= 0 || at_one_speed()) return offset;
    // offset × source_length can pass 64 bits for a long clip.
    __extension__ using Wide = __int128;
    // Multiplying before dividing keeps precision, and the quotient truncates toward zero. At 2×,
    // with length 2000000 and source_length 4000000, offset 500000 maps to 1000000.
    const Wide scaled = static_cast<Wide>(offset) * source_length / length;
    if (scaled > std::numeric_limits<std::int64_t>::max() || scaled < std::numeric_limits<std::int64_t>::min()) {
        throw json::DocumentError("time " + std::to_string(offset) + " is out of range at the clip's speed");
    }
    return static_cast<std::int64_t>(scaled);
}

void play_part(Value& piece, const ClipTimes& clip, std::int64_t from, std::int64_t to) {
    std::int64_t length = 0;
    std::int64_t source_length = 0;
    // Both ends go through source_at and the source length is their difference, so pieces cut at
    // shared offsets meet exactly. For the 2× clip above starting at 10000000 with source_start 0,
    // [500000, 1500000) gives a source range of 1000000 + 2000000 and a target range of 10500000 +
    // 1000000.
    const std::int64_t source_from = clip.source_at(from);
    if (__builtin_sub_overflow(to, from, &length) ||
        __builtin_sub_overflow(clip.source_at(to), source_from, &source_length)) {
        throw json::DocumentError("time values out of range (" + std::to_string(to) + " - " + std::to_string(from) + ")");
    }
    set_time_range(piece, "source_timerange", add_time(clip.source_start, source_from), source_length);
    set_time_range(piece, "target_timerange", add_time(clip.start, from), length);
}

std::optional<std::size_t> SpeedKeeper::speed_of(const Value& clip) {
    // A clip at 1×, or one without references, needs no speed. The speeds index is built for the
    // first clip that does need one and is then reused. It is read leniently, so a speeds member
    // that is not an array counts as empty; without materials nothing is built, and the next call
    // looks again.
    if (ClipTimes::of(clip).at_one_speed()) return std::nullopt;
    const Value* refs = clip.find("extra_material_refs");
    if (!refs || !refs->is_array() || refs->size() == 0) return std::nullopt;
    if (!speeds_) {
        const Value* materials = find_materials(document_);
        if (!materials) return std::nullopt;
        speeds_.emplace(*materials, "speeds", MaterialIndex::Mode::Lenient);
    }
    for (const Value& ref : refs->items()) {
        // The first reference that names a speed entry wins, whatever its JSON kind.
        if (const auto at = speeds_->find_ref(ref)) return at;
    }
    return std::nullopt;
}

void SpeedKeeper::give(Value& piece, std::size_t speed) {
    Value& materials = document_.at("materials");
    // `speed` must come from speed_of on this keeper, so materials, its speeds list and speeds_
    // all exist. The copy gets a fresh id so the piece does not share the clip's material.
    Value copy = materials.at("speeds")[speed];
    copy.set("id", create_id());
    attach(materials, "speeds", piece, std::move(copy));
    // attach appended the copy last, so its position is the list's size minus one. Telling the
    // index keeps later lookups in step with the list.
    speeds_->add(materials.at("speeds").size() - 1);
}

bool SpeedKeeper::keep(const Value& clip, Value& piece) {
    const std::optional<std::size_t> speed = speed_of(clip);
    if (speed) give(piece, *speed);
    return speed.has_value();
}

std::vector<bool> ran_on_by_transition(const Value& document, const Value& track) {
    // Every clip starts unmarked, so a document that is not an object, or that has no materials or
    // no transitions, yields all false.
    std::vector<bool> ran_on(segments(track).size(), false);
    const Value* materials = document.is_object() ? find_materials(document) : nullptr;
    if (!materials) return ran_on;
    const MaterialIndex transitions(*materials, "transitions", MaterialIndex::Mode::Lenient);
    if (transitions.empty()) return ran_on;
    const Value& list = materials->at("transitions");
    for_each_segment_of(track, [&](const Value& segment, std::size_t s) {
        const Value* refs = segment.is_object() ? segment.find("extra_material_refs") : nullptr;
        if (!refs || !refs->is_array()) return;
        for (const Value& ref : refs->items()) {
            const auto at = transitions.find_ref(ref);
            if (!at) continue;
            const Value* overlap = list[*at].find("is_overlap");
            // Only a boolean true is_overlap marks the clip, and one such reference is enough.
            if (overlap && overlap->is_bool() && overlap->as_bool()) ran_on[s] = true;
        }
    });
    return ran_on;
}

std::size_t end_where_next_begins(Value& track, const std::vector<bool>& ran_on) {
    auto segs = segments(track);
    // Only the positions that ran_on covers take part, and fewer than two cannot overlap.
    std::vector<std::size_t> order(std::min(segs.size(), ran_on.size()));
    if (order.size() < 2) return 0;
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<std::int64_t> starts(segs.size());
    for_each_segment_of(track, [&](const Value& segment, std::size_t s) {
        if (s < ran_on.size()) starts[s] = target_start(segment);
    });
    // stable_sort keeps document order among clips that start at the same time.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return starts[a] < starts[b]; });
    std::size_t shortened = 0;
    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
        const std::size_t s = order[k];
        if (!ran_on[s]) continue;
        // The next clip that begins after this one does.
        std::size_t n = k + 1;
        while (n < order.size() && starts[order[n]] <= starts[s]) ++n;
        if (n == order.size()) continue;
        // Sets the error place to this clip, as the segment walk would, for anything thrown below.
        const SegmentPlace at_segment(s);
        const std::int64_t end = target_end(segs[s]);
        // A clip that ends after the next one does keeps its end: the
        // track's length stays.
        if (end <= starts[order[n]] || end > target_end(segs[order[n]])) continue;
        // For example, clip A runs from 0 to 5000000 and is marked, and B runs from 4000000 to
        // 9000000: A becomes 4000000 long and B is untouched.
        const std::int64_t length = starts[order[n]] - starts[s];
        if (const Value* source = segs[s].find("source_timerange"); source && source->is_object()) {
            // With a readable source range, the source is recut from 0 at the clip's own speed;
            // otherwise only the target duration changes.
            play_part(segs[s], ClipTimes::of(segs[s]), 0, length);
        } else {
            segs[s].object_at("target_timerange").set("duration", length);
        }
        ++shortened;
    }
    return shortened;
}

bool cover_tracks(Value& document) {
    Value* duration = document.is_object() ? document.find("duration") : nullptr;
    if (!duration || !duration->is_int()) return false;
    std::int64_t end = duration->as_int();
    // The const document selects the reading overloads, and has_segment_list passes over tracks
    // that cannot be read instead of throwing on them.
    for_each_segment(std::as_const(document), has_segment_list, [&](const Value& segment, std::size_t, std::size_t) {
        const Value* range = segment.is_object() ? segment.find("target_timerange") : nullptr;
        if (!range || !range->is_object()) return;
        const Value* start = range->find("start");
        const Value* length = range->find("duration");
        // Segments without whole-number times, and those whose sum overflows, are ignored rather
        // than reported.
        if (!start || !length || !start->is_int() || !length->is_int()) return;
        std::int64_t segment_end = 0;
        if (!__builtin_add_overflow(start->as_int(), length->as_int(), &segment_end)) end = std::max(end, segment_end);
    });
    // Because the scan starts from the current duration and keeps the maximum, the duration is
    // never lowered; when it is unchanged, nothing is written.
    if (end == duration->as_int()) return false;
    *duration = Value(end);
    return true;
}

Value* find_materials(Value& document) { return document.object_if("materials"); }

const Value* find_materials(const Value& document) { return document.object_if("materials"); }

Value& ensure_materials(Value& document) {
    if (Value* m = find_materials(document)) return *m;
    return document.set("materials", Value::object());
}

Value& ensure_tracks(Value& document) {
    if (Value* t = document.array_if("tracks")) return *t;
    return document.set("tracks", Value::array());
}

Value& ensure_list(Value& materials, std::string_view list) {
    if (Value* l = materials.array_if(list)) return *l;
    return materials.set(list, Value::array());
}

Value& ensure_refs(Value& segment) {
    if (Value* r = segment.array_if("extra_material_refs")) return *r;
    return segment.set("extra_material_refs", Value::array());
}

std::string attach(Value& materials, std::string_view list, Value& segment, Value material) {
    // The id is copied out before the material is moved into the list.
    std::string id(material.string_at("id"));
    ensure_list(materials, list).push_back(std::move(material));
    ensure_refs(segment).push_back(Value(id));
    return id;
}

const Value& record_member(const Value& record, std::string_view what, std::string_view name) {
    if (!record.is_object()) {
        throw InvalidInput(std::string(what) + " record is " + json::kind_name(record.kind()) +
                           ", expected an object");
    }
    if (const Value* value = record.find(name)) return *value;
    // The message names the record, or for example reads "transition record without a name lacks
    // the member 'path'".
    std::string message(what);
    message += " record ";
    const Value* record_name = record.find("name");
    if (record_name && record_name->is_string()) {
        message += '\'';
        message += record_name->as_string();
        message += '\'';
    } else {
        message += "without a name";
    }
    message += " lacks the member '";
    message += name;
    message += '\'';
    throw InvalidInput(message);
}

std::string format_fixed(double value, int decimals) {
    char buffer[400];  // the longest double in fixed notation has 309 digits before the point
    // to_chars ignores the locale. When it fails, for instance when many decimals overrun the
    // buffer, std::to_string is used instead.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buffer, end);
}

}  // namespace splicora::timeline
