#include "document/timeline.h"

#include "base/random.h"
#include "json/error.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace splicora::timeline {

using json::Value;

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
        if (i == 4 || i == 6 || i == 8 || i == 10) id.push_back('-');
        id.push_back(kHex[bytes[i] >> 4]);
        id.push_back(kHex[bytes[i] & 0x0F]);
    }
    return id;
}

std::int64_t seconds_to_micros(double seconds) {
    const double micros = seconds * static_cast<double>(kMicrosPerSecond);
    if (std::isnan(micros)) throw InvalidInput("time is not a number");
    if (micros >= 9.2e18 || micros <= -9.2e18) throw InvalidInput("time out of range");
    return static_cast<std::int64_t>(micros);  // truncates toward zero
}

std::int64_t scale_time(std::int64_t micros, double factor) {
    const double scaled = static_cast<double>(micros) * factor;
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
    if (!flag) return true;
    if (flag->is_int()) return flag->as_int() == 0;
    if (flag->is_real()) return flag->as_real() == 0.0;
    return false;
}

bool is_main_video(const Value& track) { return has_type(track, "video") && is_main(track); }

std::span<Value> tracks(Value& document) {
    if (!document.is_object()) throw json::DocumentError("the document is " + std::string(json::kind_name(document.kind())) + ", expected an object");
    Value* t = document.array_if("tracks");
    return t ? t->items() : std::span<Value>();
}

std::span<const Value> tracks(const Value& document) {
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

Value& ensure_materials(Value& document) {
    if (Value* m = document.find("materials")) {
        if (!m->is_object()) {
            throw json::DocumentError("member 'materials' is " + std::string(json::kind_name(m->kind())) +
                                      ", expected an object");
        }
        return *m;
    }
    return document.set("materials", Value::object());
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
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buffer, end);
}

}  // namespace splicora::timeline
