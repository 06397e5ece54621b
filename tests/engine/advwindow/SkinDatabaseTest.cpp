/*
 * Loads skin definitions from temporary files into one CSkinDatabase and compares what it then
 * holds with the values that went in. Most tests wrap a fragment of text in a skin block, load it
 * through the fixture and read back the skin, or count the error lines that the capture collected.
 * A round trip sends the same records through the text and the binary form, so both have to give
 * equal results. The last tests skip the loader and call the record setters, the origin arithmetic
 * and the keyword lookup directly. The database and the capture live as long as one test, so a
 * test that loads several times relies on a load replacing what was there.
 */
#include "engine/advwindow/SkinDatabase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "engine/advwindow/SkinKeywords.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SkinWriter.h"
#include "fixtures/TempDir.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace AdvWindow;
using fixtures::SkinRecord;

class SkinDatabaseTest : public ::testing::Test {
protected:
    // Writes the bytes to disk first because the database reads from an open handle and is told
    // the byte count separately. The file name only keeps the two forms apart; the binary flag is
    // what tells the database how to read them.
    HRESULT Load(const fixtures::Bytes& bytes, bool binary) {
        const std::string path = dir_.File(binary ? "skin.bin" : "skin.def");
        fixtures::WriteFileBytes(path, bytes);
        os::ScopedHandle h(os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                          os::FileDisposition::OpenExisting));
        return db_.Load(h.Get(), static_cast<std::uint32_t>(bytes.size()), binary);
    }
    HRESULT LoadText(std::string_view text) {
        return Load(fixtures::Bytes(text.begin(), text.end()), false);
    }
    // Both forms come from the same records, so a difference after loading points at one reader or
    // its writer and not at the input.
    HRESULT LoadSkins(const std::vector<SkinRecord>& skins, bool binary) {
        if (binary)
            return Load(fixtures::WriteSkinBinary(skins), true);
        const std::string text = fixtures::WriteSkinText(skins);
        return LoadText(text);
    }
    // Loads a Skin block holding body; the first skin, or null.
    const CSkinData* LoadBody(const std::string& body) {
        // The body starts on the second line of the text, inside a skin named "s". Any result
        // other than S_OK gives null, so callers assert on the pointer before they use it. The
        // pointer is the database's own skin and has to be fetched again after another load.
        if (LoadText("Skin \"s\" {\n" + body + "\n}\n") != S_OK)
            return nullptr;
        return db_.GetSkin(0);
    }
    // Counts lines, not occurrences: a line that holds the text twice still adds one. The search
    // text is converted because the captured lines are in code page 932 while this source is
    // UTF-8.
    std::size_t LinesWith(const std::string& utf8) const {
        std::size_t n = 0;
        for (const auto& line : capture_.Lines())
            n += line.text.find(text::Utf8ToCp932(utf8)) != std::string::npos ? 1 : 0;
        return n;
    }

    // Declared first, so it is built before the database and destroyed after it.
    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    CSkinDatabase db_;
};

// Compares raw bytes, padding included, so it suits plain records whose unused bytes are equal on
// both sides, not types that hold pointers or strings.
bool Same(const void* a, const void* b, std::size_t n) {
    return std::memcmp(a, b, n) == 0;
}

// An optional field that the wanted record leaves unset is skipped, while the layer list is always
// compared in number, order and kind. A failed ASSERT here leaves only this helper; the calling
// test goes on.
void ExpectWindow(const CWindowSkinInfo& got, const fixtures::SkinWindowRecord& want) {
    if (want.defaultSize) {
        SSkinSize size{};
        ASSERT_EQ(got.GetDefaultSize(&size), S_OK);
        EXPECT_EQ(size.width, want.defaultSize->width);
        EXPECT_EQ(size.height, want.defaultSize->height);
    }
    if (want.text) {
        EXPECT_TRUE(Same(&got.TextInfo(), &*want.text, sizeof(SSkinTextInfo)));
    }
    ASSERT_EQ(got.GetLayers().size(), want.layers.size());
    for (std::size_t i = 0; i < want.layers.size(); ++i) {
        SCOPED_TRACE(i);
        // Has to come before the visit: std::get throws when the variant holds another
        // alternative, which would hide the index that SCOPED_TRACE reports.
        ASSERT_EQ(got.GetLayers()[i].index(), want.layers[i].index());
        std::visit(
            [&](const auto& w) {
                // The lambda is instantiated once per layer type, and the type of the wanted layer
                // selects the alternative to take from the loaded one.
                const auto& g = std::get<std::decay_t<decltype(w)>>(got.GetLayers()[i]);
                EXPECT_TRUE(Same(&g, &w, sizeof w));
            },
            want.layers[i]);
    }
}

