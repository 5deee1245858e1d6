/*
 * Builds large synthetic timeline drafts as json::Value trees and writes trees out as compact
 * text. A seeded Maker supplies the UUID-shaped ids and random reals, so with the same standard
 * library a given DraftShape always yields the same tree. The helpers in the anonymous namespace
 * build ranges, segments, materials and tracks, which make_draft assembles into one materials
 * object and one tracks array. compact_shape derives a DraftShape from a size in megabytes.
 * write_compact streams a tree through CompactWriter, which buffers the text and hands it to the
 * sink in chunks.
 */
#include "support/big_draft.h"

#include "json/writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace splicora::test {
namespace {

using json::Value;

// Every random choice in a draft comes from this one engine, so the order of calls into a Maker
// fixes the output: adding, removing or reordering a call shifts every id and real drawn after it.
class Maker {
public:
    explicit Maker(std::uint64_t seed) : rng_(seed) {}

    // Fills 32 positions with hex digits, each from the low four bits of one engine draw, and
    // leaves dashes at 8, 13, 18 and 23. Position 14 is then forced to '4', giving the 8-4-4-4-12
    // layout of a version-4 UUID.
    std::string id() {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string s(36, '-');
        for (int i = 0; i < 36; ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23) continue;
            s[i] = kHex[rng_() & 15];
        }
        s[14] = '4';
        return s;
    }

    // Uniform in [0, 1); used for coin flips against a threshold.
    double real() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }
    // A single-precision real as CapCut stores it: 0.6000000238418579.
    double single(double lo, double hi) {
        // Drawn as a double in [lo, hi), narrowed to float and widened back, so the stored double
        // carries only float precision.
        return static_cast<double>(static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(rng_)));
    }

private:
    std::mt19937_64 rng_;
};

Value range(std::int64_t start, std::int64_t duration) {
    Value r = Value::object();
    r.set("duration", duration);
    r.set("start", start);
    return r;
}

Value xy(double x, double y) {
    Value v = Value::object();
    v.set("x", x);
    v.set("y", y);
    return v;
}

// Scale keyframes at the start, the middle and the end of a clip.
Value scale_keyframes(Maker& m, std::int64_t duration) {
    // Two tracks, ScaleX then ScaleY, each with three linear keyframes holding one value in [0.8,
    // 1.6).
    Value all = Value::array();
    for (const char* property : {"KFTypeScaleX", "KFTypeScaleY"}) {
        Value list = Value::array();
        // With the default clip_length of 540000 the offsets are 0, 270000 and 506667; for
        // durations below 33333 the last offset is negative.
        for (std::int64_t at : {std::int64_t{0}, duration / 2, duration - 33333}) {
            Value k = Value::object();
            k.set("curveType", "Line");
            k.set("graphID", "");
            k.set("id", m.id());
            k.set("left_control", xy(0.0, 0.0));
            k.set("right_control", xy(0.0, 0.0));
            k.set("string_value", "");
            k.set("time_offset", at);
            Value values = Value::array();
            values.push_back(m.single(0.8, 1.6));
            k.set("values", std::move(values));
            list.push_back(std::move(k));
        }
        Value track = Value::object();
        track.set("id", m.id());
        track.set("keyframe_list", std::move(list));
        track.set("material_id", "");
        track.set("property_type", property);
        all.push_back(std::move(track));
    }
    return all;
}

