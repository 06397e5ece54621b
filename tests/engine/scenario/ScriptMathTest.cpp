#include "engine/scenario/ScriptMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ScenarioTestSupport.h"
#include "engine/scenario/ScriptCommandTable.h"

namespace talvenia::engine {

namespace {

using scenariotest::ScenarioTaskTest;

class ScriptMathTest : public ScenarioTaskTest {
protected:
    // Runs one command followed by a stop; true when the frame succeeded.
    bool Run(const std::string& command) {
        hooks_.fatal.clear();
        Start(command + "\n103\n", "math" + std::to_string(file_++));
        return Frame() == TaskResult::Continue;
    }
    int file_ = 0;
};

TEST_F(ScriptMathTest, AssignmentOperatorsWrapAndRefuseWhatHasNoResult) {
    struct Case {
        const char* command;
        std::int32_t before;
        std::int32_t after;
        bool ok;
    };
    const Case cases[] = {
        {"33 v0x8001 5", 0, 5, true},
        {"34 v0x8001 1", INT_MAX, INT_MIN, true},
        {"35 v0x8001 1", INT_MIN, INT_MAX, true},
        {"36 v0x8001 3", 0x40000000, static_cast<std::int32_t>(0xC0000000), true},
        {"37 v0x8001 2", -7, -3, true},
        {"37 v0x8001 0", 5, 5, false},
        {"37 v0x8001 -1", INT_MIN, INT_MIN, false},
        {"38 v0x8001 6", 0b1100, 0b0100, true},
        {"39 v0x8001 6", 0b1100, 0b1110, true},
        {"40 v0x8001 6", 0b1100, 0b1010, true},
        {"34 v0x8001 v0x8002", 1, 8, true},  // local 2 holds 7
        {"33 5 5", 1, 1, false},             // an immediate has no address
        {"33:1 v0x8001", 1, 1, false},       // too few parameters
    };
    for (const Case& c : cases) {
        Local(1) = c.before;
        Local(2) = 7;
        EXPECT_EQ(Run(c.command), c.ok) << c.command;
        EXPECT_EQ(Local(1), c.after) << c.command;
        if (!c.ok) {
            EXPECT_EQ(scene_.position, 0u) << "a failed command does not advance: " << c.command;
            EXPECT_EQ(hooks_.fatal, std::vector<HRESULT>{E_FAIL}) << c.command;
        }
    }
}

TEST_F(ScriptMathTest, SelectPicksTheOperandNamedByRv) {
    struct Case {
        std::int32_t rv;
        std::int32_t after;
    };
    const Case cases[] = {{3, 31}, {1, 11}, {0, 1}, {4, 1}, {-1, 1}};
    for (const Case& c : cases) {
        Local(1) = 1;
        Rv() = c.rv;
        EXPECT_TRUE(Run("42 v0x8001 10 20 30")) << "advances either way: " << c.rv;
        EXPECT_EQ(Local(1), c.after) << c.rv;
    }
    Rv() = 1;
    EXPECT_FALSE(Run("45 v0x8001 0")) << "a division by 0 is refused";
    EXPECT_FALSE(Run("41 5 1")) << "an immediate destination is refused";
}

TEST_F(ScriptMathTest, BitArraysSpanConsecutiveVariables) {
    Local(1) = 0;
    Local(2) = 0;
    ASSERT_TRUE(Run("49:4 2 v0x8001 0 31 32 63"));
    EXPECT_EQ(static_cast<std::uint32_t>(Local(1)), 0x80000001u);
    EXPECT_EQ(static_cast<std::uint32_t>(Local(2)), 0x80000001u);
    ASSERT_TRUE(Run("50:1 2 v0x8001 63"));
    EXPECT_EQ(static_cast<std::uint32_t>(Local(2)), 0x00000001u);

    struct Case {
        const char* command;
        std::int32_t rv;
        bool ok;
    };
    const Case cases[] = {
        {"51:2 2 7 v0x8001 0 31", 7, true},
        {"51:2 2 7 v0x8001 0 30", -1, true},
        {"52:2 2 7 v0x8001 30 32", 7, true},
        {"52:1 2 7 v0x8001 30", -1, true},
        {"51:0 1 7 v0x8001", 7, true},  // nothing contradicts
        {"52:0 1 7 v0x8001", -1, true},
        {"49:1 2 v0x8001 64", -1, false},  // past the array
        {"49:1 0 v0x8001 0", -1, false},   // size 0
        {"49:1 1001 v0x8001 0", -1, false},
        {"49:1 2 v0x8095 32", -1, false},  // the array runs past the store
        {"49:1 1 5 0", -1, false},         // no address
    };
    for (const Case& c : cases) {
        Rv() = -1;
        EXPECT_EQ(Run(c.command), c.ok) << c.command;
        EXPECT_EQ(Rv(), c.rv) << c.command;
    }

    std::string tooMany = "49:33 1 v0x8003";
    for (int i = 0; i < 33; ++i)
        tooMany += " 0";
    Local(3) = 0;
    EXPECT_FALSE(Run(tooMany));
    EXPECT_EQ(Local(3), 0) << "refused before anything changes";
}

TEST_F(ScriptMathTest, RandomStaysBelowItsLimit) {
    for (const char* command : {"53 1", "53 0"}) {
        Rv() = 9;
        ASSERT_TRUE(Run(command));
        EXPECT_EQ(Rv(), 0) << command;
    }
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Run("53 -5"));
        EXPECT_GE(Rv(), 0);
        EXPECT_LT(Rv(), 5);
    }
}

TEST(ScriptCommandTableTest, IdsKeepTheirPlaces) {
    fixtures::ReportCapture capture;
    ASSERT_EQ(GetScriptCommandCount(), 335u);
    const ScriptCommandHandler* t = GetScriptCommandTable();
    EXPECT_EQ(t[147], nullptr);
    EXPECT_EQ(t[179], nullptr);
    EXPECT_EQ(t[14], t[24]);
    EXPECT_EQ(t[22], t[32]);
    EXPECT_EQ(t[21], t[31]);
    for (const std::uint32_t id : {114u, 122u, 260u, 261u})
        EXPECT_EQ(t[id](nullptr, nullptr, nullptr), E_NOTIMPL) << id;

    EXPECT_EQ(RegisterScriptCommand(147, &IdleHandler), E_INVALIDARG);
    EXPECT_EQ(RegisterScriptCommand(33, &IdleHandler), E_INVALIDARG) << "built in";
    EXPECT_EQ(RegisterScriptCommand(335, &IdleHandler), E_INVALIDARG);
    ASSERT_EQ(RegisterScriptCommand(60, &IdleHandler), S_OK);
    EXPECT_EQ(t[1], &IdleHandler) << "1 and 60 are one command";
    EXPECT_EQ(t[60], &IdleHandler);
    ASSERT_EQ(RegisterScriptCommand(1, nullptr), S_OK);
    EXPECT_EQ(t[60], nullptr);
}

TEST(CountBitsTest, CountsTheLowestBits) {
    struct Case {
        std::int32_t x;
        std::uint32_t count;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {0b1011, 3, 2}, {0b1011, 0, 3}, {-1, 0, 32}, {-1, 31, 31}, {-1, 32, 32}, {0, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountBits(c.x, c.count), c.bits) << c.x << " " << c.count;
}

}  // namespace

}  // namespace talvenia::engine
