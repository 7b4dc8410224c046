/*
 * Draws the trigger page from a prepared state and compares the glyphs at fixed rows and columns.
 * A test picks the trigger type first, then fills that type's parameter bytes through group(), and
 * only then draws. Byte 0 of a group holds the source, byte 1 the slope or polarity and byte 3 the
 * choice for item 5; the mode in byte 2 is taken from the edge group whatever the type. The pulse
 * time lies outside the groups and is also tested alone through draw_trigger_time. An option
 * without a text leaves its value blank while the item's label stays.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/text/menu_cells.h"
#include "text/menu/page_drawers.h"
#include "text/menu/page_grid.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

using test::big;
using test::blank;
using test::Cell;
using test::holds;
using test::holds_prop;
using test::lead;
using test::point;
using test::small;

constexpr TextSet kZh = TextSet::chinese, kEn = TextSet::english;

// The type is set in the constructor because group() depends on it. Types 0, 1 and 2 are edge,
// pulse width and video.
struct Page {
    std::unique_ptr<FrameBuffer> fb = std::make_unique<FrameBuffer>();
    StateRecord state;

    explicit Page(uint8_t type, uint8_t text_set = 0) {
        state.trig_type = type;
        state.text_set = text_set;
    }
    // Points into this Page's own state, at the parameters of the type held at the time of the
    // call, so what is written shows at the next draw(). It is used with types 0 to 2; the test of
    // type 3 writes trig_params directly.
    uint8_t* group() { return state.trig_params[state.trig_type]; }
    void draw() { draw_trigger_page(*fb, state); }
};

// A small glyph takes one column. Sources 0 to 2 have three glyphs in columns 35 to 37, while
// source 3 adds a slash and a 5 and so runs from column 34 to 38. The cells are the same for all
// three types.
TEST(TriggerPage, SourceCellsOnRow84) {
    const struct {
        uint8_t source;
        std::vector<Cell> cells;
        int first_column;
    } cases[] = {
        {0, {small(13, 84, 35), small(18, 84, 36), small(1, 84, 37)}, 35},
        {1, {small(13, 84, 35), small(18, 84, 36), small(2, 84, 37)}, 35},
        {2, {small(15, 84, 35), small(34, 84, 36), small(30, 84, 37)}, 35},
        {3,
         {small(15, 84, 34), small(34, 84, 35), small(30, 84, 36), small(37, 84, 37),
          small(5, 84, 38)},
         34},
    };
    for (uint8_t type : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        for (const auto& c : cases) {
            Page p(type);
            p.group()[0] = c.source;
            p.draw();
            for (const Cell& cell : c.cells) {
                EXPECT_TRUE(holds(*p.fb, {cell})) << "type " << int(type) << " s " << int(c.source);
            }
            // Column 34 belongs to the five-glyph name alone, so it must be empty beside a
            // three-glyph one.
            if (c.first_column == 35) {
                EXPECT_TRUE(blank(*p.fb, 84, 92, 34, 34));
            }
        }
    }
}

// With source 2 the option in byte 3 has no say in item 5. Option 1 would otherwise change the
// label to the filter text, as EdgeCouplingOptionOneRelabelsTheItem shows, and 7 checks that an
// option out of range gets the same fixed text.
TEST(TriggerPage, EdgeFromExtShowsTheNonChannelCouplingWhateverOption) {
    for (uint8_t option : {uint8_t(0), uint8_t(1), uint8_t(7)}) {
        Page p(0, 1);
        p.group()[0] = 2;
        p.group()[3] = option;
        p.draw();
        EXPECT_TRUE(holds_prop(*p.fb, label_row(kEn, 5), 34, text_trig_coupling_en));
        EXPECT_TRUE(holds_prop(*p.fb, value_row(kEn, 5), 34, text_trig_non_channel_en));
    }
}

// Source 4 is written in the large font from row 80, not as small cells on row 84. Its two chinese
// glyphs are two columns wide each and fill columns 34 to 37, which is why 38 and 39 must be
// blank.
TEST(TriggerPage, EdgeFromAcLineReplacesTheSourceCells) {
    Page zh(0, 0);
    zh.group()[0] = 4;
    zh.draw();
    EXPECT_TRUE(holds(*zh.fb, {big(text_trig_source_ac_line_zh[0], 80, 34),
                               big(text_trig_source_ac_line_zh[1], 80, 36)}));
    EXPECT_TRUE(blank(*zh.fb, 80, 96, 38, 39));

    Page en(0, 1);
    en.group()[0] = 4;
    en.draw();
    EXPECT_TRUE(holds_prop(*en.fb, 82, 34, text_trig_source_ac_line_en));
}

// Source 4 has a name for type 0 only, so types 1 and 2 must leave it out; 5 and 255 have none
// even there. The area checked covers both the small cells at row 84 and the large text from row
// 80.
TEST(TriggerPage, NoSourceForUnknownValuesOrAcLineOutsideEdge) {
    for (const auto& [type, source] :
         {std::pair{1, 4}, std::pair{2, 4}, std::pair{0, 5}, std::pair{0, 255}}) {
        Page p(static_cast<uint8_t>(type));
        p.group()[0] = static_cast<uint8_t>(source);
        p.draw();
        EXPECT_TRUE(blank(*p.fb, 80, 96, 33, 39)) << type << " " << source;
    }
}

// The edge group says 1 and the other two say 0, so a drawer that read the mode from the current
// type's group would see the wrong value for types 1 and 2. The second page sets mode 2, which has
// no text: the label of item 4 stays and its value is blank.
TEST(TriggerPage, ModeReadsTheEdgeGroupForEveryType) {
    for (uint8_t type : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        Page p(type, 1);
        p.state.trig_params[0][2] = 1;
        p.state.trig_params[1][2] = 0;
        p.state.trig_params[2][2] = 0;
        p.draw();
        EXPECT_TRUE(holds_prop(*p.fb, value_row(kEn, 4), 34, text_trig_normal_en)) << int(type);
    }
    Page none(0, 0);
    none.state.trig_params[0][2] = 2;
    none.draw();
    EXPECT_TRUE(holds(*none.fb, {big(text_trig_mode_zh[0], label_row(kZh, 4), 34)}));
    EXPECT_TRUE(blank(*none.fb, value_row(kZh, 4), value_row(kZh, 4) + 16, 34, 39));
}

// In the chinese layout a value stands 18 rows below its label: 102 and 120 for item 3, 182 and
// 200 for item 5.
TEST(TriggerPage, EdgeItems) {
    Page p(0, 0);
    p.group()[1] = 1;
    p.group()[3] = 3;
    p.draw();
    EXPECT_TRUE(holds(
        *p.fb, {big(text_trig_type_value_zh[0][0], 40, 34), big(text_trig_slope_zh[0], 102, 34),
                big(text_trig_falling_zh[0], 120, 34), big(text_trig_coupling_zh[0], 182, 34),
                big(text_trig_edge_coupling_zh[3][0], 200, 34),
                big(text_trig_edge_coupling_zh[3][1], 200, 36)}));
}

// Option 1 swaps the label of item 5 for the filter text, but its value still comes from entry 1
// of the coupling table. Option 4 and slope 2 are the first values past the known ones and must
// give blank values under the usual labels.
TEST(TriggerPage, EdgeCouplingOptionOneRelabelsTheItem) {
    Page p(0, 1);
    p.group()[3] = 1;
    p.draw();
    EXPECT_TRUE(holds_prop(*p.fb, label_row(kEn, 5), 34, text_trig_filter_en));
    EXPECT_TRUE(holds_prop(*p.fb, value_row(kEn, 5), 34, text_trig_edge_coupling_en[1]));

    Page unknown(0, 1);
    unknown.group()[3] = 4;
    unknown.group()[1] = 2;
    unknown.draw();
    EXPECT_TRUE(holds_prop(*unknown.fb, label_row(kEn, 5), 34, text_trig_coupling_en));
    EXPECT_TRUE(blank(*unknown.fb, value_row(kEn, 5), value_row(kEn, 5) + 10, 34, 39));
    EXPECT_TRUE(holds_prop(*unknown.fb, label_row(kEn, 3), 34, text_trig_slope_en));
    EXPECT_TRUE(blank(*unknown.fb, value_row(kEn, 3), value_row(kEn, 3) + 10, 34, 39));
}

// The comparison glyph has column 33 to itself, left of the time, so each can be missing without
// the other. Range 0 leaves the glyph without a time, and option 4 leaves the time without a
// glyph. In range 8 the value 250 reads 2.50 s: there is no prefix, so the second sign moves to
// column 37 and a blank glyph fills column 38.
TEST(TriggerPage, PulseWidthComparisonAndTime) {
    const uint8_t expected[4] = {40, 41, 38, 39};
    for (uint8_t option = 0; option < 4; ++option) {
        Page p(1, 1);
        p.group()[3] = option;
        p.state.trig_time_range = 0;
        p.draw();
        EXPECT_TRUE(holds(*p.fb, {small(expected[option], 204, 33)}));
        EXPECT_TRUE(blank(*p.fb, 204, 212, 34, 39)) << "range 0 draws no time";
        EXPECT_TRUE(holds_prop(*p.fb, label_row(kEn, 5), 34, text_trig_when_en));
    }
    Page p(1, 0);
    p.group()[3] = 4;
    p.group()[1] = 1;
    p.state.trig_time_range = 8;
    p.state.trig_time_value = 250;
    p.draw();
    EXPECT_TRUE(blank(*p.fb, 204, 212, 33, 33));
    EXPECT_TRUE(holds(
        *p.fb, {point(2, 204, 34), small(5, 204, 35), small(0, 204, 36),
                small(glyph_second, 204, 37), small(glyph_blank, 204, 38),
                big(text_trig_polarity_zh[0], 102, 34), big(text_trig_negative_zh[0], 120, 34)}));
}

TEST(TriggerTime, ByRange) {
    const struct {
        uint8_t range;
        uint16_t value;
        std::vector<Cell> number;
        uint8_t prefix;
    } cases[] = {
        {1, 123, {small(1, 204, 34), small(2, 204, 35), small(3, 204, 36)}, 59},
        {2, 125, {point(1, 204, 34), small(2, 204, 35), small(5, 204, 36)}, 66},
        {3, 250, {lead(2, 204, 34), point(5, 204, 35), small(0, 204, 36)}, 66},
        {4, 999, {small(9, 204, 34), small(9, 204, 35), small(9, 204, 36)}, 66},
        {5, 500, {point(5, 204, 34), small(0, 204, 35), small(0, 204, 36)}, 58},
        {6, 100, {lead(1, 204, 34), point(0, 204, 35), small(0, 204, 36)}, 58},
        {7, 7, {small(0, 204, 34), small(0, 204, 35), small(7, 204, 36)}, 58},
    };
    for (const auto& c : cases) {
        Page p(1);
        p.state.trig_time_range = c.range;
        p.state.trig_time_value = c.value;
        draw_trigger_time(*p.fb, p.state);
        for (const Cell& cell : c.number) EXPECT_TRUE(holds(*p.fb, {cell})) << int(c.range);
        EXPECT_TRUE(holds(*p.fb, {small(c.prefix, 204, 37), small(glyph_second, 204, 38)}));
    }
    // Ranges run from 1 to 8. The function is called without the rest of the page, so for other
    // values the whole screen can be required to be blank.
    for (uint8_t range : {uint8_t(0), uint8_t(9), uint8_t(255)}) {
        Page p(1);
        p.state.trig_time_range = range;
        draw_trigger_time(*p.fb, p.state);
        EXPECT_TRUE(blank(*p.fb, 0, 239, 0, 39)) << int(range);
    }
}

// Video keeps the coupling label for item 5 but takes the value from the field table. That table
// has entries 0 and 1, so option 2 leaves the value blank.
TEST(TriggerPage, VideoItems) {
    Page zh(2, 0);
    zh.group()[3] = 1;
    zh.group()[1] = 0;
    zh.draw();
    EXPECT_TRUE(holds(
        *zh.fb, {big(text_trig_polarity_zh[0], 102, 34), big(text_trig_normal_zh[0], 120, 34),
                 big(text_trig_coupling_zh[0], 182, 34), big(text_trig_field_zh[1][0], 200, 34),
                 big(text_trig_field_zh[1][1], 200, 36), big(text_trig_field_zh[1][2], 200, 38)}));
    Page en(2, 1);
    en.group()[3] = 2;
    en.draw();
    EXPECT_TRUE(holds_prop(*en.fb, value_row(kEn, 3), 34, text_trig_normal_en));
    EXPECT_TRUE(blank(*en.fb, value_row(kEn, 5), value_row(kEn, 5) + 10, 34, 39));
}

// A type without a group of its own: the title, the type and source labels and the mode.
TEST(TriggerPage, UnknownTypeShowsOnlyTheCommonItems) {
    for (uint8_t text_set : {uint8_t(0), uint8_t(1)}) {
        Page p(3, text_set);
        // On an edge page source 4 would be written out. For type 3 the source must stay blank
        // although the mode, from the same group, is drawn.
        p.state.trig_params[0][0] = 4;
        p.state.trig_params[0][2] = 0;
        p.draw();
        const TextSet set = text_set_of(text_set);
        // Height of a line of text: 16 rows for the chinese glyphs, 10 for the english letters.
        const int h = set == kZh ? 16 : 10;
        EXPECT_FALSE(blank(*p.fb, title_row(set), title_row(set) + h, 34, 39));
        for (int item : {1, 2, 4}) {
            EXPECT_FALSE(blank(*p.fb, label_row(set, item), label_row(set, item) + h, 34, 39));
        }
        EXPECT_FALSE(blank(*p.fb, value_row(set, 4), value_row(set, 4) + h, 34, 39));
        for (int item : {1, 2, 3, 5}) {
            // Starts at column 33, so that a stray pulse width comparison glyph would be caught as
            // well.
            EXPECT_TRUE(blank(*p.fb, value_row(set, item), value_row(set, item) + 16, 33, 39))
                << "value of item " << item;
        }
        for (int item : {3, 5}) {
            EXPECT_TRUE(blank(*p.fb, label_row(set, item), label_row(set, item) + h, 33, 39))
                << "label of item " << item;
        }
    }
}

}  // namespace
}  // namespace glintdeck
