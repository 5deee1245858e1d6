/*
 * Writes a timeline picture as one SVG document: a title and subtitle, one panel per SvgPanel, and
 * a legend at the bottom. Each panel holds a time ruler and a row per track, with segment boxes
 * and their decoration marks. Writer builds a PreviewLayout from the panels once, in its
 * constructor, and asks it for every position, so all panels share one time scale. write() then
 * appends everything to a single string in document order. Segment fills come from CSS classes
 * derived from track types. Text passes through append_xml_escaped, and fit_text shortens labels
 * to a code-point budget.
 */
#include "preview/svg.h"

#include "base/utf8.h"
#include "preview/layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <cstdio>
#include <optional>

namespace splicora {
namespace {

// The picture's width in SVG user units. The layout spans it, and late ruler labels are
// right-aligned against it.
constexpr double kWidth = 1600;
constexpr double kTitleHeight = 62;
constexpr double kLegendHeight = 40;
// This estimates how many code points fit in a box and how far legend items are spaced. A box 100
// units wide takes (100 − 6) / 6.6, that is 14 characters.
constexpr double kCharWidth = 6.6;    // of the 11 px box labels, on average

// Rows of one height, the picture as tall as they need.
constexpr LayoutStyle kStyle{
    .label_width = 190,  // track names on the left
    .right_margin = 20,
    .heading_height = 26,
    .ruler_height = 26,
    .row_pitch = 30,
    .row_gap = 4,
    .panel_gap = 22,
    .min_tick_gap = 90,
    .box_inset = 2,
    .min_box_width = 0.5,
};
// These types always get a fill rule, even when no shown track has them, because the legend draws
// their swatches.
constexpr const char* kLegendTypes[] = {"video", "audio", "text", "effect", "sticker", "filter"};

// XML 1.0's Char: #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF].
bool xml_char(std::uint32_t cp) {
    // The ranges leave out control characters other than tab, newline and carriage return, as well
    // as the surrogate block and U+FFFE/U+FFFF.
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

void number(std::string& out, double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    // 12.50 → 12.5, 12.00 → 12
    while (s.size() > 1 && s.back() == '0' && s.find('.') != std::string_view::npos) s.remove_suffix(1);
    // The '.' test in the loop stops the trimming at the point. So 1600.00 becomes "1600." and
    // then "1600" here, never "16".
    if (!s.empty() && s.back() == '.') s.remove_suffix(1);
    out += s;
}

// ` name="value"`
void attr(std::string& out, const char* name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    number(out, value);
    out += '"';
}

// ` x="…" y="…" width="…" height="…"`
void area(std::string& out, double x, double y, double width, double height) {
    attr(out, "x", x);
    attr(out, "y", y);
    attr(out, "width", width);
    attr(out, "height", height);
}

// Path data: a command letter and its numbers, separated by blanks.
void path_step(std::string& d, char command, std::initializer_list<double> numbers) {
    d += command;
    bool first = true;
    for (const double n : numbers) {
        if (!first) d += ' ';
        first = false;
        number(d, n);
    }
}

void integer(std::string& out, std::uint64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::string hex_colour(std::uint32_t rgb) {
    char buf[8];
    // Masking to 24 bits keeps the output at "#" plus six hex digits, which fits buf with its
    // terminator.
    std::snprintf(buf, sizeof buf, "#%06X", rgb & 0xFFFFFFu);
    return buf;
}

// A CSS class name from a track type: lower-case letters, digits and '-' only.
std::string class_name(std::string_view type) {
    // Other characters are dropped and upper-case letters folded, so "Video_Overlay" gives
    // "videooverlay". Different types can therefore share one class.
    std::string out;
    for (const char c : type) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') out += c;
        else if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
    }
    // A CSS identifier cannot begin with a digit or a hyphen.
    if (out.empty()) return "other";
    // "3d" becomes "t3d" and "-x" becomes "t-x".
    if (out[0] != '-' && (out[0] < '0' || out[0] > '9')) return out;
    std::string prefixed(1, 't');
    return prefixed += out;
}

// Builds one picture. write() moves its buffer out, so each Writer is used once, through
// timeline_svg. title_ and panels_ are views, and the caller's data must outlive the Writer.
class Writer {
public:
    // The layout starts below the title band and is kWidth wide. write() reads the picture's
    // height back from layout_.bottom().
    Writer(std::string_view title, std::span<const SvgPanel> panels)
        : title_(title), panels_(panels), layout_(contents(panels), Box{0, kTitleHeight, kWidth, 0}, kStyle) {}

    std::string write() {
        // The legend is drawn 8 units into the band below the last panel, so the height adds the
        // panel gap and the legend band.
        const double height = layout_.bottom() + kStyle.panel_gap + kLegendHeight;

        // This is only a capacity hint: about 4 KiB for the head and styles, and 260 bytes per
        // segment.
        out_.reserve(4096 + segments() * 260);
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
        attr(out_, "width", kWidth);
        attr(out_, "height", height);
        out_ += " viewBox=\"0 0 ";
        number(out_, kWidth);
        out_ += ' ';
        number(out_, height);
        out_ += "\" font-family=\"DejaVu Sans, Segoe UI, Arial, sans-serif\">\n<title>";
        append_xml_escaped(out_, title_);
        out_ += "</title>\n<style>"
                ".bg{fill:#1e1e1e}.title{fill:#f0f0f0;font-size:20px;font-weight:bold}"
                ".sub{fill:#a0a0a0;font-size:12px}.heading{fill:#f0f0f0;font-size:14px;font-weight:bold}"
                ".lane{fill:#2a2a2a}.label{fill:#d0d0d0;font-size:12px}.detail{fill:#8a8a8a;font-size:10px}"
                ".tick{stroke:#606060;stroke-width:1}.tick-label{fill:#a0a0a0;font-size:10px}"
                ".seg{stroke:#101010;stroke-width:0.5}.muted{fill-opacity:0.35;stroke:#e0e0e0;stroke-dasharray:3 2}"
                ".name{fill:#101010;font-size:11px}.transition{fill:#ffffff;stroke:#101010;stroke-width:0.6}"
                ".anim{fill:#fde047}.kf{fill:#f43f5e}.fx{fill:#e9d5ff;stroke:#6b21a8;stroke-width:0.5}"
                ".legend{fill:#c0c0c0;font-size:11px}";
        // One fill per track type on show, and for those of the legend.
        std::map<std::string, std::uint32_t> fills;
        // emplace keeps the first colour given to a class, so the legend types come first.
        // std::map writes the rules sorted by class name.
        for (const char* type : kLegendTypes) fills.emplace(class_name(type), track_colour(type));
        for (const SvgPanel& p : panels_) {
            if (!p.model) continue;
            for (const TimelineTrack& t : p.model->tracks) fills.emplace(class_name(t.type), track_colour(t.type));
        }
        // Each rule fills both the segment boxes and the legend swatches of that class.
        for (const auto& [cls, colour] : fills) out_ += ".seg." + cls + ",.swatch." + cls + "{fill:" + hex_colour(colour) + "}";
        out_ += "</style>\n";
        out_ += "<rect class=\"bg\" x=\"0\" y=\"0\" width=\"100%\" height=\"100%\"/>\n";
        text("title", 16, 28, title_);
        text("sub", 16, 48, subtitle());

        // panels_ and layout_.panels() pair up by index, since contents() passes one entry per
        // SvgPanel.
        for (std::size_t i = 0; i < panels_.size(); ++i) panel(panels_[i], layout_.panels()[i]);
        legend(layout_.bottom() + kStyle.panel_gap + 8);
        out_ += "</svg>\n";
        return std::move(out_);
    }

private:
    // A panel has a heading line when it is labelled or one of several.
    static std::vector<PanelContent> contents(std::span<const SvgPanel> panels) {
        std::vector<PanelContent> out;
        for (const SvgPanel& p : panels) out.push_back(PanelContent{p.model, !p.label.empty() || panels.size() > 1});
        return out;
    }

    std::size_t segments() const {
        std::size_t n = 0;
        for (const SvgPanel& p : panels_) n += p.model ? p.model->segment_count() : 0;
        return n;
    }

    std::string subtitle() const {
        // With a single model, its counts go in the subtitle. Otherwise each panel heading carries
        // its own counts, and the subtitle names the shared time scale.
        if (panels_.size() == 1 && panels_[0].model) return stats(*panels_[0].model);
        return "time scale " + format_time(layout_.span()) + " for every panel";
    }

    static std::string stats(const TimelineModel& m) {
        std::string s = format_time(m.span()) + " · " + counted(m.tracks.size(), "track") + " · " +
                        counted(m.segment_count(), "segment");
        // For example, "0:30 · 3 tracks · 12 segments · 2 not drawn (see the command's messages)".
        if (m.left_out > 0) s += " · " + std::to_string(m.left_out) + " not drawn (see the command's messages)";
        return s;
    }

    void text(const char* cls, double x, double y, std::string_view content, const char* anchor = nullptr) {
        out_ += "<text class=\"";
        out_ += cls;
        out_ += '"';
        attr(out_, "x", x);
        attr(out_, "y", y);
        if (anchor) {
            out_ += " text-anchor=\"";
            out_ += anchor;
            out_ += '"';
        }
        out_ += '>';
        append_xml_escaped(out_, content);
        out_ += "</text>\n";
    }

    void panel(const SvgPanel& p, const PanelLayout& at) {
        out_ += "<g class=\"panel\">\n";
        std::string heading = p.label;
        // The heading is the label alone, the counts alone, or "label — counts". With one panel,
        // the counts are in the subtitle instead.
        if (p.model && panels_.size() > 1) heading += (heading.empty() ? "" : " — ") + stats(*p.model);
        if (!heading.empty()) text("heading", 16, at.area.y + 17, heading);
        // The ruler is drawn even for a panel without a model.
        ruler(at.ruler_top);
        if (p.model) {
            for (std::size_t row = 0; row < p.model->tracks.size(); ++row) track(at, row);
            if (p.model->tracks.empty()) text("label", layout_.plot_left(), at.rows_top + 17, "(no tracks)");
        }
        out_ += "</g>\n";
    }

    void ruler(double top) {
        const double base = top + kStyle.ruler_height - 4;
        out_ += "<g class=\"ruler\">\n";
        // Ticks come from the shared layout, so every panel's ruler matches. Sixty units are kept
        // for a label, so at width 1600 any tick past x 1540 has its label right-aligned.
        for (const RulerTick& tick : layout_.ticks()) {
            out_ += "<line class=\"tick\"";
            attr(out_, "x1", tick.x);
            attr(out_, "y1", base - 6);
            attr(out_, "x2", tick.x);
            attr(out_, "y2", base);
            out_ += "/>\n";
            // The last labels stand left of their tick, inside the picture.
            if (tick.x + 60 > kWidth) text("tick-label", tick.x - 3, base - 8, tick.label, "end");
            else text("tick-label", tick.x + 3, base - 8, tick.label);
        }
        out_ += "</g>\n";
    }

    void track(const PanelLayout& at, std::size_t row) {
        const TimelineTrack& t = at.model->tracks[row];
        const Box lane = layout_.lane(at, row);
        const double top = lane.y;
        const std::string cls = class_name(t.type);
        out_ += "<g class=\"track ";
        out_ += cls;
        out_ += "\" data-track=\"";
        // data-track and data-segment carry the document's indexes, not row positions. This lets
        // boxes be traced back to the document even when segments were left out.
        integer(out_, t.index);
        out_ += "\">\n<rect class=\"lane\"";
        area(out_, lane.x, lane.y, lane.width, lane.height);
        out_ += "/>\n";

        std::string label = track_title(t);
        if (!t.name.empty()) label += " " + t.name;
        // The label is capped at 26 code points, counting the "…" that ends a shortened label.
        text("label", 12, top + 12, fit_text(label, 26));
        std::string detail = counted(t.segments.size(), "segment");
        text("detail", 12, top + 23, detail);

        for (const TimelineSegment& s : t.segments) {
            const Box box = layout_.segment_box(at, row, s);
            out_ += "<rect class=\"seg ";
            out_ += cls;
            if (s.muted) out_ += " muted";
            out_ += '"';
            area(out_, box.x, box.y, box.width, box.height);
            out_ += " data-track=\"";
            integer(out_, t.index);
            out_ += "\" data-segment=\"";
            integer(out_, s.index);
            out_ += "\"><title>";
            tooltip(s);
            out_ += "</title></rect>\n";
            // Captions appear only on boxes at least 28 units wide. The character budget is the
            // inner width divided by kCharWidth.
            if (box.width >= 28) {
                const std::string caption = label_of(s);
                if (!caption.empty()) {
                    text("name", box.x + 3, box.y + 14,
                         fit_text(caption, static_cast<std::size_t>((box.width - 6) / kCharWidth)));
                }
            }
        }

        // Every box of a row has the lane's height less the inset.
        const double y0 = top + kStyle.box_inset, h = lane.height - 2 * kStyle.box_inset;
        std::string transitions, keyframes, animations, effects;
        // Marks are gathered into one path string per kind, so a row gets at most four path
        // elements.
        for (const Mark& m : layout_.marks(at, row)) {
            switch (m.kind) {
                // Transitions sit near the top of the box, keyframes near its bottom, animation
                // triangles on the bottom edge, and effect squares at the top.
                case Mark::Kind::Transition: diamond(transitions, m.x, y0 + 4, 4.5); break;
                case Mark::Kind::Keyframe: diamond(keyframes, m.x, y0 + h - 3, 2.5); break;
                // An in-animation triangle starts just right of its mark and points right. An
                // out-animation triangle starts just left of its mark and points left.
                case Mark::Kind::AnimationIn: triangle(animations, m.x + 1, y0 + h, 1); break;
                case Mark::Kind::AnimationOut: triangle(animations, m.x - 1, y0 + h, -1); break;
                case Mark::Kind::Effect: square(effects, m.x + 2, y0 + 1); break;
            }
        }
        path("transition", transitions);
        path("kf", keyframes);
        path("anim", animations);
        path("fx", effects);
        out_ += "</g>\n";
    }

    static std::string label_of(const TimelineSegment& s) {
        std::string caption = s.name;
        // The test is an exact comparison, so only a speed of exactly 1 goes without a prefix. For
        // example: "×1.50 clip.mp4".
        if (s.speed != 1.0) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "×%.2f", s.speed);
            caption = caption.empty() ? buf : std::string(buf) + " " + caption;
        }
        return caption;
    }

