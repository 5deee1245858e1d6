/*
 * Orders and times clips by the number in their file names. extract_number takes the last run of
 * decimal digits, in any Unicode script, from a material's name with its extension removed.
 * FileNumber compares these runs numerically, by length and then by digits. sort_by_number sorts
 * and packs the main video and merges all audio into the first audio track. fit_video_to_audio and
 * fit_video_to_subs give each video clip its partner's length and a matching speed through
 * SpeedMaterials, while fit_subs_to_audio copies audio times onto subtitles and then removes
 * overlaps. The packing operations finish with cover_tracks so the timeline reaches the new ends.
 */
#include "operations/number_order.h"
#include "base/texts.h"
#include "base/utf8.h"

#include "json/error.h"
#include "json/place.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace splicora::operations {

using json::Place;
using json::Value;

namespace {

// The digits a FileNumber holds for "no number". Under length-first ordering it sorts after every
// number of up to five digits. A name whose number really is 999999 also reads as none.
constexpr std::string_view kNoNumber = "999999";

// First code points of the runs of ten Unicode decimal digits (Unicode 15).
constexpr std::array<char32_t, 68> kDigitZeros = {
    0x30,    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,   0xC66,   0xCE6,
    0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,  0x19D0,  0x1A80,
    0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,
    0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0,
    0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0};

// The value 0-9 of a decimal digit, or -1.
int digit_value(char32_t c) {
    // upper_bound finds the first run start above c, so the entry before it is the largest zero
    // not above c. c is a digit when it lies fewer than 10 past that zero. '7' (0x37) gives 7,
    // while 'A' (0x41) lies 17 past 0x30 and gives -1. The table must stay sorted ascending.
    auto it = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), c);
    if (it == kDigitZeros.begin()) return -1;
    const char32_t zero = *(it - 1);
    return c - zero < 10 ? static_cast<int>(c - zero) : -1;
}

// The character at text[i] (the one UTF-8 codec); a broken sequence gives
// one byte that is no digit.
char32_t next_char(std::string_view text, std::size_t& i) {
    // On failure exactly one byte is skipped and U+FFFD is returned. U+FFFD is no digit, so a
    // broken byte ends a run of digits while the loop still advances.
    if (const auto decoded = utf8::decode(text, i)) {
        i += decoded->length;
        return decoded->code_point;
    }
    ++i;
    return 0xFFFD;
}

// The name without its extension: the last dot of the last component and
// what follows, unless that component's dots are all leading dots.
std::string_view without_extension(std::string_view name) {
    // 'clip 12.mp4' gives 'clip 12', and 'dir/.config.bak' gives 'dir/.config'. '.hidden', '..x'
    // and 'a.b/clip' stay whole; the last does because its dot lies in an earlier component.
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t component = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < component) return name;
    for (std::size_t i = component; i < dot; ++i) {
        if (name[i] != '.') return name.substr(0, dot);
    }
    return name;
}

// Every entry of materials[list] carries a text id; one that does not is a
// DocumentError naming it ("materials.speeds[0]: member 'id' missing").
void require_text_ids(const Value& materials, std::string_view list) {
    Place at_materials("materials");
    const Value* entries = materials.array_if(list);
    if (!entries) return;
    auto items = entries->items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        Place at_entry(list, i);
        // Only the check matters: the returned id is discarded. The Place objects must stay alive
        // across this call so the error names the list and the index.
        items[i].string_at("id");
    }
}

// ---- numbers of segments ----

FileNumber segment_number(const Value& segment, const MaterialIndex& materials, std::string_view list) {
    // A segment has no number if its material_id is missing or not a string, or if the index lacks
    // that id. A material whose name is null also gives no number.
    const Value* id = segment.find("material_id");
    if (!id || !id->is_string()) return FileNumber();
    const Value* material = materials.entry(id->as_string());
    if (!material) return FileNumber();
    return extract_number(material_name(*material, list));
}

// The numbers that segments of the tracks `keep` accepts carry, without
// 999999 (no number).
template <class Keep>
std::set<std::string> numbers_on(Value& data, Keep keep, const MaterialIndex& materials, std::string_view list) {
    // Callers only test whether a set is empty or whether two sets share a string. Because leading
    // zeros are stripped, equal numbers give equal strings.
    std::set<std::string> numbers;
    timeline::for_each_segment(data, keep, [&](Value& segment, std::size_t, std::size_t) {
        const FileNumber n = segment_number(segment, materials, list);
        if (!n.is_none()) numbers.insert(n.digits());
    });
    return numbers;
}

