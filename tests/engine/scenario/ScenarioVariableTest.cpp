/*
 * Checks the named variable store: registration, lookup by name, and the chunk it writes to and
 * reads from a save. The fixture fills a store with four names at scattered indexes; the chunk
 * tests write it to a temporary file or feed edited bytes back through ReadChunk. A store has to
 * be created before names can be added, and it has to know the names in a chunk before it can read
 * one, because the chunk carries names and values but no indexes.
 */
#include "engine/scenario/ScenarioVariable.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/ReportCapture.h"
#include "fixtures/SaveFiles.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"
#include "fixtures/ScopedReset.h"
#include "engine/scenario/ScenarioState.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

class ScenarioVariableTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetScenarioState};
    void SetUp() override {
        // The names are added out of byte order, so a chunk in registration order would not pass
        // for a sorted one. Index 19 is the last of the 20 slots.
        ASSERT_EQ(store.Create(20), S_OK);
        for (const auto& [name, index] :
             {std::pair{"zeta", 0u}, {"alpha", 3u}, {"\x82\xa0", 4u}, {"beta", 19u}})
            ASSERT_EQ(store.Add(name, index), S_OK);
    }

    // Puts the bytes into a file and reads them into the given store. A failure to open is
    // returned as it is, so compare with the exact code rather than with failure in general.
    HRESULT ReadChunk(const fixtures::Bytes& bytes, CScenarioVariable* into,
                      std::uint32_t* size = nullptr) {
        CRWFile file;
        const HRESULT hr = fixtures::OpenBytes(path, bytes, &file);
        return Failed(hr) ? hr : into->ReadSave(&file, size);
    }

    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    std::string path = dir.File("svar.bin");
    CScenarioVariable store;
};

TEST_F(ScenarioVariableTest, RegistrationRules) {
    // Index 1 is free, so the refusal comes from the name alone.
    EXPECT_EQ(store.Add("alpha", 1), E_FAIL) << "a name registered twice";
    EXPECT_EQ(store.Add("new", 20), E_INVALIDARG) << "index at the capacity";
    EXPECT_EQ(store.Add(nullptr, 1), E_INVALIDARG);
    EXPECT_EQ(store.Create(0), E_INVALIDARG);
    EXPECT_EQ(store.Create(0x10000001), E_INVALIDARG);
    EXPECT_EQ(store.FindIndex("nope"), -1);
    EXPECT_TRUE(capture.Contains(text::Cp932("シナリオ変数 ix=\"nope\" は存在していません。")));
    EXPECT_EQ(store.GetValuePtr(nullptr), nullptr);
    EXPECT_TRUE(capture.Contains(text::Cp932("シナリオ変数名が無効です。")));
    CScenarioVariable empty;
    EXPECT_EQ(empty.Add("x", 0), E_INVALIDARG) << "no map yet";
}

TEST_F(ScenarioVariableTest, ChunkRoundTripsInByteOrderOfNames) {
    *store.GetValuePtr("zeta") = -7;
    *store.GetValuePtr("alpha") = 123456;
    *store.GetValuePtr("\x82\xa0") = 1;
    *store.GetValuePtr("beta") = 0x7FFFFFFF;
    std::uint32_t written = 0;
    {
        CRWFile file;
        ASSERT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
        ASSERT_EQ(store.WriteSave(&file, &written), S_OK);
    }
    const fixtures::Bytes bytes = fixtures::ReadFileBytes(path);
    // Names are compared as unsigned bytes: 0x82 is 130 and follows z at 122. As a signed char it
    // would be -126 and come first.
    EXPECT_EQ(bytes, fixtures::VariableChunk(
                         {{"alpha", 123456}, {"beta", 0x7FFFFFFF}, {"zeta", -7}, {"\x82\xa0", 1}}))
        << "a lead byte sorts after ASCII";
    EXPECT_EQ(written, bytes.size());

    CScenarioVariable back;
    ASSERT_EQ(back.Create(20), S_OK);
    for (const auto& [name, index] :
         {std::pair{"zeta", 0u}, {"alpha", 3u}, {"\x82\xa0", 4u}, {"beta", 19u}})
        ASSERT_EQ(back.Add(name, index), S_OK);
    std::uint32_t read = 0;
    ASSERT_EQ(ReadChunk(bytes, &back, &read), S_OK);
    EXPECT_EQ(read, written);
    EXPECT_EQ(*back.GetValuePtr("zeta"), -7);
    EXPECT_EQ(*back.GetValuePtr("beta"), 0x7FFFFFFF);
    // alpha comes first in the chunk but lands in slot 3, its registered index.
    EXPECT_EQ(back.Values()[3], 123456);
}