    // What the box's <title> says: material, time range, decorations.
    void tooltip(const TimelineSegment& s) {
        if (s.name.empty()) {
            out_ += '(';
            out_ += material_kind_name(s.kind);
            out_ += ')';
        } else {
            append_xml_escaped(out_, s.name);
        }
        out_ += " · ";
        append_time(out_, s.start);
        out_ += " – ";
        append_time(out_, s.end());
        if (s.speed != 1.0) {
            char buf[32];
            std::snprintf(buf, sizeof buf, " · speed ×%.2f", s.speed);
            out_ += buf;
        }
        if (s.muted) out_ += " · muted";
        if (s.keyframe_points) {
            out_ += " · ";
            integer(out_, s.keyframe_points);
            out_ += " keyframes";
        }
        for (const SegmentAnimation& a : s.animations) {
            out_ += a.kind == AnimationKind::In ? " · in: " : a.kind == AnimationKind::Out ? " · out: " : " · animation: ";
            append_xml_escaped(out_, a.name);
        }
        for (const std::string& e : s.effects) {
            out_ += " · effect: ";
            append_xml_escaped(out_, e);
        }
        if (s.transition) {
            out_ += " · transition: ";
            append_xml_escaped(out_, s.transition->name);
        }
    }

    static void diamond(std::string& d, double x, double y, double r) {
        path_step(d, 'M', {x, y - r});
        // Draws from the top vertex around the right, bottom and left vertices. r 4.5 at (100, 10)
        // gives "M100 5.5l4.5 4.5 -4.5 4.5 -4.5 -4.5z".
        path_step(d, 'l', {r, r, -r, r, -r, -r});
        d += 'z';
    }