// Each segment's target start = the sum of the target lengths before it.
void pack_from(Value& track, std::int64_t start) {
    // start advances per segment in list order: lengths 3,000,000 and 2,000,000 from 0 give starts
    // 0 and 3,000,000. Gaps and overlaps between segments disappear.
    timeline::for_each_segment_of(track, [&](Value& segment, std::size_t) {
        segment.object_at("target_timerange").set("start", start);
        start = timeline::add_time(start, timeline::target_duration(segment));
    });
}

void sort_by_number(Value& segments, const MaterialIndex& materials, std::string_view list) {
    // The sort is stable, so segments with equal numbers keep their list order. Segments without a
    // number compare as 999999.
    segments.stable_sort_by([&](const Value& s) { return segment_number(s, materials, list); });
}

// The track's segments (a list it holds) in order of start; a lone segment
// is not read.
void sort_by_start(Value& track) {
    Value& segs = track.array_at("segments");
    if (segs.size() < 2) return;
    // Starts are read once, in list order. Each segment's key is then found from its offset from
    // the array's first element.
    std::vector<std::int64_t> starts;
    starts.reserve(segs.size());
    timeline::for_each_segment_of(
        track, [&](const Value& segment, std::size_t) { starts.push_back(timeline::target_start(segment)); });
    const Value* first = segs.items().data();
    segs.stable_sort_by([&](const Value& segment) { return starts[static_cast<std::size_t>(&segment - first)]; });
}

// Every audio segment of every audio track, in track and list order; the
// tracks are left with empty lists. `first` is the first audio track.
struct GatheredAudio {
    // Owns the moved segments until a caller puts them back into a track.
    Value segments = Value::array();
    // Stays empty when the data has no audio track.
    std::optional<std::size_t> first;
};

// Each segment is moved out and its list replaced by an empty one, so a caller that drops the
// result loses the audio. first is set even when that track held no segments.
GatheredAudio gather_audio(Value& data) {
    GatheredAudio gathered;
    timeline::for_each_track(data, timeline::of_type("audio"), [&](Value& track, std::size_t t) {
        timeline::for_each_segment_of(
            track, [&](Value& segment, std::size_t) { gathered.segments.push_back(std::move(segment)); });
        track.set("segments", Value::array());
        if (!gathered.first) gathered.first = t;
    });
    return gathered;
}

// ---- speed materials ----

class SpeedMaterials {
public:
    // list_ refers to materials.speeds inside data, so the object must not outlive data. The id
    // check runs before the strict index is built, so a speed entry without a text id is a
    // DocumentError.
    explicit SpeedMaterials(Value& data) : list_(timeline::ensure_list(timeline::ensure_materials(data), "speeds")) {
        const Value& materials = timeline::ensure_materials(data);
        require_text_ids(materials, "speeds");
        index_ = MaterialIndex(materials, "speeds", MaterialIndex::Mode::Strict);
    }

    // Gives the clip `length` and the speed that plays its source in that
    // time; returns the speed.
    double fit(Value& video, std::int64_t length) {
        // speed is source length divided by new length: a 6,000,000 µs source fitted to 3,000,000
        // µs gives 2.0. A new length of 0 or less gives 1.0.
        const std::int64_t source = video.int_at("source_timerange", "duration");
        const double speed = length > 0 ? static_cast<double>(source) / static_cast<double>(length) : 1.0;
        video.object_at("target_timerange").set("duration", length);
        // The first reference that names an indexed speed material gets the new speed and ends the
        // search. Non-string and unknown references are skipped, and any later speed references
        // are left as they were.
        if (const Value* refs = video.array_if("extra_material_refs")) {
            for (const Value& ref : refs->items()) {
                if (!ref.is_string()) continue;
                const auto at = index_.find(ref.as_string());
                if (!at) continue;
                list_[*at].set("speed", speed);
                return speed;
            }
        }
        // No speed material was referenced, so a new one is appended and indexed at its position.
        // Its id is then added to the clip's extra_material_refs.
        Value material = Value::object();
        material.set("curve_speed", nullptr);
        material.set("id", timeline::create_id());
        material.set("mode", 0);
        material.set("speed", speed);
        material.set("type", "speed");
        // The id is copied here because the material is moved into the list on the next line.
        std::string id(material.string_at("id"));
        list_.push_back(std::move(material));
        index_.add(list_.size() - 1);
        timeline::ensure_refs(video).push_back(Value(id));
        return speed;
    }

private:
    Value& list_;
    MaterialIndex index_;
};