// Builds one segment with the full member set. refs is moved in as extra_material_refs, has_source
// chooses between the source range [0, duration) and a default Value, and keyframes chooses
// between scale keyframes and an empty array. Draws happen in this order: transform, keyframes,
// the ten flags, then the id.
Value segment(Maker& m, const std::string& material_id, std::int64_t start, std::int64_t duration, Value refs,
              bool has_source, bool keyframes = false) {
    Value s = Value::object();
    s.set("caption_info", nullptr);
    s.set("cartoon", false);
    Value clip = Value::object();
    clip.set("alpha", 1.0);
    Value flip = Value::object();
    flip.set("horizontal", false);
    flip.set("vertical", false);
    clip.set("flip", std::move(flip));
    clip.set("rotation", 0.0);
    clip.set("scale", xy(1.0, 1.0));
    // One draw decides whether a clip sits at y 0 or at the fixed offset, about half each.
    clip.set("transform", xy(0.0, m.real() < 0.5 ? 0.0 : -0.7333333333333333));
    s.set("clip", std::move(clip));
    s.set("color_correct_alg_result", "");
    s.set("common_keyframes", keyframes ? scale_keyframes(m, duration) : Value::array());
    s.set("desc", "");
    s.set("digital_human_template_group_id", "");
    for (const char* flag : {"enable_adjust", "enable_adjust_mask", "enable_color_correct_adjust",
                             "enable_color_curves", "enable_color_match_adjust", "enable_color_wheels", "enable_hsl",
                             "enable_lut", "enable_smart_color_adjust", "enable_video_mask"}) {
        // Each enable flag is true with probability 0.6, one draw per flag.
        s.set(flag, m.real() < 0.6);
    }
    s.set("extra_material_refs", std::move(refs));
    s.set("group_id", "");
    Value hdr = Value::object();
    hdr.set("intensity", 1.0);
    hdr.set("mode", 1);
    hdr.set("nits", 1000);
    s.set("hdr_settings", std::move(hdr));
    s.set("id", m.id());
    s.set("intensifies_audio", false);
    s.set("is_loop", false);
    s.set("is_placeholder", false);
    s.set("is_tone_modify", false);
    s.set("keyframe_refs", Value::array());
    s.set("last_nonzero_volume", 1.0);
    s.set("lyric_keyframes", nullptr);
    s.set("material_id", material_id);
    s.set("raw_segment_id", "");
    s.set("render_index", 0);
    s.set("render_timerange", range(0, 0));
    Value layout = Value::object();
    layout.set("enable", false);
    layout.set("horizontal_pos_layout", 0);
    layout.set("size_layout", 0);
    layout.set("target_follow", "");
    layout.set("vertical_pos_layout", 0);
    s.set("responsive_layout", std::move(layout));
    s.set("reverse", false);
    s.set("source_timerange", has_source ? range(0, duration) : Value());
    s.set("speed", 1.0);
    s.set("state", 0);
    s.set("target_timerange", range(start, duration));
    s.set("template_id", "");
    s.set("template_scene", "default");
    s.set("track_attribute", 0);
    s.set("track_render_index", 0);
    Value uniform = Value::object();
    uniform.set("on", true);
    uniform.set("value", 1.0);
    s.set("uniform_scale", std::move(uniform));
    s.set("visible", true);
    s.set("volume", 1.0);
    return s;
}

// Only id and type; callers add the members their material kind needs.
Value small_material(Maker& m, const char* type) {
    Value v = Value::object();
    v.set("id", m.id());
    v.set("type", type);
    return v;
}

// audio switches the name key, type, category and size (0×0 instead of 1080×1920); dense video
// materials also get a crop.
Value media_material(Maker& m, const std::string& name, std::int64_t duration, bool audio, bool dense = false) {
    Value v = Value::object();
    v.set("aigc_type", "none");
    v.set("category_id", "");
    v.set("category_name", audio ? "local" : "");
    v.set("check_flag", 62978047);
    v.set("create_time", 1734339600);
    if (dense && !audio) {
        // The four corner draws come before the ids, which changes every later id. Upper corners
        // share top and lower corners share bottom, so the crop is always an axis-aligned
        // rectangle inside the frame.
        const double left = m.single(0.0, 0.1), right = m.single(0.9, 1.0);
        const double top = m.single(0.0, 0.1), bottom = m.single(0.9, 1.0);
        Value crop = Value::object();
        crop.set("lower_left_x", left);
        crop.set("lower_left_y", bottom);
        crop.set("lower_right_x", right);
        crop.set("lower_right_y", bottom);
        crop.set("upper_left_x", left);
        crop.set("upper_left_y", top);
        crop.set("upper_right_x", right);
        crop.set("upper_right_y", top);
        v.set("crop", std::move(crop));
        v.set("crop_ratio", "free");
        v.set("crop_scale", 1.0);
    }
    v.set("duration", duration);
    v.set("extra_type_option", 0);
    v.set("has_audio", true);
    v.set("height", audio ? 0 : 1920);
    v.set("id", m.id());
    v.set("local_material_id", m.id());
    v.set(audio ? "name" : "material_name", name);
    v.set("path", "C:/Users/Người dùng/Videos/Dự án/" + name);
    v.set("source_platform", 0);
    v.set("type", audio ? "extract_music" : "video");
    v.set("width", audio ? 0 : 1080);
    return v;
}

// Appends the track to tracks; flag passes straight through (0 for the main track, 2 for the
// overlay in make_draft).
void track(Value& tracks, Maker& m, const char* type, int flag, Value segments) {
    Value t = Value::object();
    t.set("attribute", 0);
    t.set("flag", flag);
    t.set("id", m.id());
    t.set("is_default_name", true);
    t.set("name", "");
    t.set("segments", std::move(segments));
    t.set("type", type);
    tracks.push_back(std::move(t));
}

}  // namespace

