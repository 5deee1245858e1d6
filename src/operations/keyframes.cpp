/*
 * Writes linear two-point keyframe curves for scale and X/Y position into the main-video clips
 * that overlap a time range, and clears keyframes on every video track. add_keyframes first
 * collects the target clips and sorts them. It then picks every (step+1)-th clip and folds the
 * chosen options into a Motion through add_option. build_groups turns that Motion into
 * keyframe_group entries built from keyframe_point pairs, and these replace the clip's
 * common_keyframes. Option keys are read in ascending map order, and that order decides which
 * option's scale wins.
 */
#include "operations/keyframes.h"
#include "base/texts.h"

#include "document/timeline.h"
#include "json/error.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace splicora::operations {

using json::Value;

namespace {

// The last keyframe stays this far before the clip's end.
constexpr std::int64_t kEndMargin = 1000;

// Each flag marks a property that gets a group. Scale values are fractions, so a field of 150
// becomes 1.5; positions are used as given.
struct Motion {
    bool scale = false;
    double scale_start = 0.0, scale_end = 0.0;
    bool move_x = false;
    double x1 = 0.0, x2 = 0.0;
    bool move_y = false;
    double y1 = 0.0, y2 = 0.0;
};

// Returns the named field of one option. There is no default: a missing field throws InvalidInput
// naming both the option key and the field.
double field(const std::string& key, const KeyframeFields& fields, const char* name) {
    const auto it = fields.find(name);
    if (it == fields.end()) {
        throw InvalidInput("keyframe option '" + key + "' lacks the field '" + name + "'");
    }
    return it->second;
}

// Keys arrive in ascending order (move_x, move_y, zoom_in, zoom_out). With move_x and zoom_in both
// chosen, move_x first fixes a constant scale and zoom_in then overwrites it; zoom_out likewise
// overwrites zoom_in. Unknown keys leave the Motion unchanged.
void add_option(Motion& m, const std::string& key, const KeyframeFields& fields) {
    // A pan holds its zoom still: start and end both come from Start(%), so 120 gives 1.2 at both
    // points. This only happens if no earlier option has already set a scale.
    const auto constant_scale = [&] {
        if (m.scale) return;
        m.scale = true;
        m.scale_start = m.scale_end = field(key, fields, "Start(%)") / 100.0;
    };
    if (key == "zoom_in" || key == "zoom_out") {
        m.scale = true;
        m.scale_start = field(key, fields, "Start(%)") / 100.0;
        m.scale_end = field(key, fields, "End(%)") / 100.0;
    } else if (key == "move_x") {
        m.move_x = true;
        m.x1 = field(key, fields, "X1");
        m.x2 = field(key, fields, "X2");
        constant_scale();
    } else if (key == "move_y") {
        m.move_y = true;
        m.y1 = field(key, fields, "Y1");
        m.y2 = field(key, fields, "Y2");
        constant_scale();
    }
}

Value two_points(std::int64_t last_offset, double from, double to) {
    Value list = Value::array();
    list.push_back(keyframe_point(0, from));
    list.push_back(keyframe_point(last_offset, to));
    return list;
}

// ScaleX and ScaleY get the same curve, so the zoom keeps the aspect ratio. An empty Motion gives
// an empty array, which still replaces the clip's keyframes.
Value build_groups(const Motion& m, std::int64_t last_offset) {
    Value groups = Value::array();
    if (m.scale) {
        groups.push_back(keyframe_group("KFTypeScaleX", two_points(last_offset, m.scale_start, m.scale_end)));
        groups.push_back(keyframe_group("KFTypeScaleY", two_points(last_offset, m.scale_start, m.scale_end)));
    }
    if (m.move_x) groups.push_back(keyframe_group("KFTypePositionX", two_points(last_offset, m.x1, m.x2)));
    if (m.move_y) groups.push_back(keyframe_group("KFTypePositionY", two_points(last_offset, m.y1, m.y2)));
    return groups;
}

// Seconds → µs for bounds that only get compared with clip times: a value
// beyond the 64-bit range stands beyond every clip, so it saturates.
std::int64_t bound_micros(double seconds) {
    // The product is checked as a double before seconds_to_micros converts it. 9.2e18 lies just
    // below the int64 limit of about 9.22e18, so any value that could overflow saturates first.
    const double micros = seconds * static_cast<double>(timeline::kMicrosPerSecond);
    if (micros >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (micros <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return timeline::seconds_to_micros(seconds);  // NaN is refused there
}

struct Target {
    Value* segment;
    std::int64_t start;
};

}  // namespace

Value keyframe_point(std::int64_t time_offset, double value) {
    Value control = Value::object();
    control.set("x", 0.0);
    control.set("y", 0.0);
    Value values = Value::array();
    values.push_back(value);
    Value item = Value::object();
    item.reserve(8);
    item.set("id", timeline::create_id());
    item.set("curveType", "Line");
    item.set("time_offset", time_offset);
    item.set("left_control", control);
    item.set("right_control", std::move(control));
    item.set("values", std::move(values));
    item.set("string_value", "");
    item.set("graphID", "");
    return item;
}

Value keyframe_group(std::string_view property_type, Value kf_list) {
    Value group = Value::object();
    group.set("id", timeline::create_id());
    group.set("material_id", "");
    group.set("property_type", property_type);
    group.set("keyframe_list", std::move(kf_list));
    return group;
}

// Returns false with no change when there are no options or no clip in range. Otherwise clip 0 of
// the sorted list is always processed, so true means at least one clip got new keyframes.
bool add_keyframes(Value& data, const KeyframeOptions& config, const LogFunc& log_func) {
    if (config.options.empty()) return false;
    std::vector<const std::string*> keys;
    for (const auto& entry : config.options) keys.push_back(&entry.first);  // ascending order

    const std::int64_t range_start = bound_micros(config.from_s);
    const std::int64_t range_end = bound_micros(config.to_s);
    const std::int64_t motion_length = bound_micros(std::max(0.0, config.anim_duration));
    // Every period-th clip is processed: step 0 gives period 1 (every clip), and step 2 gives
    // period 3 (clips 0, 3, 6, ...).
    const std::uint64_t period = static_cast<std::uint64_t>(std::max<std::int64_t>(0, config.step)) + 1;

    // Collect first: a clip without its time range fails before anything changes.
    std::vector<Target> targets;
    timeline::for_each_segment(data, timeline::is_main_video, [&](Value& segment, std::size_t, std::size_t) {
        const std::int64_t start = timeline::target_start(segment);
        const std::int64_t end = timeline::target_end(segment);
        // A clip is kept when it touches [range_start, range_end], and an end equal to a bound
        // still counts. A range_end of 0 or below sets no upper bound.
        if (end < range_start || (range_end > 0 && start > range_end)) return;
        targets.push_back({&segment, start});
    });
    // The sort is stable, so clips with equal starts keep their track order and alternate mode
    // assigns motions the same way each run.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& a, const Target& b) { return a.start < b.start; });
    if (targets.empty()) {
        log_func(tr("Không tìm thấy clip nào trong phạm vi thời gian đã chọn."));
        return false;
    }
    log_func(tr("-> Tìm thấy ") + tr_count(targets.size(), " clip. Đang xử lý..."));

    std::size_t applied = 0;
    std::size_t turn = 0;  // alternate mode: counts processed clips
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (i % period != 0) continue;
        Value& segment = *targets[i].segment;
        Motion motion;
        if (config.alternate) {
            // turn counts processed clips only. With move_x and zoom_in chosen and step 1, clips
            // 0, 2 and 4 get move_x, zoom_in and move_x.
            const std::string& key = *keys[turn % keys.size()];
            ++turn;
            add_option(motion, key, config.options.at(key));
        } else {
            for (const std::string* key : keys) add_option(motion, *key, config.options.at(*key));
        }
        timeline::reset_clip_transform(segment);
        // The last point stays kEndMargin before the clip's end. A 5,000,000 µs clip gives
        // 4,999,000; a clip shorter than the margin gives 0, so both points sit at 0.
        const std::int64_t safe_end = std::max<std::int64_t>(0, timeline::target_duration(segment) - kEndMargin);
        // Without full_clip the motion length is capped by the clip. 2,000,000 µs stays 2,000,000
        // on a 5 s clip but becomes 1,499,000 on a 1.5 s clip.
        const std::int64_t last_offset = config.full_clip ? safe_end : std::min(motion_length, safe_end);
        segment.set("common_keyframes", build_groups(motion, last_offset));
        ++applied;
    }
    const std::int64_t step = std::max<std::int64_t>(0, config.step);
    const std::string note = step > 0 ? fill(tr("(Cách {step} clip)"), {{"step", std::to_string(step)}}) : tr("(Làm tất cả)");
    log_func(tr("-> Hoàn tất: ") + std::to_string(applied) + "/" + tr_count(targets.size(), " clip đã xử lý ") + note +
             ".");
    return true;
}

// Only clips whose common_keyframes exists and is truthy are emptied and counted, so an absent
// member is never added. Returns false without logging when no clip was emptied.
bool clear_keyframes(Value& data, const LogFunc& log_func) {
    std::size_t count = 0;
    timeline::for_each_segment(data, timeline::is_video, [&](Value& segment, std::size_t, std::size_t) {
        const Value* keyframes = segment.find("common_keyframes");
        if (!keyframes || !keyframes->truthy()) return;
        segment.set("common_keyframes", Value::array());
        ++count;
    });
    if (count == 0) return false;
    log_func(tr("-> Đã dọn sạch Keyframes cho ") + tr_count(count, " clip."));
    return true;
}

}  // namespace splicora::operations
