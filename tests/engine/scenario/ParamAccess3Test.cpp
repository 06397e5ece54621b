/*
 * Runs small assembled scripts through the parameter decoder and the stacks of call arguments.
 * Load assembles a script, binds both variable stores and attaches the cursor. PushCallParams
 * records the arguments of the command under the cursor, and Advance moves to the next command
 * before a CParamCtrl3 decodes that one's parameters. Variable and argument references are
 * followed when a value is asked for, so popping a stack changes what they reach. The later tests
 * send the stacks through a file and back.
 */
#include "engine/scenario/ParamAccess3.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScenarioAssembler.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"

namespace talvenia::engine {

namespace {

class ParamAccessTest : public ::testing::Test {
protected:
    void Load(const char* script) {
        ASSERT_EQ(fixtures::LoadAssembled(&reader_, script), S_OK);
        access_.SetVariables(global_, 20, kVariableSplit, local_, 150);
        access_.AttachCode(&reader_);
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    // Declared before access_, which is given a pointer to it, so that the reader is destroyed
    // last.
    CCdReader3Factor reader_;
    CParamAccess3 access_;
    std::int32_t global_[20] = {};
    std::int32_t local_[150] = {};
};

TEST_F(ParamAccessTest, TypeCodesDecodeToTheirKinds) {
    Load(
        "12 \"caller\"\n"
        "0 c r\"xy\" 5 \"abc\" v3 a1 s0 i7\n");
    ASSERT_EQ(access_.PushCallParams(), S_OK);
    access_.Advance();
    CParamCtrl3 params(&access_);
    ASSERT_EQ(params.Setup(8), S_OK);
    // s0 takes the caller's text during Setup and becomes a plain string, kind 4. a1 stays a
    // reference, kind 6, and is accepted although the caller passed only argument 0.
    const std::int32_t kinds[] = {1, 2, 3, 4, 5, 6, 4, 7};
    for (std::uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(params.GetKind(i), kinds[i]) << "type " << i + 2;
    EXPECT_EQ(params.GetValue(2), 5);
    EXPECT_STREQ(params.GetString(3), "abc");
    // A variable parameter holds the variable's number, not its contents.
    EXPECT_EQ(params.GetArray()[4].value, 3);
    EXPECT_EQ(params.GetValue(7), 7);
    EXPECT_EQ(params.GetParamRef(2), nullptr) << "an immediate has no address";

    // The caller's string is copied: dropping the stack leaves it intact.
    access_.PopCallParams();
    EXPECT_STREQ(params.GetString(6), "caller");
    // A unit takes 8 bytes. The call fills units 0 and 1, command 0 is unit 2 and its eight
    // parameters are units 3 to 10, which puts the cursor at 80.
    EXPECT_EQ(access_.GetCodePosition(), 8u * 10) << "cursor on the last parameter unit";
}

TEST_F(ParamAccessTest, VariablesSplitIntoGlobalAndLocal) {
    // Numbers from 0x8000 up are local, lower ones global. v20 and v0x8096 (0x8000 + 150) are each
    // one past the end of their store.
    Load("33 v0x8003 v3 v20 v0x8096\n");
    global_[3] = 11;
    local_[3] = 22;
    CParamCtrl3 params(&access_);
    ASSERT_EQ(params.Setup(4), S_OK);
    EXPECT_EQ(params.GetParamRef(0), &local_[3]);
    EXPECT_EQ(params.GetParamRef(1), &global_[3]);
    EXPECT_EQ(params.GetValue(0), 22);
    EXPECT_EQ(params.GetValue(1), 11);
    // Past a store's capacity: refused, not read.
    EXPECT_EQ(params.GetParamRef(2), nullptr);
    EXPECT_EQ(params.GetParamRef(3), nullptr);
    EXPECT_EQ(params.GetValue(3), 0);
}

TEST_F(ParamAccessTest, ArgumentReferencesFollowTheChainOfCalls) {
    Load(
        "12 \"f\" 0 v0x8005 i40 \"ret\"\n"  // the caller passes a variable and an integer
        "12 \"g\" 0 a2 a3 \"ret\"\n"        // f passes both of its arguments on
        "33 a2 a3\n");                      // g uses them
    local_[5] = 9;
    ASSERT_EQ(access_.PushCallParams(), S_OK);
    access_.Advance();
    ASSERT_EQ(access_.PushCallParams(), S_OK);
    access_.Advance();
    CParamCtrl3 params(&access_);
    // Argument numbers also count the called name and the 0, so a2 is the third argument. g's a2
    // finds f's a2 in the top stack, which finds v0x8005 in the stack below and so reads 9 from
    // local_[5]. a3 reaches i40 the same way.
    ASSERT_EQ(params.Setup(2), S_OK);
    EXPECT_EQ(params.GetValue(0), 9);
    EXPECT_EQ(params.GetValue(1), 40);
    std::int32_t* variable = params.GetParamRef(0);
    ASSERT_EQ(variable, &local_[5]) << "reaches the caller's caller's variable";
    *variable = 77;
    EXPECT_EQ(local_[5], 77);
    // An integer argument is written in the record that holds it.
    std::int32_t* argument = params.GetParamRef(1);
    ASSERT_NE(argument, nullptr);
    *argument = 41;
    EXPECT_EQ(params.GetValue(1), 41);
    EXPECT_EQ(local_[5], 77);

    // One return later the reference lands one call further out; with no
    // stack left it leads nowhere.
    access_.PopCallParams();
    EXPECT_EQ(params.GetValue(1), 41) << "the write went to the caller's record";
    access_.PopCallParams();
    EXPECT_EQ(params.GetParamRef(0), nullptr);
}

TEST_F(ParamAccessTest, ResetFreesTheStacksAndDetachesTheCursor) {
    Load("12 \"f\" 0 i40 \"ret\"\n33 i1\n");
    ASSERT_EQ(access_.PushCallParams(), S_OK);
    access_.Advance();
    ASSERT_EQ(access_.GetStackCount(), 1u);
    access_.Reset();
    EXPECT_EQ(access_.GetStackCount(), 0u);
    EXPECT_EQ(access_.GetTopStack(), nullptr);
    EXPECT_EQ(access_.Cursor().GetReader(), nullptr);
    EXPECT_EQ(access_.GetCommandId(), 0) << "no unit under the cursor";
}

TEST_F(ParamAccessTest, StringsContinueAndEmptyCountsStay) {
    Load("0 \"ab\" +2 +2 r\"cdef\" \"\"\n");
    CParamCtrl3 params(&access_);
    ASSERT_EQ(params.Setup(0), S_OK);
    EXPECT_EQ(params.GetCount(), 0u);
    EXPECT_EQ(access_.GetCodePosition(), 0u) << "no parameter: the cursor stays";
    ASSERT_EQ(params.Setup(5), S_OK);
    // "+2" takes the two blob bytes after the previous string. "ab" ends at offset 2, so the two
    // continuations read "cd" and "ef" from the bytes that r"cdef" placed there.
    EXPECT_STREQ(params.GetString(0), "ab");
    EXPECT_STREQ(params.GetString(1), "cd");
    EXPECT_STREQ(params.GetString(2), "ef");
    EXPECT_STREQ(params.GetString(4), "");
    EXPECT_TRUE(IsEmptyString(params.GetString(4)));
}

TEST_F(ParamAccessTest, UndecodableUnitsAreRefusedWithNothingKept) {
    const char* cases[] = {
        "0 u10,0,0",        // type code above 9
        "0 5 u1,0,0",       // type code below 2
        "0 s0",             // a caller's string without any call
        "0 +4",             // a string past the blob
        "0 r\"x\" u3,0,9",  // a string reference past the blob
    };
    for (const char* script : cases) {
        Load(script);
        CParamCtrl3 params(&access_);
        EXPECT_EQ(params.Setup(access_.GetParamCount()), HR_DAMAGED_DATA) << script;
        // In the second script the 5 decodes before u1 fails, and it has to be dropped as well.
        EXPECT_EQ(params.GetCount(), 0u) << script;
    }
    Load("12 5\n0 s0\n");
    ASSERT_EQ(access_.PushCallParams(), S_OK);
    access_.Advance();
    CParamCtrl3 params(&access_);
    EXPECT_EQ(params.Setup(1), HR_DAMAGED_DATA) << "the caller's argument 0 is no string";
}

class SavedStacksTest : public ParamAccessTest {
protected:
    // The local file is destroyed on return, before Restore or ReadFileBytes opens the same path.
    HRESULT Save(const CParamAccess3& from) {
        CRWFile file;
        EXPECT_EQ(file.Open(path_.c_str(), true, true, true), S_OK);
        return from.WriteSavedata(&file);
    }
    HRESULT Restore(CParamAccess3& into) {
        CRWFile file;
        EXPECT_EQ(file.Open(path_.c_str(), true, false, false), S_OK);
        return into.ReadSavedata(&file);
    }
    std::string path_ = dir_.File("stacks.bin");
};

TEST_F(SavedStacksTest, RoundTripRestoresEveryRecord) {
    const std::string big(2000, 'x');
    const std::string script = "12 \"\" v0x8001 a4 i-5 \"" + big + "\"\n12 7\n";
    Load(script.c_str());
    ASSERT_EQ(access_.PushCallParams(), S_OK);
    access_.Advance();
    ASSERT_EQ(access_.PushCallParams(), S_OK);
    ASSERT_EQ(Save(access_), S_OK);

    CParamAccess3 restored;
    ASSERT_EQ(Restore(restored), S_OK);
    ASSERT_EQ(restored.GetStackCount(), 2u);
    ASSERT_EQ(restored.GetTopStack()->size(), 1u);
    EXPECT_EQ((*restored.GetTopStack())[0].value, 7);
    // Stacks come back in the order they were pushed, so dropping the one-argument call uncovers
    // the five-argument call made before it.
    restored.PopCallParams();
    const SParamArray& first = *restored.GetTopStack();
    ASSERT_EQ(first.size(), 5u);
    const std::int32_t kinds[] = {4, 5, 6, 7, 4};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(first[i].kind, kinds[i]) << i;
    EXPECT_EQ(first[0].text, "");
    // References are saved as bare numbers and nothing is looked up: a4 survives although this
    // first call has no caller whose argument it could name.
    EXPECT_EQ(first[1].value, 0x8001);
    EXPECT_EQ(first[2].value, 4);
    EXPECT_EQ(first[3].value, -5);
    EXPECT_EQ(first[4].text, big);
}

TEST_F(SavedStacksTest, DamagedFormsLeaveNothingBehind) {
    Load("12 \"abc\" 5 v3\n");
    ASSERT_EQ(access_.PushCallParams(), S_OK);
    ASSERT_EQ(Save(access_), S_OK);
    const fixtures::Bytes good = fixtures::ReadFileBytes(path_);
    struct Case {
        const char* what;
        std::size_t at;  // byte to change
        std::uint8_t xorWith;
    };
    // The counts are little-endian: 0x40 in byte 3 turns one stack into 0x40000001, and 0x10 in
    // byte 6 turns three records into 0x100003. At byte 8, 0x0F turns kind 4 into 11.
    const Case cases[] = {
        {"last byte", good.size() - 1, 0x01},     {"stack count implausible", 3, 0x40},
        {"record count implausible", 6, 0x10},    {"kind outside 3..7", 8, 0x0F},
        {"string length past the end", 13, 0x20},
    };
    for (const Case& c : cases) {
        fixtures::Bytes b = good;
        b[c.at] ^= c.xorWith;
        fixtures::WriteFileBytes(path_, b);
        CParamAccess3 restored;
        EXPECT_EQ(Restore(restored), HR_DAMAGED_DATA) << c.what;
        EXPECT_EQ(restored.GetStackCount(), 0u) << c.what;
    }
    fixtures::WriteFileBytes(path_, fixtures::Bytes(good.begin(), good.end() - 3));
    CParamAccess3 restored;
    EXPECT_EQ(Restore(restored), HR_DAMAGED_DATA) << "short";
}

TEST_F(SavedStacksTest, CodeAddressesAndWriteFailuresFailTheSave) {
    // Pushing a code reference, kind 1, succeeds; it is the saved form that is limited to kinds 3
    // to 7, so the failure appears only at the save.
    Load("12 c\n");
    ASSERT_EQ(access_.PushCallParams(), S_OK);
    EXPECT_EQ(Save(access_), E_FAIL) << "a code reference has no stored form";
    EXPECT_TRUE(capture_.Contains("error : param=0x00000000, (0n0)"));

    // With the code reference still on the stack the next save would fail for that reason and
    // prove nothing about the write.
    access_.ClearParamStacks();
    fixtures::WriteFileBytes(path_, {});
    CRWFile readOnly;
    ASSERT_EQ(readOnly.Open(path_.c_str(), true, false, false), S_OK);
    // Even without stacks a save has something to write, so the read-only file makes it fail.
    EXPECT_TRUE(Failed(access_.WriteSavedata(&readOnly))) << "a failing write is returned";
}

}  // namespace

}  // namespace talvenia::engine