    // A small triangle on the bottom edge pointing into the box.
    static void triangle(std::string& d, double x, double bottom, int direction) {
        // Draws a vertical edge 8 units up from the bottom, then a slant to 6 units across and
        // back down. A direction of −1 mirrors the triangle to the left.
        path_step(d, 'M', {x, bottom});
        path_step(d, 'v', {-8});
        path_step(d, 'l', {6.0 * direction, 8});
        d += 'z';
    }

    static void square(std::string& d, double x, double y) {
        path_step(d, 'M', {x, y});
        // A 5 × 5 square with its top-left corner at (x, y).
        d += "h5v5h-5z";
    }

    void path(const char* cls, const std::string& d) {
        // A row with no marks of a kind emits no element for it.
        if (d.empty()) return;
        out_ += "<path class=\"";
        out_ += cls;
        out_ += "\" d=\"";
        out_ += d;
        out_ += "\"/>\n";
    }

    void legend(double top) {
        double x = 16;
        auto item = [&](const std::string& swatch, std::string_view words) {
            out_ += swatch;
            text("legend", x + 14, top + 10, words);
            // Each item advances x by 24 units plus an estimate of the text width. "video" moves x
            // by 24 + 5 × 6.6 = 57 units. The estimate counts bytes, so non-ASCII words are
            // over-estimated.
            x += 24 + kCharWidth * static_cast<double>(words.size());
        };
        auto box = [&](const char* type) {
            std::string s = "<rect class=\"swatch " + class_name(type) + "\"";
            area(s, x, top + 1, 10, 10);
            return s + "/>\n";
        };
        // Only capture-free lambdas are passed in, and they convert to this function pointer.
        auto mark = [&](const char* cls, void (*draw)(std::string&, double, double)) {
            std::string d;
            draw(d, x + 5, top + 6);
            return "<path class=\"legend-mark " + std::string(cls) + "\" d=\"" + d + "\"/>\n";
        };
        out_ += "<g class=\"legend-items\">\n";
        for (const char* type : kLegendTypes) item(box(type), type);
        item(mark("transition", [](std::string& d, double cx, double cy) { diamond(d, cx, cy, 4.5); }),
             "transition to the next clip");
        item(mark("anim", [](std::string& d, double cx, double cy) { triangle(d, cx - 3, cy + 4, 1); }),
             "in / out animation");
        item(mark("kf", [](std::string& d, double cx, double cy) { diamond(d, cx, cy, 3); }), "keyframe");
        item(mark("fx", [](std::string& d, double cx, double cy) { square(d, cx - 2.5, cy - 2.5); }),
             "effect on the clip");
        // The empty swatch still leaves the 14-unit indent before the words.
        item("", "dashed, pale: muted · ×1.50: speed");
        out_ += "</g>\n";
    }