json::Value make_draft(const DraftShape& shape) {
    Maker m(shape.seed);
    // Every list is created empty up front, so array_at finds each list the loops below push into,
    // even those that stay empty.
    Value materials = Value::object();
    for (const char* list : {"audios", "canvases", "material_animations", "material_colors", "placeholder_infos",
                             "sound_channel_mappings", "speeds", "texts", "transitions", "video_effects", "videos",
                             "vocal_separations"}) {
        materials.set(list, Value::array());
    }
    Value tracks = Value::array();
    // Shared by the video lambda and the audio loop; file names are written here before
    // media_material takes them.
    char name[64];

    auto video_track = [&](int clips, int flag) {
        Value segs = Value::array();
        segs.reserve(clips);
        for (int i = 0; i < clips; ++i) {
            std::snprintf(name, sizeof name, "clip_%05d.mp4", i + 1);
            // The material lasts three clip lengths, so the segment's source range [0,
            // clip_length) lies inside it.
            Value video = media_material(m, name, shape.clip_length * 3, false, shape.dense);
            // The id is taken before the material is moved into its list.
            const std::string video_id(video.string_at("id"));
            materials.array_at("videos").push_back(std::move(video));
            Value refs = Value::array();
            // Six attached materials per clip, each referenced from the segment in this list's
            // order; only the speed material gets speed members.
            for (const char* list : {"speeds", "placeholder_infos", "canvases", "sound_channel_mappings",
                                     "material_colors", "vocal_separations"}) {
                Value extra = small_material(m, list);
                if (std::string_view(list) == "speeds") {
                    extra.set("curve_speed", nullptr);
                    extra.set("mode", 0);
                    extra.set("speed", 1.0);
                }
                refs.push_back(extra.at("id"));
                materials.array_at(list).push_back(std::move(extra));
            }
            // Clips are back to back: clip i starts at i × clip_length. Dense drafts give
            // keyframes to clips 0, 3, 6 and so on.
            segs.push_back(segment(m, video_id, i * shape.clip_length, shape.clip_length, std::move(refs), true,
                                   shape.dense && i % 3 == 0));
        }
        track(tracks, m, "video", flag, std::move(segs));
    };
    video_track(shape.video_clips, 0);
    // The overlay reuses the lambda, so its file names restart at clip_00001.mp4 and its materials
    // join the same lists as the main track's.
    if (shape.overlay_clips > 0) video_track(shape.overlay_clips, 2);

    if (shape.subtitles > 0) {
        Value segs = Value::array();
        segs.reserve(shape.subtitles);
        const std::int64_t total = shape.clip_length * shape.video_clips;
        // Subtitles share the main track's length: each slot is total / subtitles, and a segment
        // starts each/10 into its slot and lasts each − each/5. With the defaults, each is 540000,
        // so subtitle i starts at i × 540000 + 54000 and lasts 432000.
        const std::int64_t each = shape.subtitles ? total / shape.subtitles : 0;
        for (int i = 0; i < shape.subtitles; ++i) {
            Value text = small_material(m, "subtitle");
            // The content member is itself JSON text stored as a string, so its quotes are escaped
            // when written.
            text.set("content", "{\"styles\":[],\"text\":\"Câu phụ đề số " + std::to_string(i + 1) + "\"}");
            text.set("font_size", 8.0);
            Value refs = Value::array();
            Value anim = small_material(m, "sticker_animation");
            anim.set("animations", Value::array());
            refs.push_back(anim.at("id"));
            materials.array_at("material_animations").push_back(std::move(anim));
            const std::string text_id(text.string_at("id"));
            materials.array_at("texts").push_back(std::move(text));
            segs.push_back(segment(m, text_id, i * each + each / 10, each - each / 5, std::move(refs), false));
        }
        track(tracks, m, "text", 0, std::move(segs));
    }

    if (shape.audio_clips > 0) {
        Value segs = Value::array();
        const std::int64_t total = shape.clip_length * shape.video_clips;
        // With the defaults, 10.8e9 / 5000 gives 2160000 µs per audio clip; the remainder of the
        // integer division is left uncovered at the end.
        const std::int64_t each = total / shape.audio_clips;
        for (int i = 0; i < shape.audio_clips; ++i) {
            std::snprintf(name, sizeof name, "%05d.mp3", i + 1);
            Value audio = media_material(m, name, each, true);
            const std::string audio_id(audio.string_at("id"));
            materials.array_at("audios").push_back(std::move(audio));
            Value refs = Value::array();
            Value speed = small_material(m, "speed");
            speed.set("speed", 1.0);
            refs.push_back(speed.at("id"));
            materials.array_at("speeds").push_back(std::move(speed));
            segs.push_back(segment(m, audio_id, i * each, each, std::move(refs), true));
        }
        track(tracks, m, "audio", 0, std::move(segs));
    }

    if (shape.effect_segments > 0) {
        Value segs = Value::array();
        for (int i = 0; i < shape.effect_segments; ++i) {
            Value effect = small_material(m, "video_effect");
            effect.set("name", "Hiệu ứng " + std::to_string(i));
            const std::string effect_id(effect.string_at("id"));
            materials.array_at("video_effects").push_back(std::move(effect));
            // Effects ignore the main track's length: one 1.5 s segment every 2 s, without a
            // source range.
            segs.push_back(segment(m, effect_id, i * 2000000LL, 1500000, Value::array(), false));
        }
        track(tracks, m, "effect", 0, std::move(segs));
    }

    Value doc = Value::object();
    Value canvas = Value::object();
    canvas.set("height", 1920);
    canvas.set("ratio", "9:16");
    canvas.set("width", 1080);
    doc.set("canvas_config", std::move(canvas));
    doc.set("create_time", 1734339600);
    // clip_length is 64-bit, so the product is too; the default 10.8e9 µs is past 2^31.
    doc.set("duration", shape.clip_length * shape.video_clips);
    doc.set("fps", 30.0);
    // Drawn last, so the document id depends on every draw before it.
    doc.set("id", m.id());
    doc.set("materials", std::move(materials));
    doc.set("name", "Dự án lớn");
    doc.set("new_version", "131.0.0");
    doc.set("tracks", std::move(tracks));
    doc.set("update_time", 1734339600);
    doc.set("version", 360000);
    return doc;
}