// The first skin carries unusual values in many fields, so a field that either form drops, narrows
// or swaps shows up as a byte difference.
TEST_F(SkinDatabaseTest, RecordsComeBackInBothForms) {
    SkinRecord first = fixtures::SampleSkin("Normal", "wnd_normal");
    first.options = std::vector<std::string>{"NameExist", "FaceExist"};
    first.message->minSize = SSkinSize{300, 100};
    first.message->maxSize = SSkinSize{-1, 600};
    auto& frame = std::get<SSkinVariableLayer>(first.message->layers[0]);
    // The right margin is measured from the centre here, with a negative offset, so both the
    // origin and the sign have to survive.
    frame.margin[2] = {kSkinOriginCenter, -7};
    frame.maxSize = {900, 400};
    frame.blend = 3;
    frame.image = 2;
    frame.status[5] = {0, 64};
    // The low four bits hold the horizontal sizing and the next four the vertical one. A vertical
    // Wrap is therefore 2 << 4 = 32, the value the lookup test expects.
    frame.parts[kPartCenter].sizing = kSkinSizingWrap | (kSkinSizingFixed << 4);
    auto& ornament = std::get<SSkinFixedLayer>(first.message->layers[1]);
    ornament.status[7] = {-3, 9};
    ornament.image = {1, -2, -4, 10, 12};
    first.message->text->lineHeight = 30;
    // The lowest value a signed 16-bit number can hold, and one that LineSpace accepts.
    first.message->text->lineSpace = -32768;
    first.message->text->charSpace = 2;
    first.message->text->charAlign = 59;
    first.message->text->textFontWeight = 900;
    first.message->text->fontFace = 2;
    // Moves the seventh icon to the hidden set. The loader has to put it at index 6 there and
    // leave index 6 of the visible set empty.
    first.waitIcons[6].kind = "HiddenVoice";
    first.waitIcons[6].icon.option = 1 | 0x200 | 0x10;
    first.waitIcons[6].icon.margin[0] = {kSkinOriginEnd, -20};
    // Names are one picture set in any case, and skins differ by case.
    SkinRecord second = fixtures::SampleSkin("normal", "WND_NORMAL");
    SkinRecord third = fixtures::SampleSkin("Other", "wnd_other");

    // The second pass loads into the database that the first pass filled. It still expects three
    // skins, so a load must drop the old ones first; otherwise their names would clash.
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        ASSERT_EQ(LoadSkins({first, second, third}, binary), S_OK);
        ASSERT_EQ(db_.GetSkinCount(), 3u);
        // Index 1 and not 0 shows that "Normal" was not taken as a match, and the upper-case
        // spelling finds neither.
        EXPECT_EQ(db_.FindSkin("normal"), 1);
        EXPECT_EQ(db_.FindSkin("NORMAL"), -1);
        // Three skins give two sets, as the first two names differ only in case. The set keeps the
        // spelling met first, while the second skin still returns its own.
        ASSERT_EQ(db_.GetImageSetCount(), 2u);
        EXPECT_STREQ(db_.GetImageSetName(0), "wnd_normal");
        EXPECT_EQ(db_.FindImageSet("Wnd_Other"), 1);
        EXPECT_STREQ(db_.GetSkin(1)->GetImageSetName(), "WND_NORMAL");

        const CSkinData& skin = *db_.GetSkin(0);
        EXPECT_STREQ(skin.GetName(), "Normal");
        // NameExist and FaceExist each add one bit, together 3.
        EXPECT_EQ(skin.GetOptionFlags(), 3u);
        EXPECT_EQ(skin.GetMessageWindow().GetMinSize().width, 300);
        EXPECT_EQ(skin.GetMessageWindow().GetMaxSize().height, 600);
        ExpectWindow(skin.GetMessageWindow(), *first.message);
        ExpectWindow(skin.GetNameWindow(), first.nameWindow->window);
        SSkinOriginPos h{}, v{};
        ASSERT_EQ(skin.GetNamePosition(&h, &v), S_OK);
        // This test leaves the name window as SampleSkin made it, so these numbers are the
        // fixture's and change with it.
        EXPECT_EQ(h.offset, 16);
        EXPECT_EQ(v.offset, -48);
        EXPECT_EQ(skin.GetNameLeftMargin(), 12);
        EXPECT_EQ(skin.GetNameWidthMin(), 96);
        EXPECT_EQ(skin.GetNameWidthMax(), 320);
        EXPECT_EQ(skin.GetNameHeight(), 44);
        // Stops at six because the seventh icon was renamed to a hidden kind and is checked below
        // in the other array.
        for (std::uint32_t i = 0; i < 6; ++i)
            EXPECT_TRUE(
                Same(&skin.GetWaitIcons()[i], &first.waitIcons[i].icon, sizeof(SSkinWaitIcon)));
        // SetWaitIcon refuses a frame count of 0, so 0 marks a slot that holds no icon.
        EXPECT_EQ(skin.GetWaitIcons()[6].frameCount, 0) << "Voice was given as hidden";
        EXPECT_TRUE(
            Same(&skin.GetHiddenWaitIcons()[6], &first.waitIcons[6].icon, sizeof(SSkinWaitIcon)));
    }
}

