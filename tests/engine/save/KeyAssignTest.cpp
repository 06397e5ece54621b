/*
 * Checks the key table, the names given to its bindings and the hand-over of the table to the
 * input object. The table tests start from the defaults that SetUp loads, compare the written form
 * with a golden chunk and feed altered copies of that chunk back through ReadChunk. The naming
 * test works on single bindings, without a table. The last test puts a recording binder in the
 * input object's place, so that the calls and their order can be compared.
 */
#include "engine/save/KeyAssign.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/save/KeyNames.h"
#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SaveFiles.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

class KeyAssignTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetDefaultKeyAssign(&keys)); }

    // A failed open comes back through the same result as a failed Read, so an unexpected code may
    // come from either.
    HRESULT ReadChunk(const fixtures::Bytes& bytes, CKeyAssignInfo* into) {
        CRWFile file;
        const HRESULT hr = fixtures::OpenBytes(path, bytes, &file);
        return Failed(hr) ? hr : into->Read(&file);
    }

    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    // Initialised from dir, so it has to stay declared after it.
    std::string path = dir.File("keys.bin");
    CKeyAssignInfo keys;
};

TEST_F(KeyAssignTest, DefaultsAreSortedAndMatchTheGoldenChunk) {
    ASSERT_EQ(keys.Count(), 42u);
    const auto& e = keys.Entries();
    // Neighbours may be equal because one command can have several bindings. The order is by
    // signed value.
    for (std::size_t i = 1; i < e.size(); ++i)
        EXPECT_LE(static_cast<std::int32_t>(e[i - 1].command),
                  static_cast<std::int32_t>(e[i].command));
    EXPECT_EQ(e[0].command, 0x8u);
    EXPECT_EQ(e[0].binding.device, 0) << "the keyboard before the pad";
    EXPECT_EQ(e[1].binding.device, 1);

    {
        CRWFile file;
        ASSERT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
        ASSERT_EQ(keys.Write(&file), S_OK);
    }
    const fixtures::Bytes written = fixtures::ReadFileBytes(path);
    // A head of 10 bytes and 42 entries of 17: 10 + 42 * 17 = 724.
    EXPECT_EQ(written.size(), 724u);
    EXPECT_EQ(written, fixtures::DefaultKeyChunk());

    CKeyAssignInfo back;
    ASSERT_EQ(ReadChunk(written, &back), S_OK);
    ASSERT_EQ(back.Count(), keys.Count());
    for (std::size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(back.Entries()[i].command, e[i].command);
        EXPECT_TRUE(back.Entries()[i].binding == e[i].binding);
    }
}

TEST_F(KeyAssignTest, AddRefusesTakenKeysAndSecondPlaceholders) {
    const SKeyBinding up = SKeyBinding::Key(0x26);
    EXPECT_EQ(keys.Add(0x10, &up), nullptr) << "Up belongs to 0x8";
    const SKeyBinding none = SKeyBinding::None();
    EXPECT_EQ(keys.Add(0x80, &none), nullptr) << "0x80 has Enter";
    EXPECT_EQ(keys.Add(0xFFFFFFFF, &up), nullptr);
    EXPECT_EQ(keys.Add(0x80, nullptr), nullptr);
    EXPECT_EQ(capture.Lines().size(), 4u);
    // With its real bindings gone the command may hold a placeholder, but just one, so the second
    // Add is refused.
    EXPECT_TRUE(keys.RemoveCommand(0x80));
    EXPECT_NE(keys.Add(0x80, &none), nullptr);
    EXPECT_EQ(keys.Add(0x80, &none), nullptr);

    const SKeyBinding ctrlUp = SKeyBinding::Key(0x26, true);
    EXPECT_NE(keys.Add(0x10, &ctrlUp), nullptr) << "a modifier makes it another binding";
    EXPECT_EQ(keys.GetCommandOfKey(ctrlUp), 0x10u);
    EXPECT_EQ(keys.GetCommandOfKey(SKeyBinding::Key(0x70)), 0xFFFFFFFFu);
    EXPECT_TRUE(keys.RemoveKey(&ctrlUp));
    EXPECT_FALSE(keys.RemoveKey(&ctrlUp));
    // 0x80 holds the placeholder at this point, yet a placeholder cannot be removed by key.
    EXPECT_FALSE(keys.RemoveKey(&none));
}

