/*
 * Checks a text field against made-up glyphs of known size, so that positions, line breaks,
 * rubies, colours and vertex counts can be stated as plain numbers. The fixture joins the glyphs,
 * a texture cache and one field inside an open scene. A test then sets text, adds rubies, indents
 * or colour changes, and calls Refresh or a draw call, which does the layout, before it reads
 * positions back. Glyph images, by contrast, are made as soon as text is set, so a test must put
 * its glyphs in place first. One test drops the made-up glyphs to count real rasterisations.
 */
#include "engine/text/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/GraphicsFixture.h"
#include "FixedGlyphs.h"
#include "engine/font/FontTable.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"
#include "platform/font/Glyph.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// Double-byte codes carry the lead byte high: the bytes 0x81 0x75 in the indent test's text become
// 0x8175 and find this glyph.
constexpr std::uint32_t kOpenBracket = 0x8175;  // 「

// A block in face 0 at height 24, the cell height the fixture's glyphs use. style.flags is left
// alone, so a block gets no shadow or outline unless a test asks for one.
STextBlock Block(const char* text, std::uint32_t layoutFlags = 0, std::uint32_t colour = 0x112233) {
    STextBlock b;
    b.text = text;
    b.faceId = 0;
    b.height = 24;
    b.weight = 400;
    b.style.colour = colour;
    b.style.level = 3;
    b.layoutFlags = layoutFlags;
    return b;
}

// Index 7 alone has a colour, read through the context at the time of the call. Any other index
// gives kNoColour, so a change that stayed at index 5 would show up as the text's own colour.
std::uint32_t Resolve(std::uint32_t index, void* context) {
    return index == 7 ? *static_cast<std::uint32_t*>(context) : CTextField::kNoColour;
}

}  // namespace

// The numbers to keep in mind: a cell is 24 by 24 and the area 100 wide. Four characters fit on a
// line without spacing (96), but only three with a spacing of 2 (3 * 26 = 78; a fourth would need
// 104).
class TextField : public GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        ASSERT_EQ(TheFontTable().Register(&BuiltInFontRows()[0], nullptr), S_OK);
        // The image is 20 by 20 and the advance 24. The two differ so that glyph rectangles and
        // cell rectangles give different results in the bounding tests.
        for (const char c : std::string("ABCDEFGHIJ"))
            glyphs_.glyphs[static_cast<std::uint8_t>(c)] = SolidGlyph(20, 20, 64, 24);
        glyphs_.glyphs['i'] = SolidGlyph(4, 20, 64, 8);
        // An advance of 100 fills the whole area by itself, so with any spacing added this
        // character can't fit on a line.
        glyphs_.glyphs['W'] = SolidGlyph(90, 20, 64, 100);
        glyphs_.glyphs[kOpenBracket] = SolidGlyph(10, 20, 64, 24);
        const std::uint32_t side = 512;
        ASSERT_EQ(cache_.CreateTextures(&graphics_, 1, &side), S_OK);
        ASSERT_EQ(field_.Initialize(&graphics_, nullptr, nullptr, 0), S_OK);
        ASSERT_EQ(cache_.AddField(&field_), S_OK);
        ASSERT_EQ(field_.SetAreaSize(100, 200), S_OK);
        ASSERT_EQ(Device().BeginScene(), S_OK);
    }
    // The field goes first, then the fonts its text was made with.
    void TearDown() override {
        EXPECT_EQ(Device().EndScene(), S_OK);
        field_.Release();
        ReleaseFonts();
    }
    // Adds a ruby of height 12, half the height of the base text. The info struct lives only for
    // this call, so nothing may rely on it once AddRuby returns.
    void SetRuby(const char* text, std::uint16_t paragraph, std::uint16_t column,
                 std::uint16_t count, std::uint32_t flags) {
        STextRubyInfo r;
        r.paragraph = paragraph;
        r.column = column;
        r.count = count;
        r.flags = flags;
        r.text = text;
        r.height = 12;
        r.style.level = 3;
        // The glyph source reports one height for whatever is made next. It has to say 12 while
        // the ruby's characters are made, then go back to 24, or later text would be built with
        // the small height.
        glyphs_.metrics.height = 12;
        ASSERT_EQ(field_.AddRuby(&r), S_OK);
        glyphs_.metrics.height = 24;
    }
    // One entry for each stored character, line feeds included, so the index matches Char(i) and
    // not the visible text.
    std::vector<std::int32_t> Xs() const {
        std::vector<std::int32_t> out;
        for (std::size_t i = 0; i < field_.CharCount(); ++i)
            out.push_back(field_.Char(i).x);
        return out;
    }

    // Members are destroyed in reverse order, so the field goes before the cache it was added to,
    // and the glyph source goes last.
    CFixedGlyphSource glyphs_;
    CTextFieldCharTextureBuffer cache_;
    CTextField field_;
};

