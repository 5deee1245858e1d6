// The SVG picture: user text escaped (or replaced where XML cannot hold
// it), one box per segment with its place, names cut by characters, both
// panels of a before/after picture on one time scale. Well-formedness of
// whole pictures is checked by Python's XML parser (tests/python).
#include "preview/svg.h"
#include "json/reader.h"

#include <gtest/gtest.h>

#include <regex>

namespace splicora {
namespace {

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(TimelineSvg, EscapesTextAndReplacesWhatXmlCannotHold) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : std::vector<Case>{
             {"plain Dự án 中文 😀", "plain Dự án 中文 😀"},
             {R"(<b>&amp;"x"'y')", "&lt;b&gt;&amp;amp;&quot;x&quot;&apos;y&apos;"},
             {"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
             {std::string("nul\0bel\x07", 8), "nul\xEF\xBF\xBD" "bel\xEF\xBF\xBD"},
             {"\xC3", "\xEF\xBF\xBD"},                      // cut short
             {"\xC3(", "\xEF\xBF\xBD("},                    // a bad continuation
             {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},      // overlong
             {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
             {"\xEF\xBF\xBE|\xEF\xBF\xBF", "\xEF\xBF\xBD|\xEF\xBF\xBD"},  // U+FFFE, U+FFFF
         }) {
        std::string out;
        append_xml_escaped(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(TimelineSvg, CutsNamesByCharacters) {
    EXPECT_EQ(fit_text("beach.mp4", 20), "beach.mp4");
    EXPECT_EQ(fit_text("beach.mp4", 9), "beach.mp4");
    EXPECT_EQ(fit_text("beach.mp4", 5), "beac…");
    EXPECT_EQ(fit_text("Phụ đề mẫu", 4), "Phụ…");  // never half of "ụ"
    EXPECT_EQ(fit_text("中文字幕", 2), "中…");
    EXPECT_EQ(fit_text("abc", 1), "…");
    EXPECT_EQ(fit_text("abc", 0), "");
}

const char* const kDocument = R"({"duration": 10000000,
    "materials": {"videos": [{"id": "V", "material_name": "<clip> & \"one\""}],
                  "transitions": [{"id": "T", "name": "Mix", "duration": 500000}]},
    "tracks": [
      {"type": "video", "segments": [
        {"material_id": "V", "extra_material_refs": ["T"], "target_timerange": {"start": 0, "duration": 4000000}},
        {"material_id": "V", "volume": 0.0, "target_timerange": {"start": 4000000, "duration": 6000000}}]},
      {"type": "text\"><script>", "segments": [{"target_timerange": {"start": 1000000, "duration": 1}}]}]})";

TEST(TimelineSvg, OneBoxPerSegmentWithItsPlace) {
    const TimelineModel model = build_timeline_model(json::parse(kDocument));
    const SvgPanel panel{"", &model};
    const std::string svg = timeline_svg("Dự án <1> & \"2\"", std::span(&panel, 1));
    EXPECT_EQ(count(svg, "<rect class=\"seg "), 3u);
    EXPECT_EQ(count(svg, "data-track=\"0\" data-segment=\"0\""), 1u);
    EXPECT_EQ(count(svg, "data-track=\"0\" data-segment=\"1\""), 1u);
    EXPECT_EQ(count(svg, "data-track=\"1\" data-segment=\"0\""), 1u);
    EXPECT_EQ(count(svg, "<rect class=\"seg video muted\""), 1u);
    EXPECT_NE(svg.find("<title>Dự án &lt;1&gt; &amp; &quot;2&quot;</title>"), std::string::npos);
    EXPECT_NE(svg.find("&lt;clip&gt; &amp; &quot;one&quot; · 0:00.000 – 0:04.000 · transition: Mix"),
              std::string::npos);
    // The odd track type becomes a harmless class name, and its label text is escaped.
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_NE(svg.find("class=\"seg textscript\""), std::string::npos);
    EXPECT_EQ(count(svg, "<path class=\"transition\""), 1u);
    // A ruler over 10 s, labelled.
    EXPECT_NE(svg.find(">0:00</text>"), std::string::npos);
    EXPECT_NE(svg.find(">0:10</text>"), std::string::npos);
}

TEST(TimelineSvg, BeforeAndAfterShareOneTimeScale) {
    const TimelineModel before = build_timeline_model(json::parse(kDocument));
    TimelineModel after = before;
    after.tracks.resize(1);
    after.tracks[0].segments.resize(1);  // 0 – 4 s, on a timeline that is still 10 s long
    const SvgPanel panels[] = {{"Trước", &before}, {"Sau", &after}};
    const std::string svg = timeline_svg("x", panels);
    EXPECT_EQ(count(svg, "<g class=\"panel\">"), 2u);
    EXPECT_EQ(count(svg, "<rect class=\"seg "), 4u);
    // The first clip has the same box in both panels: same x and width.
    std::vector<std::string> boxes;
    const std::regex rect(R"re(<rect class="seg video" x="([^"]+)" y="[^"]+" width="([^"]+)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it) {
        boxes.push_back((*it)[1].str() + "/" + (*it)[2].str());
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], boxes[1]);
}

}  // namespace
}  // namespace splicora