TEST_F(KeyAssignTest, FindWalksOneCommandInSetOrder) {
    std::vector<std::int32_t> menu;
    // FindNext takes no argument, so the table itself keeps the position; another FindFirst on it
    // inside this loop would disturb the walk.
    for (const SKeyAssignEntry* e = keys.FindFirst(0x200); e != nullptr; e = keys.FindNext())
        menu.push_back(e->binding.KeyValue());
    // 0x123 is 0x100 for pad 1 plus code 0x23, which is 35. Buttons begin at code 32, so this is
    // the fourth.
    EXPECT_EQ(menu, (std::vector<std::int32_t>{0x20, 0x5D, 0x123})) << "Space, Apps, pad button 4";
    std::size_t all = 0;
    for (const SKeyAssignEntry* e = keys.FindFirst(0xFFFFFFFF); e != nullptr; e = keys.FindNext())
        ++all;
    EXPECT_EQ(all, 42u);
    const SKeyAssignEntry probe{0x200, SKeyBinding::Key(0x5D)};
    EXPECT_EQ(keys.IndexOfKey(probe), 17) << "after 16 entries of 0x8..0x100 and Space";
    CKeyAssignInfo copy;
    ASSERT_TRUE(copy.Assign(&keys));
    EXPECT_EQ(copy.IndexOfKey(probe), 17);
}

TEST_F(KeyAssignTest, DamagedChunksAreRefused) {
    const fixtures::Bytes good = fixtures::DefaultKeyChunk();
    // Copies the golden chunk and replaces one byte. With fixCrc the checksum of the part around
    // that byte is renewed, so the reader has to find the fault in the content.
    auto with = [&](std::size_t at, std::uint8_t value, bool fixCrc) {
        fixtures::Bytes b = good;
        b[at] = value;
        if (fixCrc) {  // a well-formed entry with that content
            // The head has its checksum at 8, an entry 15 bytes after its start. For at = 22, (22
            // - 10) / 17 * 17 is 0, so bytes 10 to 24 are summed and the result goes to 25 and 26.
            const std::size_t start = at < 10 ? 0 : 10 + (at - 10) / 17 * 17;
            const std::size_t end = at < 10 ? 8 : start + 15;
            fixtures::ByteWriter w;
            w.Append(fixtures::Bytes(b.begin() + start, b.begin() + end)).Crc16From(0);
            std::copy(w.bytes().end() - 2, w.bytes().end(), b.begin() + end);
        }
        return b;
    };
    struct Case {
        const char* what;
        fixtures::Bytes bytes;
        HRESULT expected;
    };
    // The count starts at byte 4, low byte first. Setting byte 5 to 0x10 turns 42 into 0x102A, or
    // 4138 entries, while the bytes suffice for 42.
    const Case cases[] = {
        {"modifier byte 2", with(10 + 12, 2, true), HR_DAMAGED_DATA},
        {"entry tag", with(10, 'a', true), HR_DAMAGED_DATA},
        {"chunk tag", with(0, 'k', true), HR_DAMAGED_DATA},
        {"entry CRC", with(10 + 15, 0, false), HR_DAMAGED_DATA},
        {"count beyond the bytes", with(5, 0x10, true), HR_DAMAGED_DATA},
        {"same key twice",
         [&] {
             // The count goes from 42 to 43 and a copy of the first entry follows, checksum
             // included. The bytes are well formed, so it is the taken key that is refused, with a
             // different code.
             fixtures::Bytes b = with(4, 43, true);
             b.insert(b.end(), good.begin() + 10, good.begin() + 27);
             return b;
         }(),
         E_FAIL},
        {"cut in an entry", fixtures::Bytes(good.begin(), good.end() - 3), HR_DAMAGED_DATA},
    };
    for (const Case& c : cases) {
        CKeyAssignInfo table;
        EXPECT_EQ(ReadChunk(c.bytes, &table), c.expected) << c.what;
    }
    EXPECT_EQ(keys.Read(nullptr), E_INVALIDARG);
    EXPECT_EQ(keys.Write(nullptr), HR_DAMAGED_DATA);
}