DraftShape compact_shape(double megabytes) {
    // About 5,820 bytes of compact text per video clip with its share of
    // subtitles, audio, overlay and effects (measured on this generator).
    const int clips = std::max(10, static_cast<int>(std::lround(megabytes * 1e6 / 5820.0)));
    DraftShape shape;
    shape.video_clips = clips;
    shape.subtitles = clips;
    shape.audio_clips = clips / 4;
    shape.overlay_clips = clips / 10;
    shape.effect_segments = clips / 100;
    shape.clip_length = 2766666;  // frame-rounded, as CapCut's times are
    shape.dense = true;
    return shape;
}

namespace {

// Appends text to out_ and checks the size after every complete value, nested ones included. Chunk
// boundaries therefore fall after a finished value, possibly inside an enclosing array or object.
// A single large value can push a chunk past kFlushAt. sink_ is held by reference, so the writer
// must not outlive the function it was given.
class CompactWriter {
public:
    explicit CompactWriter(const std::function<void(std::string_view)>& sink) : sink_(sink) { out_.reserve(kFlushAt + 4096); }

    void value(const Value& v) {
        switch (v.kind()) {
            case json::Kind::Null: out_ += "null"; break;
            case json::Kind::Bool: out_ += v.as_bool() ? "true" : "false"; break;
            case json::Kind::Int: out_ += std::to_string(v.as_int()); break;
            // Reals use the JSON writer's own spelling; BigInt values below are written from their
            // stored token as is.
            case json::Kind::Real: json::append_real(out_, v.as_real()); break;
            case json::Kind::BigInt: out_ += v.big_integer_token(); break;
            case json::Kind::String: text(v.as_string()); break;
            case json::Kind::Array: {
                out_ += '[';
                bool first = true;
                for (const Value& item : v.items()) {
                    if (!first) out_ += ',';
                    first = false;
                    value(item);
                }
                out_ += ']';
                break;
            }
            case json::Kind::Object: {
                out_ += '{';
                bool first = true;
                for (const json::Member& member : v.members()) {
                    if (!first) out_ += ',';
                    first = false;
                    text(member.name());
                    out_ += ':';
                    value(member.value);
                }
                out_ += '}';
                break;
            }
        }
        if (out_.size() >= kFlushAt) flush();
    }

    // The sink is never called with empty text. The buffer is cleared after each call, so a view
    // passed to the sink is only valid during that call.
    void flush() {
        if (!out_.empty()) sink_(out_);
        out_.clear();
    }

private:
    static constexpr std::size_t kFlushAt = 1u << 20;

    void text(std::string_view s) {
        out_ += '"';
        for (const char c : s) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += c;
            } else if (u < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                out_ += buf;
            } else {
                out_ += c;
            }
        }
        out_ += '"';
    }

    const std::function<void(std::string_view)>& sink_;
    std::string out_;
};

}  // namespace

// The sink receives one or more chunks whose concatenation is the whole text; the final flush
// delivers whatever is still buffered.
void write_compact(const json::Value& value, const std::function<void(std::string_view)>& sink) {
    CompactWriter writer(sink);
    writer.value(value);
    writer.flush();
}

}  // namespace splicora::test