// A line feed is stored as a character but counted in neither paragraph. "A\nB" holds three
// characters; paragraph 0 covers index 0, the feed sits at 1, and paragraph 1 starts at 2.
TEST_F(TextField, LineFeedsSplitParagraphsAndLines) {
    STextBlock b = Block("A\nB");
    ASSERT_EQ(field_.SetText(&b), S_OK);
    ASSERT_EQ(field_.CharCount(), 3u);
    ASSERT_EQ(field_.Paragraphs().size(), 2u);
    EXPECT_EQ(field_.Paragraphs()[0].first, 0u);
    EXPECT_EQ(field_.Paragraphs()[0].count, 1u);
    EXPECT_EQ(field_.Paragraphs()[1].first, 2u);
    EXPECT_EQ(field_.Paragraphs()[1].count, 1u);
    // The feed still has a cell of the font's size, although the line's character count leaves it
    // out.
    EXPECT_EQ(field_.Char(1).CellWidth(), 24);
    EXPECT_EQ(field_.Char(1).CellHeight(), 24);
    ASSERT_EQ(field_.Refresh(false), S_OK);
    ASSERT_EQ(field_.GetLineCount(), 2u);
    EXPECT_EQ(field_.GetLineCharCount(0), 1);
    EXPECT_EQ(field_.Char(2).y, 24);
    EXPECT_EQ(field_.Dirty(), 0u);

    // A trailing line feed leaves an empty paragraph at the end of the list.
    STextBlock feed = Block("C\n");
    // Appended text carries on the last paragraph: B and C are now one paragraph of two. With five
    // characters stored, the empty paragraph's first index is 5, one past the end, so it must not
    // be used to fetch a character while count is 0.
    ASSERT_EQ(field_.AppendText(&feed), S_OK);
    EXPECT_EQ(field_.Paragraphs()[1].count, 2u);
    EXPECT_EQ(field_.Paragraphs().back().first, 5u);
    EXPECT_EQ(field_.Paragraphs().back().count, 0u);

    // Cleared text keeps the old lines until the next layout; an empty text
    // appends nothing and still wants a layout.
    ASSERT_EQ(field_.ClearText(), S_OK);
    EXPECT_EQ(field_.GetLineCount(), 2u);
    STextBlock empty = Block("");
    ASSERT_EQ(field_.SetText(&empty), S_OK);
    EXPECT_EQ(field_.CharCount(), 0u);
    EXPECT_NE(field_.Dirty() & CTextField::kDirtyLayout, 0u);
    ASSERT_EQ(field_.Refresh(false), S_OK);
    EXPECT_EQ(field_.GetLineCount(), 0u);

    // A lead byte before the terminator is a code of its own.
    glyphs_.glyphs[0x82] = SolidGlyph(5, 5, 64, 12);
    // Reading a pair here would use up the terminator as the trail byte and run on past the end of
    // the string.
    STextBlock lone = Block("\x82");
    ASSERT_EQ(field_.SetText(&lone), S_OK);
    ASSERT_EQ(field_.CharCount(), 1u);
    EXPECT_EQ(field_.Char(0).Code(), 0x82u);
}