// Neither an empty file nor one with only a comment is an error; both give an empty database. A
// skin with an empty block is valid too and takes its values from the database's template.
TEST_F(SkinDatabaseTest, EmptyDefinitionsAndBlocks) {
    for (const char* empty : {"", "# no skins\n"}) {
        ASSERT_EQ(LoadText(empty), S_OK);
        EXPECT_EQ(db_.GetSkinCount(), 0u);
        EXPECT_EQ(db_.GetImageSetCount(), 0u);
        EXPECT_EQ(db_.ParseState(), nullptr);
    }

    const CSkinData* skin = LoadBody("");
    ASSERT_NE(skin, nullptr);
    // The template is the skin that new skins start from, so comparing with it catches a default
    // that the loader changes on the way.
    const CSkinInfo& t = db_.Template();
    EXPECT_STREQ(skin->GetImageSetName(), "");
    for (const CWindowSkinInfo* w : {&skin->GetMessageWindow(), &skin->GetNameWindow()}) {
        SSkinSize size{};
        ASSERT_EQ(w->GetDefaultSize(&size), S_OK);
        EXPECT_EQ(size.width, 0);
        EXPECT_EQ(w->GetMaxSize().width, 0);
        EXPECT_TRUE(w->GetLayers().empty());
        // The name window is also compared with the template's message window, as both kinds of
        // window start from the same text settings.
        EXPECT_TRUE(Same(&w->TextInfo(), &t.GetMessageWindow().TextInfo(), sizeof(SSkinTextInfo)));
        // Without a Text block the face stays 0. Opening a Text block, even one that names no
        // face, changes it to 2, as the next test shows.
        EXPECT_EQ(w->TextInfo().fontFace, 0);
        EXPECT_EQ(w->TextInfo().textFontSize, 1);
        EXPECT_EQ(w->TextInfo().rubyFontSize, 1);
    }
    // One comparison covers all seven icons, which lie next to each other in memory.
    EXPECT_TRUE(Same(skin->GetWaitIcons(), t.GetWaitIcons(), sizeof(SSkinWaitIcon) * 7));
    EXPECT_EQ(skin->GetOptionFlags(), 0u);
}