TEST(KeyNamesTest, NamesOfBindings) {
    struct Case {
        SKeyBinding binding;
        const char* name;
        bool found;
    };
    // A modifier that is also the key itself is named once, not as "Shift+Shift".
    SKeyBinding shiftOnShift = SKeyBinding::Key(0x10, false, true);
    SKeyBinding all = SKeyBinding::Key(0x74, true, true, true);
    SKeyBinding noDevice = SKeyBinding::Pad(40, 1);
    // Pad codes from 32 on are buttons, numbered code - 31: 32 is Button 1 and 63 is Button 32.
    // Code 64 has no name, so its hex value 40 is shown and the result is false.
    const Case cases[] = {
        {SKeyBinding::Key('A', true), "Ctrl+A", true},
        {SKeyBinding::Pad(2, 32), "GamePad 2 - Button 1", true},
        {SKeyBinding::Pad(1, 16), "GamePad 1 - Pov1 Up", true},
        {SKeyBinding::Pad(1, 29), "GamePad 1 - Pov2 Left", true},
        {SKeyBinding::Pad(3, 63), "GamePad 3 - Button 32", true},
        {SKeyBinding::Pad(1, 13), "GamePad 1 - Slider2(+)", true},
        {SKeyBinding::Pad(1, 64), "GamePad 1 - [@40]", false},
        {shiftOnShift, "Shift", true},
        {all, "Ctrl+Shift+Alt+F5", true},
        {noDevice, "no device", true},
        {SKeyBinding::Key(0x07), "[@07]", false},
        {SKeyBinding::Key(0x69), "NumPad 9", true},
        {SKeyBinding::Key(0x87), "F24", true},
        {SKeyBinding::Key(0xDC), "\\", true},
        {SKeyBinding::Key('7'), "7", true},
    };
    for (const Case& c : cases) {
        char text[64];
        EXPECT_EQ(GetKeyName(text, sizeof text, &c.binding), c.found) << c.name;
        EXPECT_STREQ(text, c.name);
    }
    char text[64];
    const SKeyBinding none = SKeyBinding::None();
    EXPECT_TRUE(GetKeyName(text, sizeof text, &none));
    EXPECT_STREQ(text, text::Cp932("<未設定>"));
    char tiny[5];
    GetKeyName(tiny, sizeof tiny, &cases[1].binding);
    EXPECT_STREQ(tiny, "Game") << "cut to the buffer";
    EXPECT_FALSE(GetKeyName(nullptr, 4, &none));
    EXPECT_FALSE(GetKeyName(text, sizeof text, nullptr));
}

class RecordingBinder : public IInputBinder {
public:
    void ClearInputBindings() override { bound.clear(); }
    bool BindInputCode(std::uint32_t command, std::uint32_t device, std::uint32_t code) override {
        bound.emplace_back(command, device, code);
        return device < 33;
    }
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> bound;
};

TEST_F(KeyAssignTest, ApplyBindsMouseButtonsThenEveryKey) {
    RecordingBinder input;
    // A leftover that has to vanish: without a clear before binding it would sit at index 0 and
    // the count would be one too high.
    input.bound.emplace_back(0, 0, 0);
    keys.RemoveCommand(0x80);
    const SKeyBinding none = SKeyBinding::None();
    keys.Add(0x80, &none);
    const SKeyBinding ctrlZ = SKeyBinding::Key('Z', true);
    keys.Add(0x100, &ctrlZ);
    ASSERT_TRUE(ApplyKeyAssignToInput(&input, &keys));
    // Three mouse buttons and 42 defaults, less the two entries that 0x80 had, plus Ctrl+Z, make
    // 44.
    ASSERT_EQ(input.bound.size(), 3u + 42 - 2 + 1) << "the placeholder binds nothing";
    EXPECT_EQ(input.bound[0], std::make_tuple(1u, 0u, 1u));
    EXPECT_EQ(input.bound[1], std::make_tuple(2u, 0u, 2u));
    EXPECT_EQ(input.bound[2], std::make_tuple(4u, 0u, 4u));
    EXPECT_EQ(input.bound[3], std::make_tuple(0x8u, 0u, 0x26u));
    EXPECT_EQ(input.bound[4], std::make_tuple(0x8u, 1u, 3u));
    EXPECT_NE(std::find(input.bound.begin(), input.bound.end(), std::make_tuple(0x100u, 0u, 0x5Au)),
              input.bound.end())
        << "modifiers are not passed on";
    EXPECT_FALSE(ApplyKeyAssignToInput(nullptr, &keys));
    EXPECT_FALSE(ApplyKeyAssignToInput(&input, nullptr));
}

}  // namespace

}  // namespace talvenia::engine