// A line's width counts the spacing after its last character too, so "ABC" is 78 and not 76. D
// stands alone because W, at 102, can't follow it, and i can't follow W.
TEST_F(TextField, LinesBreakBeforeTheCharacterThatDoesNotFit) {
    ASSERT_EQ(field_.SetCharSpace(2), S_OK);
    ASSERT_EQ(field_.SetLineSpace(3), S_OK);
    STextBlock b = Block("ABCDWi");
    ASSERT_EQ(field_.SetText(&b), S_OK);
    ASSERT_EQ(field_.Refresh(false), S_OK);
    // 26 a character: three fit in 100; W (102 with spacing) is wider than
    // the area and stands alone on its line.
    ASSERT_EQ(field_.GetLineCount(), 4u);
    EXPECT_EQ(field_.Lines()[0].count, 3u);
    EXPECT_EQ(field_.Lines()[0].width, 78);
    EXPECT_EQ(field_.Lines()[1].count, 1u);
    EXPECT_EQ(field_.Lines()[2].count, 1u);
    EXPECT_EQ(field_.Lines()[2].width, 102);
    EXPECT_EQ(field_.Lines()[3].count, 1u);
    EXPECT_EQ(Xs(), (std::vector<std::int32_t>{0, 26, 52, 0, 0, 0}));
    // Line spacing is added to the height of each line above: three lines of 27 put the last one
    // at 81.
    EXPECT_EQ(field_.Char(5).y, 3 * (24 + 3));
    // A new area alone lays the text out again on the next refresh, though
    // no glyph changed.
    ASSERT_EQ(field_.SetAreaSize(200, 200), S_OK);
    ASSERT_EQ(field_.Refresh(false), S_OK);
    EXPECT_EQ(field_.GetLineCount(), 2u);
    EXPECT_EQ(Xs(), (std::vector<std::int32_t>{0, 26, 52, 78, 0, 102}));
}

TEST_F(TextField, AlignmentAlongAndAcrossTheLine) {
    // Each width includes the spacing of 2 after the last character. Text aligned to the end
    // therefore leaves that gap: in the third case B starts at 74 and its cell ends at 98, not
    // 100.
    struct Case {
        const char* text;
        std::uint32_t flags;
        std::vector<std::int32_t> xs;
    } cases[] = {
        {"AB", 0x10, {0, 26}},      {"AB", 0x11, {24, 50}},  // (100 - 52) / 2
        {"AB", 0x12, {48, 74}},                              // 100 - 52
        {"AB", 0x13, {0, 74}},                               // justify: W - advance - spacing
        {"A", 0x13, {0}},                                    // one character: at the start
        {"ABC", 0x13, {0, 37, 74}},                          // (100 - 78) / 2 between each
    };
    ASSERT_EQ(field_.SetCharSpace(2), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.flags);
        STextBlock b = Block(c.text, c.flags);
        ASSERT_EQ(field_.SetText(&b), S_OK);
        ASSERT_EQ(field_.Refresh(false), S_OK);
        EXPECT_EQ(Xs(), c.xs);
    }
    // Across: a short character at the bottom or the middle of a tall line.
    glyphs_.glyphs['t'] = SolidGlyph(10, 10, 64, 10);
    STextBlock tall = Block("A");
    ASSERT_EQ(field_.SetText(&tall), S_OK);
    // The flags give, in turn, the top (0), the bottom (24 - 10 = 14), the middle (14 / 2 = 7),
    // and the middle again when both bits are set. The spacing of 2 is still in force, and 26 + 4
    // * 12 = 74 keeps all five characters on one line, which the y values depend on.
    for (const std::uint32_t across : {0x20u, 0x28u, 0x24u, 0x2Cu}) {
        // As in SetRuby, the reported height must match the block while its glyphs are made. A
        // keeps the 24 it was made with and so sets the height of the line.
        glyphs_.metrics.height = 10;
        STextBlock small = Block("t", across);
        small.height = 10;
        ASSERT_EQ(field_.AppendText(&small), S_OK);
        glyphs_.metrics.height = 24;
    }
    ASSERT_EQ(field_.Refresh(false), S_OK);
    EXPECT_EQ(field_.Char(1).y, 0);
    EXPECT_EQ(field_.Char(2).y, 14);
    EXPECT_EQ(field_.Char(3).y, 7);
    EXPECT_EQ(field_.Char(4).y, 7);
}

TEST_F(TextField, IndentAfterTheOpeningBracketHoldsWrappedLines) {
    ASSERT_EQ(field_.SetCharSpace(2), S_OK);
    // The literal is split because a hex escape takes in every hex digit that follows it;
    // "\x75ABCDEF" in one piece would be read as a single escape.
    const std::string text =
        "\x81\x75"
        "ABCDEF\nABCD";
    STextBlock b = Block(text.c_str());
    ASSERT_EQ(field_.SetText(&b), S_OK);
    // Paragraph 0 is indented by its first character, so lines after the first start where
    // character 1 stands. Only two characters then fit on such a line, as a third would start at
    // 78 and end past 100.
    ASSERT_EQ(field_.SetIndent(0, 1), S_OK);
    ASSERT_EQ(field_.Refresh(false), S_OK);
    // Line 0: 「AB; then C D from 26 (「 is 24 + 2), E F from 26; the next
    // paragraph has no indent.
    EXPECT_EQ(Xs(), (std::vector<std::int32_t>{0, 26, 52, 26, 52, 26, 52, 0, 0, 26, 52, 0}));
    EXPECT_EQ(field_.Char(3).y, 24);
    EXPECT_EQ(field_.Char(8).y, 24 * 3);
    ASSERT_EQ(field_.ClearIndents(), S_OK);
    ASSERT_EQ(field_.Refresh(false), S_OK);
    EXPECT_EQ(field_.Char(3).x, 0);  // C starts line 1 without the indent
}