// Two decimals followed by an 'x': 1.5 gives '1.50x'.
std::string speed_text(double speed) {
    return timeline::format_fixed(speed, 2) + "x";
}

bool is_text_track(const Value& track) {
    return timeline::has_type(track, "text");
}

// Makes the subtitles of one track lie one after another: a subtitle ends
// where the next one begins. Subtitles that begin together follow one
// another, the shortest first, each ending where it ended (and all of them
// by the time the next one begins); when that leaves one of them no time,
// they share that time equally. Subtitles of no length are left as they
// are.
void end_where_next_begins(Value& track) {
    struct Sub {
        std::int64_t start, end;
        std::size_t index;
    };
    const auto items = timeline::segments(track);
    std::vector<Sub> order;
    order.reserve(items.size());
    timeline::for_each_segment_of(track, [&](const Value& sub, std::size_t i) {
        const std::int64_t start = timeline::target_start(sub);
        const std::int64_t end = timeline::target_end(sub);
        // Subtitles of zero or negative length never enter the order, so they are never written.
        if (end > start) order.push_back({start, end, i});
    });
    // Ties on start go shortest first, then by list position, so the result does not depend on the
    // sort being stable.
    std::sort(order.begin(), order.end(), [](const Sub& a, const Sub& b) {
        return a.start != b.start ? a.start < b.start : a.end != b.end ? a.end < b.end : a.index < b.index;
    });
    for (std::size_t g = 0; g < order.size();) {
        std::size_t next = g + 1;
        std::int64_t slot_end = order[g].end;
        while (next < order.size() && order[next].start == order[g].start) slot_end = order[next++].end;
        if (next < order.size()) slot_end = std::min(slot_end, order[next].start);
        // One after another, each to its own end.
        std::vector<std::pair<std::int64_t, std::int64_t>> laid;
        bool fits = true;
        for (std::size_t k = g; k < next; ++k) {
            const std::int64_t start = k == g ? order[g].start : laid.back().second;
            // Example: A [0,2) and B [0,5), with the next group at 4, give slot_end 4. A is laid
            // at [0,2) and B at [2,4).
            const std::int64_t end = std::min(order[k].end, slot_end);
            fits = fits && end > start;
            laid.emplace_back(start, end);
        }
        // Example: A and B both [0,4), with the next group at 4, would leave B at [4,4), so the
        // slot is shared: A [0,2), B [2,4). Integer division leaves any remainder to the last
        // subtitle. A slot with fewer µs than subtitles gives share 0 and zero lengths to all but
        // the last.
        if (!fits) {
            const auto together = static_cast<std::int64_t>(next - g);
            const std::int64_t share = (slot_end - order[g].start) / together;
            for (std::size_t k = g; k < next; ++k) {
                const std::int64_t start = order[g].start + share * static_cast<std::int64_t>(k - g);
                laid[k - g] = {start, k + 1 == next ? slot_end : start + share};
            }
        }
        for (std::size_t k = g; k < next; ++k) {
            Sub& sub = order[k];
            const auto [start, end] = laid[k - g];
            if (start == sub.start && end == sub.end) continue;
            const timeline::SegmentPlace at_sub(sub.index);
            Value& range = items[sub.index].object_at("target_timerange");
            range.set("start", start);
            range.set("duration", end - start);
        }
        g = next;
    }
}

}  // namespace

// ---- numbers ----

FileNumber::FileNumber(std::string_view digits) {
    // Leading zeros are stripped so equal numbers get equal digits: '007' gives '7' and '000'
    // gives '0'. A string with no digits at all gives the no-number marker.
    const std::size_t first = digits.find_first_not_of('0');
    digits_ = first == std::string_view::npos ? (digits.empty() ? std::string(kNoNumber) : "0")
                                              : std::string(digits.substr(first));
}