// Values at the edge of their ranges, and statements that leave something out, to show which
// default fills the gap.
TEST_F(SkinDatabaseTest, AcceptedValues) {
    const CSkinData* skin = LoadBody(R"(
        Option;
        MessageWindow {
            Text { TextFontSize 1; RubyFontSize 32767; LineSpace -32768; LineHeight Default;
                   CharSpace 0x10; }
            Variable { Image 3; }
            Fixed { Image 0 -5 -6 0 0; }
            Variable { MinSize 5 6; }
        }
        NameWindow { Text { LineHeight 24; } }
        WaitIcon Push { Image 0 1 2 3 4; }
        WaitIcon HiddenAuto;
    )");
    ASSERT_NE(skin, nullptr);
    const SSkinTextInfo& text = skin->GetMessageWindow().TextInfo();
    EXPECT_EQ(text.textFontSize, 1);
    // The largest size allowed; 32768 is refused in the next test.
    EXPECT_EQ(text.rubyFontSize, 32767);
    EXPECT_EQ(text.lineSpace, -32768);
    // The word Default is stored as -1. Writing the number -1 is refused, so the word is the way
    // to ask for it in a definition.
    EXPECT_EQ(text.lineHeight, -1);
    EXPECT_EQ(text.charSpace, 16) << "numbers honour their prefixes";
    EXPECT_EQ(text.fontFace, 2) << "a Text block starts from Mincho";
    // The block gives no weight, so this is the weight that the keyword Default stands for.
    EXPECT_EQ(text.textFontWeight, 600);
    EXPECT_EQ(skin->GetNameWindow().TextInfo().lineHeight, 24);

    const auto& layers = skin->GetMessageWindow().GetLayers();
    ASSERT_EQ(layers.size(), 3u) << "layers stay in file order, interleaved";
    const auto& first = std::get<SSkinVariableLayer>(layers[0]);
    EXPECT_EQ(first.image, 3);
    // A size limit that a layer doesn't give is -1, unlike the window's own maximum, which is 0 in
    // an empty skin.
    EXPECT_EQ(first.maxSize.width, -1);
    EXPECT_EQ(first.minSize.height, -1);
    // The five numbers of a fixed layer's Image are picture index, x, y, width and height.
    // Position may be negative, and a width or height of 0 is accepted.
    EXPECT_EQ(std::get<SSkinFixedLayer>(layers[1]).image.y, -6);
    EXPECT_EQ(std::get<SSkinVariableLayer>(layers[2]).minSize.height, 6);

    // Push is index 0. The block has no Animation, so it gets one frame and an interval of 100.
    const SSkinWaitIcon& push = skin->GetWaitIcons()[0];
    EXPECT_EQ(push.frameCount, 1);
    EXPECT_EQ(push.interval, 100);
    EXPECT_EQ(push.image.height, 4);
    EXPECT_EQ(skin->GetHiddenWaitIcons()[3].frameCount, 0) << "a plain statement stores nothing";

    // This load replaces the skin that the pointer referred to, so it is assigned again before
    // use.
    skin = LoadBody("Option NameExist FaceExist;");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetOptionFlags(), 3u);
}