// A ruby is placed across the whole width of its base, and then each of its characters is tied to
// the base character it lies over. Two characters of 12 over 48 start at (48 - 24) / 2 = 12; the
// first lies over A and the second, at 24, over B.
TEST_F(TextField, CentredRubyAttachesToTheNearestBase) {
    glyphs_.glyphs['r'] = SolidGlyph(10, 10, 64, 12);
    STextBlock b = Block("AB");
    ASSERT_EQ(field_.SetText(&b), S_OK);
    SetRuby("rr", 0, 0, 2, 1);
    SetRuby("rr", 5, 0, 2, 1);     // beyond the text: no base
    SetRuby("", 0, 0, 2, 1);       // no characters
    SetRuby("rrrrr", 0, 0, 2, 3);  // spread over a narrower base: centred
    ASSERT_EQ(field_.Refresh(false), S_OK);
    // The count is 2 + 2 + 0 + 5. Ruby characters that find no base are still stored, with a null
    // base, so indices 2 and 3 belong to the ruby beyond the text and the wide one starts at 4.
    ASSERT_EQ(field_.RubyCount(), 9u);
    EXPECT_EQ(field_.Ruby(0).base, &field_.Char(0));
    EXPECT_EQ(field_.Ruby(0).x, 12);
    EXPECT_EQ(field_.Ruby(0).y, -12);
    EXPECT_EQ(field_.Ruby(1).base, &field_.Char(1));
    EXPECT_EQ(field_.Ruby(1).x, 24);
    EXPECT_EQ(field_.Ruby(2).base, nullptr);
    EXPECT_EQ(field_.Ruby(2).x, 0);
    // 60 of ruby over 48 of base: starts 6 before the base.
    EXPECT_EQ(field_.Ruby(4).x, -6);
    EXPECT_EQ(field_.Ruby(8).x, 42);
    // Rubies without a base are not drawn.
    ASSERT_EQ(field_.Draw(255), S_OK);
    // Each character drawn is one quad of two triangles, or six vertices: two base characters and
    // seven ruby characters.
    EXPECT_EQ(field_.Render().VertexCount(), 6u * (2 + 2 + 5));
}

TEST_F(TextField, RubyFollowsItsBaseOntoTheNextLine) {
    glyphs_.glyphs['r'] = SolidGlyph(10, 10, 64, 12);
    ASSERT_EQ(field_.SetAreaSize(60, 200), S_OK);
    STextBlock b = Block("ABCD");
    ASSERT_EQ(field_.SetText(&b), S_OK);
    SetRuby("rr", 0, 1, 2, 1);  // over B (end of line 0) and C (start of line 1)
    ASSERT_EQ(field_.Refresh(false), S_OK);
    EXPECT_EQ(field_.Ruby(0).base, &field_.Char(1));
    EXPECT_EQ(field_.Ruby(0).x, 36);
    EXPECT_EQ(field_.Ruby(1).base, &field_.Char(2));
    EXPECT_EQ(field_.Ruby(1).x, 0);
    EXPECT_EQ(field_.Ruby(1).y, 24 - 12);
}