    std::string_view title_;
    std::span<const SvgPanel> panels_;
    PreviewLayout layout_;
    std::string out_;
};

}  // namespace

// ASCII bytes are escaped or kept. Longer sequences are decoded as UTF-8. A forbidden character or
// a sequence that does not decode becomes U+FFFD. After a failed decode, scanning moves one byte
// on, so a lone 0x80 byte gives one replacement character.
void append_xml_escaped(std::string& out, std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                default:
                    if (xml_char(c)) out += static_cast<char>(c);
                    else out += "\xEF\xBF\xBD";
            }
            ++i;
            continue;
        }
        const std::optional<utf8::Decoded> sequence = utf8::decode(text, i);
        if (sequence && xml_char(sequence->code_point)) {
            out.append(text.data() + i, sequence->length);
            i += sequence->length;
        } else {
            out += "\xEF\xBF\xBD";
            i += sequence ? sequence->length : 1;
        }
    }
}

// Code points are counted by the length of their lead byte. With more than max_chars, the first
// max_chars − 1 are kept and "…" is added, so "abcdef" with a limit of 4 gives "abc…", while
// "abcd" stays whole.
std::string fit_text(std::string_view text, std::size_t max_chars) {
    if (max_chars == 0) return {};
    // Where each of the first max_chars + 1 code points begins.
    std::size_t count = 0, cut = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        if (count == max_chars - 1) cut = i;
        if (count == max_chars) return std::string(text.substr(0, cut)) + "…";
        const std::size_t len = utf8::lead(static_cast<unsigned char>(text[i])).length;
        // A byte that is no lead byte steps one byte. A sequence cut off by the end of the text is
        // clamped to it.
        i += len ? std::min(len, text.size() - i) : 1;
    }
    return std::string(text);
}

// The Writer is a temporary, so the title and panels only need to live for this call.
std::string timeline_svg(std::string_view title, std::span<const SvgPanel> panels) {
    return Writer(title, panels).write();
}

}  // namespace splicora
