// The history's ruby lists over the text code's ruby buffer, and the packs'
// window from the local scene parameters.
#include "engine/text/HistoryRuby.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/save/LocalSceneParam.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"

namespace talvenia::engine {

namespace {

STextRubyEntry Ruby(std::uint16_t line, std::uint16_t column, const char* text) {
    STextRubyEntry e;
    e.paragraph = line;
    e.column = column;
    e.baseCount = 1;
    e.text = text;
    return e;
}

TEST(HistoryRuby, MovedAnnotationsAreSavedWithTheirLineAndReadBack) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    CHistoryRubyList message;
    ASSERT_EQ(message.Buffer().AddEntry(Ruby(0, 3, "a")), S_OK);
    ASSERT_EQ(message.Buffer().AddEntry(Ruby(1, 5, "bc")), S_OK);
    EXPECT_EQ(message.GetCount(), 2u);
    EXPECT_EQ(message.GetLine(1), 1u);
    EXPECT_EQ(message.GetColumn(1), 5u);

    // The history line of the second message line takes its annotation at
    // line 0; the message's own entries are not committed, the line's are.
    CHistoryRubyList line;
    ASSERT_EQ(line.AddMoved(message, 1, 0, 5), S_OK);
    EXPECT_EQ(line.AddMoved(message, 2, 0, 0), E_INVALIDARG);
    EXPECT_EQ(line.AddMoved(message, 0, 0x10000, 0), E_INVALIDARG);
    const std::string path = dir.File("ruby.bin");
    {
        lib::CRWFile file;
        ASSERT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
        ASSERT_EQ(line.WriteSave(&file), S_OK);
    }
    CHistoryRubyList loaded;
    lib::CRWFile file;
    ASSERT_EQ(file.Open(path.c_str(), true, false, false), S_OK);
    ASSERT_EQ(loaded.ReadSave(&file), S_OK);
    ASSERT_EQ(loaded.GetCount(), 1u);
    EXPECT_EQ(loaded.GetLine(0), 0u);
    EXPECT_EQ(loaded.GetColumn(0), 5u);
    EXPECT_EQ(loaded.Buffer().Entries()[0].text, "bc");
}

TEST(HistoryRuby, StartUpLinksMakeRealListsAndTheSceneWindow) {
    InstallMessageTextSaveLinks();
    CTextLine line;  // made through the installed factory
    fixtures::TempDir dir;
    const std::string path = dir.File("line.bin");
    lib::CRWFile file;
    ASSERT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
    EXPECT_EQ(line.WriteSave(&file), S_OK) << "a line with a ruby list can be saved";
    EXPECT_EQ(LocalSceneWindowParam().GetCurrentWindow(), LocalSceneParam().GetCurrentWindow());
    SetHistoryRubyFactory(nullptr);
    SetSceneWindowParam(nullptr);
}

}  // namespace

}  // namespace talvenia::engine