TEST_F(ScenarioVariableTest, DamagedChunksAreRefused) {
    const fixtures::Bytes good = fixtures::VariableChunk({{"alpha", 1}, {"beta", 2}});
    // Overwrites four bytes of a fresh copy in little-endian order: 1000 is 0x3E8 and becomes E8
    // 03 00 00. Offset 4 holds the count and offset 8 the length of the first name.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        fixtures::Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return b;
    };
    fixtures::Bytes wrongTag = good;
    wrongTag[0] = 'X';
    fixtures::Bytes badCrc = good;
    badCrc.back() ^= 1;
    struct Case {
        const char* what;
        fixtures::Bytes bytes;
    };
    // Count and name length are each probed at two bounds: a length of 500 is within the limit of
    // 1024 but more than the chunk holds, while 1025 breaks the limit itself.
    const Case cases[] = {
        {"tag", wrongTag},
        {"CRC", badCrc},
        {"count beyond the bytes", patched(4, 1000)},
        {"count above the limit", patched(4, 0x10000000)},
        {"name length beyond the bytes", patched(8, 500)},
        {"name length above 1024", patched(8, 1025)},
        {"unknown name", fixtures::VariableChunk({{"gamma", 1}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadChunk(c.bytes, &store), HR_DAMAGED_DATA) << c.what;
    EXPECT_TRUE(capture.Contains(text::Cp932("シナリオ変数 \"gamma\" は無効な変数名です。")));

    CScenarioVariable empty;
    EXPECT_EQ(ReadChunk(good, &empty), HR_NOT_READY);
    CRWFile file;
    ASSERT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
    // Before Create both directions report not ready. After Create the store still has no names,
    // and writing it is refused with a different code.
    EXPECT_EQ(empty.WriteSave(&file, nullptr), HR_NOT_READY);
    ASSERT_EQ(empty.Create(4), S_OK);
    EXPECT_EQ(empty.WriteSave(&file, nullptr), HR_INVALID_DATA) << "an empty store";
}

TEST_F(ScenarioVariableTest, LookUpByNameAsksTheLocalStoreQuietly) {
    ASSERT_EQ(GlobalScenarioVariables().Create(20), S_OK);
    ASSERT_EQ(LocalScenarioVariables().Create(150), S_OK);
    ASSERT_EQ(GlobalScenarioVariables().Add("gflag", 2), S_OK);
    ASSERT_EQ(LocalScenarioVariables().Add("rv", 0), S_OK);
    // Clears earlier lines so that the empty log below speaks for the two lookups alone. FindIndex
    // logs a missing name, so the lookup must stay quiet about a name that sits in the other
    // store.
    capture.Clear();
    ASSERT_NE(GetScenarioVariableByName("rv"), nullptr);
    int32_t* g = GetScenarioVariableByName("gflag");
    ASSERT_NE(g, nullptr);
    // The pointer goes into the store itself, so writing through it changes the variable.
    EXPECT_EQ(g, &GlobalScenarioVariables().Values()[2]);
    EXPECT_TRUE(capture.Lines().empty()) << "a global found by name logs nothing";
    EXPECT_EQ(GetScenarioVariableByName("none"), nullptr);
    EXPECT_FALSE(capture.Lines().empty());
}

}  // namespace

}  // namespace talvenia::engine