bool FileNumber::is_none() const {
    return digits_ == kNoNumber;
}

// With no leading zeros, more digits means a larger number, and equal lengths compare as text: '9'
// < '10' < '12'. Nothing is parsed, so a digit string of any length works.
std::strong_ordering operator<=>(const FileNumber& a, const FileNumber& b) {
    if (a.digits_.size() != b.digits_.size()) return a.digits_.size() <=> b.digits_.size();
    const int c = a.digits_.compare(b.digits_);
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

// The last run of digits wins, and each digit is stored as its ASCII counterpart.
// 'part2_take15.mp4' gives 15; because the extension is removed first, 'clip.mp4' gives no number.
FileNumber extract_number(std::optional<std::string_view> file_name) {
    if (!file_name || file_name->empty()) return FileNumber();
    const std::string_view stem = without_extension(*file_name);
    std::string run, last;
    bool have_last = false;
    for (std::size_t i = 0; i < stem.size();) {
        const int d = digit_value(next_char(stem, i));
        if (d >= 0) {
            run.push_back(static_cast<char>('0' + d));
        } else if (!run.empty()) {
            last.swap(run);
            run.clear();
            have_last = true;
        }
    }
    if (!run.empty()) return FileNumber(run);
    return have_last ? FileNumber(last) : FileNumber();
}

// Without a materials object the index is empty, so no segment has a number. Otherwise the ids are
// checked before the strict index is built.
MaterialIndex material_index(const Value& data, std::string_view list) {
    const Value* materials = timeline::find_materials(data);
    if (!materials) return MaterialIndex();
    require_text_ids(*materials, list);
    return MaterialIndex(*materials, list, MaterialIndex::Mode::Strict);
}

// Audio looks at 'name' before 'material_name'; other lists look the other way round. The first
// member present decides: null gives no name, and anything else goes through string_at. If neither
// is present the result is an empty name, which extract_number reads as no number.
std::optional<std::string_view> material_name(const Value& material, std::string_view list) {
    const bool audio = list == "audios";
    for (std::string_view member : {audio ? "name" : "material_name", audio ? "material_name" : "name"}) {
        const Value* v = material.find(member);
        if (!v) continue;
        if (v->is_null()) return std::nullopt;
        return material.string_at(member);
    }
    return std::string_view();
}

// ---- the four operations ----

bool sort_by_number(Value& data, const LogFunc& log_func) {
    // Both indexes are built first, so a material without a text id fails before anything changes.
    const MaterialIndex videos = material_index(data, "videos");
    const MaterialIndex audios = material_index(data, "audios");
    // The call is refused only when neither the main video nor the audio carries any number.
    if (numbers_on(data, timeline::is_main_video, videos, "videos").empty() &&
        numbers_on(data, timeline::of_type("audio"), audios, "audios").empty()) {
        throw CannotDo(tr("   ⚠️ Không có video hay âm thanh nào mang số trong tên tệp."),
                       tr("không có video hay âm thanh nào mang số trong tên tệp để xếp theo"));
    }
    bool modified = false;
    // Each main video track is sorted and packed from 0 on its own. modified is set even for a
    // track that has no segment list.
    timeline::for_each_track(data, timeline::is_main_video, [&](Value& track, std::size_t) {
        if (Value* segs = track.array_if("segments")) {
            sort_by_number(*segs, videos, "videos");
            pack_from(track, 0);
        }
        modified = true;
    });
    // All audio tracks are emptied and their segments merged into the first audio track, where
    // they are sorted and packed from 0.
    GatheredAudio audio = gather_audio(data);
    if (audio.first && !audio.segments.empty()) {
        timeline::visit_track(data, *audio.first, [&](Value& track, std::size_t) {
            sort_by_number(audio.segments, audios, "audios");
            track.set("segments", std::move(audio.segments));
            pack_from(track, 0);
        });
        modified = true;
    }
    if (modified) {
        // Packed end to end, a track may now end after the timeline did.
        timeline::cover_tracks(data);
        log_func(tr("   -> Đã sắp xếp Video và Audio thẳng hàng."));
    }
    return modified;
}

// The number check runs in its own block before SpeedMaterials is set up, so a refusal comes
// before any change.
bool fit_video_to_audio(Value& data, const LogFunc& log_func) {
    {
        const MaterialIndex videos = material_index(data, "videos");
        const MaterialIndex audios = material_index(data, "audios");
        const std::set<std::string> video_numbers = numbers_on(data, timeline::is_main_video, videos, "videos");
        const std::set<std::string> audio_numbers = numbers_on(data, timeline::of_type("audio"), audios, "audios");
        if (std::none_of(video_numbers.begin(), video_numbers.end(),
                         [&](const std::string& n) { return audio_numbers.contains(n); })) {
            throw CannotDo(tr("   ⚠️ Không có video nào cùng số với một đoạn âm thanh."),
                           tr("không có video nào cùng số với một đoạn âm thanh để khớp"));
        }
    }
    SpeedMaterials speeds(data);
    const MaterialIndex videos = material_index(data, "videos");
    const MaterialIndex audios = material_index(data, "audios");
    GatheredAudio audio = gather_audio(data);
    auto gathered = audio.segments.items();

    // Number -> the last gathered audio segment that carries it.
    std::unordered_map<std::string, std::size_t> by_number;
    for (std::size_t i = 0; i < gathered.size(); ++i) {
        const FileNumber n = segment_number(gathered[i], audios, "audios");
        if (!n.is_none()) by_number[n.digits()] = i;
    }

    bool modified = false;
    std::size_t pairs = 0;
    std::int64_t t = 0;
    std::vector<std::size_t> placed;  // gathered indices, in the order they were placed
    std::vector<bool> is_placed(gathered.size(), false);
    // t runs across the clips of every main video track in order. A clip whose number some audio
    // carries gets that audio's length and a matching speed. The audio is placed at t only the
    // first time it is matched, so several clips with one number share one audio clip.
    timeline::for_each_segment(data, timeline::is_main_video, [&](Value& segment, std::size_t, std::size_t) {
        Value& video = segment;
        const FileNumber n = segment_number(video, videos, "videos");
        if (const auto it = n.is_none() ? by_number.end() : by_number.find(n.digits()); it != by_number.end()) {
            Value& matched = gathered[it->second];
            // Example: a clip with 6,000,000 µs of source matched to 3,000,000 µs of audio becomes
            // 3,000,000 µs long at speed 2.0.
            const double speed = speeds.fit(video, timeline::target_duration(matched));
            if (!is_placed[it->second]) {
                matched.object_at("target_timerange").set("start", t);
                is_placed[it->second] = true;
                placed.push_back(it->second);
            }
            ++pairs;
            log_func("      + Video [" + n.digits() + "] theo MP3 [" + n.digits() + "] -> " + speed_text(speed));
        }
        // Unmatched clips keep their length and are only moved to t, so the video is packed end to
        // end.
        video.object_at("target_timerange").set("start", t);
        t = timeline::add_time(t, timeline::target_duration(video));
        modified = true;
    });

    if (audio.first) {
        timeline::visit_track(data, *audio.first, [&](Value& track, std::size_t) {
            Value list = Value::array();
            list.reserve(gathered.size());
            for (std::size_t i : placed) list.push_back(std::move(gathered[i]));
            // The audio no clip took follows the clips, each named by where it
            // now stands in the track.
            for (std::size_t i = 0; i < gathered.size(); ++i) {
                if (is_placed[i]) continue;
                const timeline::SegmentPlace at_new(list.size());
                // Unmatched audio starts where the video ends and is packed after it.
                gathered[i].object_at("target_timerange").set("start", t);
                t = timeline::add_time(t, timeline::target_duration(gathered[i]));
                list.push_back(std::move(gathered[i]));
            }
            track.set("segments", std::move(list));
        });
        modified = true;
    }
    if (modified) {
        timeline::cover_tracks(data);
        log_func(tr("   -> Đã chuẩn hóa Video theo MP3 cho ") + tr_count(pairs, " cặp."));
    }
    return modified;
}

// The i-th subtitle by start takes the time of the i-th audio clip by start, drawn from every
// audio track. Subtitles beyond the audio count keep their times. Audio [0,3s) and [3s,5s) with
// three subtitles give 0–3 s, 3–5 s, and the third unchanged.
bool fit_subs_to_audio(Value& data, const LogFunc& log_func) {
    struct Times {
        std::int64_t start;
        std::int64_t duration;
    };
    std::vector<Times> audio;
    timeline::for_each_segment(data, timeline::of_type("audio"), [&](Value& segment, std::size_t, std::size_t) {
        audio.push_back({timeline::target_start(segment), timeline::target_duration(segment)});
    });
    std::stable_sort(audio.begin(), audio.end(), [](const Times& a, const Times& b) { return a.start < b.start; });

    const std::optional<std::size_t> text = timeline::find_track(data, is_text_track);
    const Value* subs = text ? timeline::tracks(data)[*text].array_if("segments") : nullptr;
    // Refused with no change when there is no audio, no text track, or a subtitle list that is
    // absent or empty.
    if (audio.empty() || !subs || subs->empty()) {
        throw CannotDo(tr("   [LỖI] Không tìm thấy Audio hoặc Subtitle để đồng bộ."),
                       tr("không có âm thanh hoặc phụ đề để khớp"));
    }
    const std::size_t count = std::min(audio.size(), subs->size());
    timeline::visit_track(data, *text, [&](Value& track, std::size_t) {
        sort_by_start(track);
        timeline::for_each_segment_of(track, [&](Value& sub, std::size_t i) {
            if (i >= count) return;
            Value& range = sub.object_at("target_timerange");
            range.set("start", audio[i].start);
            range.set("duration", audio[i].duration);
        });
        // Audio clips that play together (a music bed under the voice), and
        // subtitles beyond the audio's count that keep their times, would put
        // subtitles over one another.
        end_where_next_begins(track);
    });
    log_func(tr("   -> Đã chuẩn hóa ") + tr_count(count, " đoạn Sub khớp y hệt MP3."));
    return true;
}

// Only the first text track and the first main video track are used. SpeedMaterials is set up
// before the check below, so a speed entry without a text id is reported first.
bool fit_video_to_subs(Value& data, const LogFunc& log_func) {
    SpeedMaterials speeds(data);
    const std::optional<std::size_t> text = timeline::find_track(data, is_text_track);
    const std::optional<std::size_t> video = timeline::find_track(data, timeline::is_main_video);
    Value* subs = nullptr;
    Value* clips = nullptr;
    if (text) timeline::visit_track(data, *text, [&](Value& track, std::size_t) { subs = track.array_if("segments"); });
    if (video) timeline::visit_track(data, *video, [&](Value& track, std::size_t) { clips = track.array_if("segments"); });
    if (!subs || subs->empty() || !clips || clips->empty()) {
        throw CannotDo(tr("   [LỖI] Không tìm thấy Subtitle hoặc Video để đồng bộ."),
                       tr("không có phụ đề hoặc video để khớp"));
    }
    // Subtitles are sorted by start before clip i is paired with subtitle i.
    timeline::visit_track(data, *text, [&](Value& track, std::size_t) { sort_by_start(track); });

    std::int64_t t = 0;
    std::size_t count = 0;
    timeline::visit_track(data, *video, [&](Value& track, std::size_t) {
        sort_by_start(track);
        timeline::for_each_segment_of(track, [&](Value& clip, std::size_t i) {
            // Clip i gets subtitle i's length and a matching speed, and the subtitle moves to the
            // clip's new start t.
            if (i < subs->size()) {
                Value& sub = (*subs)[i];
                const double speed = speeds.fit(clip, timeline::target_duration(sub));
                sub.object_at("target_timerange").set("start", t);
                ++count;
                const std::string position = std::to_string(i + 1);
                log_func("      + Video [" + position + tr("] ép tốc độ theo Sub [") + position + "] -> " +
                         speed_text(speed));
            }
            // Clips beyond the last subtitle keep their length and are packed after the others.
            clip.object_at("target_timerange").set("start", t);
            t = timeline::add_time(t, timeline::target_duration(clip));
        });
        // Own loop: the subtitles past the last clip are a second known track, reached under this track's place.
        for (std::size_t j = clips->size(); j < subs->size(); ++j) {
            Value& sub = (*subs)[j];
            sub.object_at("target_timerange").set("start", t);
            t = timeline::add_time(t, timeline::target_duration(sub));
        }
    });
    timeline::cover_tracks(data);
    log_func(tr("   -> Đã ép Tốc Độ Video theo Sub cho ") + tr_count(count, " đoạn."));
    return true;
}

}  // namespace splicora::operations