TEST_F(TextField, DrawLinePartDrawsTheFirstCharactersAndTheirRuby) {
    glyphs_.glyphs['r'] = SolidGlyph(10, 10, 64, 12);
    ASSERT_EQ(field_.SetAreaSize(400, 200), S_OK);
    STextBlock b = Block("ABCDEFGHIJ");
    ASSERT_EQ(field_.SetText(&b), S_OK);
    SetRuby("r", 0, 2, 1, 1);
    SetRuby("r", 0, 5, 1, 1);
    // No Refresh comes before this, so the draw call does the layout itself. Three characters
    // bring along the ruby over column 2, giving four quads; the ruby over column 5 waits for its
    // base.
    ASSERT_EQ(field_.DrawLinePart(0, 3, 255), S_OK);
    EXPECT_EQ(field_.Render().VertexCount(), 6u * 4);
    ASSERT_EQ(field_.DrawLinePart(0, 0xFFFFFFFF, 255), S_OK);
    EXPECT_EQ(field_.Render().VertexCount(), 6u * 12);
    // A line index past the end succeeds and leaves the vertices of the previous draw as they
    // were.
    ASSERT_EQ(field_.DrawLinePart(1, 3, 255), S_OK);  // no such line: nothing
    EXPECT_EQ(field_.Render().VertexCount(), 6u * 12);

    std::uint32_t chars = 0, rubies = 0;
    // With null arrays the call only reports how many entries there are, so a caller can size its
    // buffers.
    ASSERT_EQ(field_.GetLineDrawList(0, &chars, nullptr, &rubies, nullptr), S_OK);
    EXPECT_EQ(chars, 10u);
    EXPECT_EQ(rubies, 2u);
    std::vector<STextCharDraw> c(3), r(1);
    // On the way in the count is the room in the array, on the way out the full number in the
    // line. It can therefore exceed what was filled, as here with 10 reported and room for 3.
    chars = 3;
    rubies = 1;
    ASSERT_EQ(field_.GetLineDrawList(0, &chars, c.data(), &rubies, r.data()), S_OK);
    EXPECT_EQ(chars, 10u);
    EXPECT_EQ(c[1].code, static_cast<std::uint32_t>('B'));
    EXPECT_EQ(c[1].x, 24);
    // The width of the image, not of the 24 wide cell. The shadow is 0 wide because the block's
    // style asks for none.
    EXPECT_EQ(c[1].body.width, 20);
    EXPECT_EQ(c[1].body.colour, 0x112233u);
    EXPECT_EQ(c[1].shadow.width, 0);
    EXPECT_EQ(r[0].code, static_cast<std::uint32_t>('r'));
    // An array without its count can't be bounded, and a call that passes no count at all has
    // nothing to report; both are refused.
    EXPECT_EQ(field_.GetLineDrawList(0, nullptr, c.data(), nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(field_.GetLineDrawList(0, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);

    // Moving the field moves the draw without a new layout.
    const float before = field_.Render().Vertices()[0].x;
    ASSERT_EQ(field_.SetPosition(30, 40), S_OK);
    ASSERT_EQ(field_.Draw(255), S_OK);
    EXPECT_FLOAT_EQ(field_.Render().Vertices()[0].x, before + 30);
    EXPECT_EQ(field_.Dirty(), 0u);
}

TEST_F(TextField, ColourChangesApplyFromTheirPositionOn) {
    // The resolver gets this address as its context and reads it during a refresh, so the variable
    // must live as long as the field may ask for colours.
    std::uint32_t red = 0x0000FF;
    field_.SetColorResolver(&Resolve, &red);
    STextBlock b = Block("ABCDE\nAB");
    ASSERT_EQ(field_.SetAreaSize(400, 200), S_OK);
    ASSERT_EQ(field_.SetText(&b), S_OK);
    // Changes are placed by paragraph and column. Two at the same place don't add up; the later
    // one wins. Since index 5 has no colour, the red at column 3 proves that 7 took its place. It
    // also stays in force past the line feed into the next paragraph.
    ASSERT_EQ(field_.AddColorChange(0, 3, 5), S_OK);
    ASSERT_EQ(field_.AddColorChange(0, 3, 7), S_OK);  // replaces
    ASSERT_EQ(field_.Refresh(false), S_OK);
    const std::uint32_t expected[] = {0x112233, 0x112233, 0x112233, 0xFF, 0xFF, 0, 0xFF, 0xFF};
    for (std::size_t i = 0; i < field_.CharCount(); ++i) {
        if (i == 5)
            continue;  // the line feed
        SCOPED_TRACE(i);
        EXPECT_EQ(field_.Char(i).Style().colour, expected[i]);
        EXPECT_EQ(field_.Char(i).colourIndex, i < 3 ? CTextField::kNoColour : 7u);
        // A colour change covers the block's own colour without overwriting it.
        EXPECT_EQ(field_.Char(i).defaultColour, 0x112233u);
    }
    // A later colour: the resolver is asked again on the next colour pass.
    red = 0x00FF00;
    ASSERT_EQ(field_.AddColorChange(1, 1, 7), S_OK);
    ASSERT_EQ(field_.Refresh(false), S_OK);
    EXPECT_EQ(field_.Char(7).Style().colour, 0x00FF00u);
}

TEST_F(TextField, AttributeChangesRestyleOrRemakeGlyphs) {
    STextBlock b = Block("ABCD");
    b.style.flags = kCharOutline;
    b.style.outlineX = b.style.outlineY = 1;
    ASSERT_EQ(field_.SetText(&b), S_OK);
    ASSERT_EQ(field_.Refresh(false), S_OK);
    // The address of the plane's pixels, kept to show that a change of colour neither rebuilds nor
    // moves the plane.
    const std::uint8_t* plane = field_.Char(1).OutlinePlane().GetBits();

    STextCharAttr colour;
    colour.paragraph = 0;
    colour.column = 1;
    colour.count = 2;
    // Only what the mask names is taken from the struct. Its other members keep their defaults and
    // must not reach the characters, or the outline would be lost here.
    colour.mask = textattr::kColour;
    colour.style.colour = 0xABCDEF;
    const std::size_t calls = glyphs_.formats.size();
    ASSERT_EQ(field_.ApplyCharAttributes(&colour), S_OK);
    EXPECT_EQ(glyphs_.formats.size(), calls);  // nothing rasterised
    EXPECT_EQ(field_.Char(1).OutlinePlane().GetBits(), plane);
    EXPECT_EQ(field_.Char(1).Style().colour, 0xABCDEFu);
    // Unlike a colour change by index, an attribute replaces the block's own colour as well.
    EXPECT_EQ(field_.Char(1).defaultColour, 0xABCDEFu);
    EXPECT_EQ(field_.Char(3).Style().colour, 0x112233u);

    STextCharAttr height;
    height.paragraph = 0;
    height.column = 2;
    // The range is cut at the end of the paragraph: from column 2 only C and D are left of the
    // five asked for.
    height.count = 5;
    height.mask = textattr::kHeight;
    height.height = 30;
    height.style.heightOverride = 31;
    height.style.flags = kCharHeightOverride;  // not in the mask: not taken
    ASSERT_EQ(field_.ApplyCharAttributes(&height), S_OK);
    EXPECT_EQ(field_.Char(2).fontHeight, 30);
    EXPECT_EQ(field_.Char(3).fontHeight, 30);
    EXPECT_EQ(field_.Char(1).fontHeight, 24);
    EXPECT_EQ(field_.Char(2).Style().heightOverride, 31);
    // A new height needs new images, so the glyph source is called again.
    EXPECT_GT(glyphs_.formats.size(), calls);

    STextCharAttr beyond = colour;
    // A paragraph that doesn't exist is no error; the call succeeds and changes nothing.
    beyond.paragraph = 4;
    ASSERT_EQ(field_.ApplyCharAttributes(&beyond), S_OK);
    EXPECT_EQ(field_.ApplyCharAttributes(nullptr), E_INVALIDARG);
}

// Text can be set before the field joins a cache, but whatever needs a layout answers HR_NOT_READY
// until then, even a plain question about its bounds.
TEST_F(TextField, WithoutACacheNothingDraws) {
    CTextField loose;
    ASSERT_EQ(loose.Initialize(&graphics_, nullptr, nullptr, 0), S_OK);
    STextBlock b = Block("AB");
    ASSERT_EQ(loose.SetText(&b), S_OK);
    EXPECT_EQ(loose.Draw(255), HR_NOT_READY);
    EXPECT_EQ(loose.Refresh(false), HR_NOT_READY);
    gpu::Rect r;
    EXPECT_EQ(loose.GetBoundingRect(&r, false), HR_NOT_READY);
    EXPECT_EQ(loose.Initialize(nullptr, nullptr, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(loose.SetAreaSize(0, 5), E_INVALIDARG);
}

TEST_F(TextField, BoundingRectangles) {
    // Filled with ones so that a call which left the rectangle untouched would be noticed.
    gpu::Rect r{1, 1, 1, 1};
    ASSERT_EQ(field_.SetPosition(5, 6), S_OK);
    // The second argument adds the field's position. Without text the rectangle shrinks to that
    // point.
    ASSERT_EQ(field_.GetBoundingRect(&r, true), S_OK);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.bottom, 6);
    ASSERT_EQ(field_.GetLastCharRect(&r), S_OK);
    EXPECT_EQ(r.right, 0);
    STextBlock b = Block("AB\nC");
    ASSERT_EQ(field_.SetText(&b), S_OK);
    ASSERT_EQ(field_.GetBoundingRect(&r, false), S_OK);
    // Glyphs 20 high with the top at ascent + leading - origin = 23 - 20.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 3);
    // B's image starts at 24 and is 20 wide. The cell rectangle below goes on to 48, the full
    // advance of both characters.
    EXPECT_EQ(r.right, 44);
    EXPECT_EQ(r.bottom, 24 + 23);
    ASSERT_EQ(field_.GetCellBoundingRect(&r, true), S_OK);
    EXPECT_EQ(r.right, 5 + 48);
    EXPECT_EQ(r.bottom, 6 + 48);
    // This is the cell of C, relative to the field: the position (5, 6) isn't added.
    ASSERT_EQ(field_.GetLastCharRect(&r), S_OK);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 24);
    EXPECT_EQ(r.right, 24);
    EXPECT_EQ(field_.GetBoundingRect(nullptr, false), E_INVALIDARG);
}

TEST_F(TextField, TheRootItemOfAControl) {
    // Declared before the field, so it outlives it; the field hangs an item under this control's
    // root.
    GsUIF::CControl control;
    ASSERT_TRUE(control.BuildRoot());
    CTextField f;
    // Position and size are set before Initialize on purpose: the item made there has to pick them
    // up. Further down the same setters are called again to show that they update an item that
    // already exists.
    ASSERT_EQ(f.SetPosition(10, 20), S_OK);
    ASSERT_EQ(f.SetAreaSize(300, 40), S_OK);
    ASSERT_EQ(f.Initialize(&graphics_, &control, nullptr, 0x1234), S_OK);
    GsUIF::CItem* item = f.GetLinkRootItem();
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetFormClass()->name, "Item");
    const GsUIFItemDesc& d = item->GetDesc();
    EXPECT_EQ(d.id, 0x1234);
    EXPECT_EQ(d.flags, 0u);
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 20);
    EXPECT_EQ(d.width, 300);
    EXPECT_EQ(d.height, 40);
    EXPECT_EQ(d.linkUp, 0x20001u);
    EXPECT_EQ(d.linkDown, 0x20000u);
    EXPECT_EQ(d.linkLeft, 0x20001u);
    EXPECT_EQ(d.linkRight, 0x20000u);
    EXPECT_EQ(d.ownerData, &f);
    EXPECT_EQ(item->GetLayer(), 0);
    EXPECT_EQ(item->GetParent(), control.GetRootItem());
    EXPECT_EQ(CTextField::LinkItemProc(item, GsUIF::kMsgFocusLost, nullptr, nullptr), 0);
    EXPECT_EQ(CTextField::LinkItemProc(item, GsUIF::kMsgFocusGot, nullptr, nullptr), 0);
    EXPECT_EQ(item->SendMessage(GsUIF::kMsgFocusGot, nullptr), 0);
    ASSERT_EQ(f.SetPosition(15, 25), S_OK);
    EXPECT_EQ(item->GetDesc().x, 15);
    ASSERT_EQ(f.SetAreaSize(310, 50), S_OK);
    EXPECT_EQ(item->GetWidth(), 310);
    ASSERT_EQ(f.SetLinksEnabled(false), S_OK);
    EXPECT_TRUE(item->IsDisabled());
    STextLinkInfo link;
    // While links are disabled, adding one succeeds but makes no child item.
    EXPECT_EQ(f.AddLink(&link), S_OK);
    EXPECT_EQ(item->GetChildCount(), 0u);
    // Releasing the field takes its item out of the control, which is left with an empty root.
    f.Release();
    EXPECT_EQ(f.GetLinkRootItem(), nullptr);
    EXPECT_EQ(control.GetRootItem()->GetChildCount(), 0u);
}

TEST_F(TextField, DrawingACachedPageOrSettingItAgainRasterisesNothing) {
    SetGlyphSource(nullptr);
    STextBlock b = Block(text::Cp932("あいうえお、かきくけこ。"));
    b.style.level = 6;
    b.style.flags = kCharShadow;
    b.style.shadowX = b.style.shadowY = 2;
    b.style.shadowAlpha = 200;
    ASSERT_EQ(field_.SetAreaSize(600, 200), S_OK);
    ASSERT_EQ(field_.SetText(&b), S_OK);
    ASSERT_EQ(field_.Draw(255), S_OK);
    // Read after the first draw, so the work of making the text is already counted and only new
    // work can change the number.
    const std::uint64_t before = font::GlyphRasterizations();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(field_.Draw(255), S_OK);
    EXPECT_EQ(font::GlyphRasterizations(), before);
    // Twelve characters, each with a shadow quad and a body quad: 12 * 2 * 6 vertices.
    EXPECT_EQ(field_.Render().VertexCount(), 12u * 12);
    // The same text set again makes its font again: the glyphs are kept.
    ASSERT_EQ(field_.SetText(&b), S_OK);
    ASSERT_EQ(field_.Draw(255), S_OK);
    EXPECT_EQ(font::GlyphRasterizations(), before);
    EXPECT_EQ(field_.Render().VertexCount(), 12u * 12);
    SetGlyphSource(&glyphs_);
}

// A code repeated within a block is rasterised once; each repeat gets its
// own copy of the planes and metrics. Another block asks again, its style
// may differ.
TEST_F(TextField, RepeatsInABlockCopyTheFirstImage) {
    FixedGlyph a = SolidGlyph(6, 5, 0, 24);
    // A ramp in place of one flat value, so a copy with rows shifted or mixed up wouldn't compare
    // equal.
    for (std::size_t i = 0; i < a.rows.size(); ++i)
        a.rows[i] = static_cast<std::uint8_t>(i * 9);
    glyphs_.glyphs['A'] = a;
    STextBlock b = Block("ABA\nA");
    b.style.flags = kCharShadow | kCharOutline | kCharRing | kCharShadowFromRing;
    b.style.outlineX = 1;
    b.style.outlineY = 2;
    b.style.shadowX = 3;
    ASSERT_EQ(field_.SetText(&b), S_OK);
    EXPECT_EQ(glyphs_.formats.size(), 6u);  // three calls for A, three for B
    ASSERT_EQ(field_.Refresh(false), S_OK);
    // Gathers only the used width of each row. The bytes between width and pitch are not part of
    // the image and are left out of the comparison.
    const auto bytes = [](const CAlphaSurface& s) {
        const auto* p = s.GetFirstRowAddress();
        std::vector<std::uint8_t> out;
        for (std::uint32_t y = 0; y < s.GetHeight(); ++y)
            out.insert(out.end(), p + y * s.GetPitch(), p + y * s.GetPitch() + s.GetWidth());
        return out;
    };
    const auto& first = field_.Char(0);
    // The two repeats of A. The second stands in the next paragraph, as repeats are tracked by
    // block and not by paragraph.
    for (const std::size_t i : {std::size_t{2}, std::size_t{4}}) {
        SCOPED_TRACE(i);
        const auto& copy = field_.Char(i);
        EXPECT_EQ(copy.Code(), first.Code());
        EXPECT_NE(copy.GlyphPlane().GetBits(), first.GlyphPlane().GetBits());
        EXPECT_EQ(bytes(copy.GlyphPlane()), bytes(first.GlyphPlane()));
        EXPECT_EQ(bytes(copy.OutlinePlane()), bytes(first.OutlinePlane()));
        EXPECT_EQ(bytes(copy.RingPlane()), bytes(first.RingPlane()));
        const auto corners = [](const gpu::Rect& r) {
            return std::vector<std::int32_t>{r.left, r.top, r.right, r.bottom};
        };
        gpu::Rect r1, r2, c1, c2;
        ASSERT_TRUE(copy.GetImageRect(&r1) && first.GetImageRect(&r2));
        ASSERT_TRUE(copy.GetCellRect(&c1) && first.GetCellRect(&c2));
        EXPECT_EQ(corners(r1), corners(r2));
        EXPECT_EQ(corners(c1), corners(c2));
        EXPECT_EQ(copy.Advance(), first.Advance());
        EXPECT_EQ(copy.Style().flags, first.Style().flags);
        EXPECT_EQ(copy.cell.shadow.x, first.cell.shadow.x);
        EXPECT_EQ(copy.cell.width, first.cell.width);
        // Joins x and y into one number, since two cells may well share a row or a column. With a
        // page side of 512, 1000 is large enough for no two places to give the same sum.
        EXPECT_NE(copy.cell.x + 1000 * copy.cell.y, first.cell.x + 1000 * first.cell.y);
    }
    EXPECT_NE(field_.Char(2).x, first.x);

    // Had the images of the block above been used again, this A would come with an outline plane
    // it never asked for.
    STextBlock plain = Block("A");
    ASSERT_EQ(field_.AppendText(&plain), S_OK);
    EXPECT_EQ(glyphs_.formats.size(), 9u);
    EXPECT_EQ(field_.Char(5).OutlinePlane().GetWidth(), 0u);
}

}  // namespace talvenia::engine