// Runs each fragment as the body of one skin and checks the result code together with the exact
// text of the report.
TEST_F(SkinDatabaseTest, RefusedValues) {
    struct Case {
        const char* body;
        HRESULT hr;
        // Null means that only the result code is checked, which the accepted case at the end of
        // the table also uses.
        const char* message;  // UTF-8
    };
    // Many entries sit one step outside a range: a size of 0 or 32768 where 1 to 32767 is allowed.
    // LineHeight fails in two ways: 40000 gets the range message, while -1 is refused as an
    // invalid word would be. The texts are matched literally, so a reworded report has to be
    // changed here as well.
    const Case cases[] = {
        {"MessageWindow { Text { LineHeight 40000; } }", HR_DAMAGED_DATA,
         "LineHeight : 0 ～ 32767 の範囲内で指定してください。"},
        {"MessageWindow { Text { LineHeight -1; } }", HR_DAMAGED_DATA,
         "LineHeight : \"-1\" は無効な指定です。"},
        {"MessageWindow { Text { LineHeight Auto; } }", HR_DAMAGED_DATA,
         "LineHeight : \"Auto\" は無効な指定です。"},
        {"MessageWindow { Text { TextFontSize 0; } }", HR_DAMAGED_DATA,
         "TextFontSize : サイズは 1 ～ 32767 の範囲で指定してください。"},
        {"MessageWindow { Text { RubyFontSize 32768; } }", HR_DAMAGED_DATA,
         "RubyFontSize : サイズは 1 ～ 32767 の範囲で指定してください。"},
        {"MessageWindow { Text { LineSpace 32768; } }", HR_DAMAGED_DATA,
         "LineSpace : 無効な値です。"},
        {"MessageWindow { Text { FontFace Serif; } }", HR_DAMAGED_DATA,
         "FontFace : \"Serif\" は無効なフォントフェイスです。"},
        {"MessageWindow { Text { TextFontWeight bold; } }", HR_DAMAGED_DATA,
         "TextFontWeight : \"bold\" は無効なフォントウェイトです。"},
        {"MessageWindow { Text { CharAline Left; } }", HR_DAMAGED_DATA,
         "CharAline : \"Left\" は無効な文字揃え指定です。"},
        {"MessageWindow { Text { } Text { } }", HR_DAMAGED_DATA, "Text : 既に定義されています。"},
        {"MessageWindow { Variable { Image -1; } }", HR_DAMAGED_DATA,
         "Image : 不の値は指定できません。"},
        {"MessageWindow { Variable { Frame { HCenter -1; } } }", HR_DAMAGED_DATA,
         "HCenter : 不の値は指定できません。"},
        {"MessageWindow { Variable { Opacity Half; } }", HR_DAMAGED_DATA,
         "Opacity : \"Half\" は無効な不透明属性です。"},
        {"MessageWindow { Fixed { Blend Screen; } }", HR_DAMAGED_DATA,
         "Blend : \"Screen\" は無効な合成方法です。"},
        {"MessageWindow { Fixed { Image 0 0 0 -1 4; } }", HR_DAMAGED_DATA,
         "Image : 不の値は指定できません。"},
        {"MessageWindow { Fixed { AreaMargin { Left Middle 0; } } }", HR_DAMAGED_DATA,
         "Left : \"Middle\" は無効な指定です。"},
        {"MessageWindow { DefaultSize -1 5; }", E_INVALIDARG, nullptr},
        {"MessageWindow { } MessageWindow { }", HR_DAMAGED_DATA,
         "MessageWindow : 既に定義されています。"},
        {"NameWindow { Position Begin 0 Bottom 0; }", HR_DAMAGED_DATA,
         "Position : \"Bottom\" は無効な原点指定です。"},
        {"ImageSet \"a\"; ImageSet \"b\";", HR_DAMAGED_DATA, "ImageSet : 既に定義されています。"},
        {"Option NameExist Face;", HR_DAMAGED_DATA, "Option : Face は無効なフラグです。"},
        {"WaitIcon Wait { }", HR_DAMAGED_DATA, "WaitIcon : Wait は無効な名前です。"},
        {"WaitIcon Push { Option TextEnd HMiddle; }", HR_DAMAGED_DATA,
         "Option : \"HMiddle\" は無効な指定です。"},
        {"WaitIcon Push { Animation { Frame 0; } }", HR_DAMAGED_DATA,
         "Frame : フレーム数は 1 ～ 32767 の範囲内で指定してください。"},
        {"WaitIcon Push { Animation { Interval 32768; } }", HR_DAMAGED_DATA,
         "Interval : 表示時間は数は 1 ～ 32767 の範囲内で指定してください。"},
        {"WaitIcon Push { Blend Multi; Image 0 0 0 4 4; Opacity Frame; }", S_OK, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The capture keeps lines from earlier loads. Two cases expect the same text for Image, so
        // without this the second would count 2.
        capture_.Clear();
        EXPECT_EQ(LoadText(std::string("Skin \"s\" {\n") + c.body + "\n}\n"), c.hr);
        if (c.message != nullptr) {
            // Exactly one line, so an error reported again by an enclosing block fails as well as
            // a missing one.
            EXPECT_EQ(LinesWith(c.message), 1u);
        }
    }
}

// A part takes two numbers and then a horizontal and a vertical sizing word. Three of the four
// arguments are wrong here, and the loader has to go through all of them and not stop at the
// first.
TEST_F(SkinDatabaseTest, EveryBadPartArgumentIsReportedOnce) {
    EXPECT_EQ(LoadText("Skin \"s\" { MessageWindow { Variable { Parts {\n"
                       "  TopLeft -1 0 Tile Repeat;\n} } } }\n"),
              HR_DAMAGED_DATA);
    EXPECT_EQ(LinesWith("TopLeft : サイズに不の値は指定できません。"), 1u);
    EXPECT_EQ(LinesWith("TopLeft : \"Tile\" は無効なサイジング指定です。"), 1u);
    EXPECT_EQ(LinesWith("TopLeft : \"Repeat\" は無効なサイジング指定です。"), 1u);
    // The shared prefix is counted too: 3 means that the valid 0 caused no report and that nothing
    // else was said about this part.
    EXPECT_EQ(LinesWith("TopLeft : "), 3u);
}

TEST_F(SkinDatabaseTest, DuplicatesAndWhatALoadKeeps) {
    // The third skin repeats the name of the first. That ends the load with E_FAIL, a different
    // code from the HR_DAMAGED_DATA that bad values give.
    ASSERT_EQ(LoadText("Skin \"a\" { ImageSet \"p\"; }\nSkin \"b\" { }\n"
                       "Skin \"a\" { ImageSet \"q\"; }\n"),
              E_FAIL);
    EXPECT_EQ(LinesWith("Skin : 既に定義されています。"), 1u);
    EXPECT_EQ(db_.GetSkinCount(), 2u) << "skins before the failure stay";
    // Only "p" counts: "b" names no set, and "q" belongs to the refused skin.
    EXPECT_EQ(db_.GetImageSetCount(), 1u);
    EXPECT_NE(db_.ParseState(), nullptr) << "until the next Clear";
    db_.Clear();
    EXPECT_EQ(db_.ParseState(), nullptr);
    EXPECT_EQ(db_.GetSkinCount(), 0u);

    // A second block for one wait icon is reported and replaces the first.
    capture_.Clear();
    const CSkinData* skin = LoadBody(
        "WaitIcon Skip { Animation { Frame 3; } }\n"
        "WaitIcon Skip { Image 0 0 0 8 8; }\n");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(LinesWith("WaitIcon : Skip は既に定義されています。"), 1u);
    // 1 and not 3: the second block starts from a fresh icon and takes over nothing from the
    // first, not even its frame count.
    EXPECT_EQ(skin->GetWaitIcons()[4].frameCount, 1);
    EXPECT_EQ(skin->GetWaitIcons()[4].image.width, 8);

    // Each name window starts from no size rules.
    ASSERT_EQ(LoadText("Skin \"a\" { NameWindow { Size { Height 40; WidthMax 300; } } }\n"
                       "Skin \"b\" { NameWindow { Position End -4 Center 2; } }\n"),
              S_OK);
    EXPECT_EQ(db_.GetSkin(0)->GetNameHeight(), 40);
    // Would be 40 if the rules of skin "a" were carried over to "b".
    EXPECT_EQ(db_.GetSkin(1)->GetNameHeight(), 0);
    EXPECT_EQ(db_.GetSkin(1)->GetNameWidthMax(), 0);
    SSkinOriginPos h{}, v{};
    ASSERT_EQ(db_.GetSkin(1)->GetNamePosition(&h, &v), S_OK);
    // The first pair of Position is horizontal and the second vertical.
    EXPECT_EQ(h.origin, kSkinOriginEnd);
    EXPECT_EQ(h.offset, -4);
    EXPECT_EQ(v.origin, kSkinOriginCenter);
}

// Calls the records and the database without the loader, so these checks hold for any caller of
// the setters.
TEST_F(SkinDatabaseTest, RecordSettersAndOrigins) {
    // (100 + 201) / 2 is 150.5 and gives 150.
    EXPECT_EQ(ResolveSkinOrigin(100, 201, {kSkinOriginCenter, 0}), 150);
    EXPECT_EQ(ResolveSkinOrigin(100, 201, {kSkinOriginEnd, -10}), 191);
    EXPECT_EQ(ResolveSkinOrigin(100, 201, {kSkinOriginBegin, 5}), 105);
    // The middle is -150.5 and gives -151: halves round down, not towards zero as plain integer
    // division would, so a window moves evenly across the screen's origin.
    EXPECT_EQ(ResolveSkinOrigin(-201, -100, {kSkinOriginCenter, 0}), -151);
    // An origin outside the known three counts as Begin: 100 + 5.
    EXPECT_EQ(ResolveSkinOrigin(100, 201, {3, 5}), 105);

    CWindowSkinInfo w;
    SSkinSize size{};
    // Null is a valid argument and selects the default of 100 by 100; for the maximum size below,
    // null selects -1.
    ASSERT_EQ(w.SetDefaultSize(nullptr), S_OK);
    ASSERT_EQ(w.GetDefaultSize(&size), S_OK);
    EXPECT_EQ(size.width, 100);
    EXPECT_EQ(size.height, 100);
    w.SetMaxSize(nullptr);
    EXPECT_EQ(w.GetMaxSize().height, -1);
    // The kind is left at zero. AddLayer looks at that field to learn which record the pointer
    // refers to, so a wrong kind has to be refused before anything is copied.
    SSkinFixedLayer wrongKind{};
    EXPECT_EQ(w.AddLayer(&wrongKind), E_INVALIDARG);

    CSkinInfo info;
    SSkinWaitIcon icon{};
    icon.frameCount = 2;
    icon.interval = 5;
    // True selects the visible set, as the read from GetWaitIcons below shows.
    ASSERT_EQ(info.SetWaitIcon(true, 2, &icon), S_OK);
    SSkinWaitIcon bad = icon;
    bad.frameCount = 0;
    EXPECT_EQ(info.SetWaitIcon(true, 2, &bad), E_INVALIDARG);
    bad = icon;
    bad.blend = 7;
    EXPECT_EQ(info.SetWaitIcon(true, 2, &bad), E_INVALIDARG);
    // There are seven icons, so 7 is the first index past the end.
    EXPECT_EQ(info.SetWaitIcon(true, 7, &icon), E_INVALIDARG);
    EXPECT_EQ(info.GetWaitIcons()[2].frameCount, 2) << "a refused icon leaves the stored one";
    const SSkinOriginPos badOrigin{3, 0};
    // The vertical origin is out of range. The next line shows that two null positions are refused
    // as well.
    EXPECT_EQ(info.SetNamePosition(nullptr, &badOrigin), E_INVALIDARG);
    EXPECT_EQ(info.SetNamePosition(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(info.SetImageSetName(std::string(261, 'a').c_str()), E_INVALIDARG);

    ASSERT_NE(db_.CreateSkin("x"), nullptr);
    EXPECT_EQ(db_.CreateSkin("x"), nullptr);
    // A skin name may have 260 characters; 261 is one too many.
    EXPECT_EQ(db_.CreateSkin(std::string(261, 'n').c_str()), nullptr);
    std::int32_t index = -1;
    ASSERT_NE(db_.CreateSkin(std::string(260, 'n').c_str(), &index), nullptr);
    // The two refused calls used up no index, so the second accepted skin gets 1.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(db_.GetSkinCount(), 2u);
}

TEST_F(SkinDatabaseTest, CopiesOwnTheirLayers) {
    const CSkinData* skin = LoadBody("MessageWindow { Variable { Image 4; } }");
    ASSERT_NE(skin, nullptr);
    // The copy is made before the clear and read after it, so it fails if a copied skin still
    // shares layers or its name with the database.
    CSkinData copy(*skin);
    db_.Clear();
    ASSERT_EQ(copy.GetMessageWindow().GetLayers().size(), 1u);
    EXPECT_EQ(std::get<SSkinVariableLayer>(copy.GetMessageWindow().GetLayers()[0]).image, 4);
    EXPECT_STREQ(copy.GetName(), "s");
}

TEST(SkinValues, LookupIsExactAndFallsBack) {
    // The vertical table already holds shifted values: 2 << 4.
    EXPECT_EQ(LookupSkinValue("Wrap", kSkinVerticalSizing, -1), 32);
    EXPECT_EQ(LookupSkinValue("wrap", kSkinVerticalSizing, -1), -1);
    // A null word and, below, a null table both return the fallback, so the fallback should be a
    // value the table doesn't contain.
    EXPECT_EQ(LookupSkinValue(nullptr, kSkinBlend, 9), 9);
    EXPECT_EQ(LookupSkinValue("Normal", nullptr, 9), 9);
    // The top bit marks a hidden icon and the rest is its index, here 6.
    EXPECT_EQ(LookupSkinValue("HiddenVoice", kSkinWaitIconName, -1),
              static_cast<std::int32_t>(0x80000006u));
    EXPECT_EQ(LookupSkinValue("Default", kSkinFontWeight, -1), 600);
    EXPECT_EQ(LookupSkinValue("Default", kSkinFontFace, -1), 2);
}

}  // namespace

}  // namespace talvenia::engine
