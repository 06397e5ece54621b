// The per-user value store: its escapes, its limits and its saving.
#include "platform/os/UserValueStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "fixtures/UserValueStoreWriter.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {

namespace {

// Writes through one store object and reads back through others, so that what passes between them
// is the file alone.
TEST(UserValueStore, EveryByteButNulRoundTripsThroughTheFile) {
    fixtures::TempDir dir;
    const std::string path = (dir.path() / "new" / "deeper" / "store.conf").string();
    // Codes 1 to 255. They take in '%', line breaks and control bytes, which would break the
    // one-line-per-value text if they were written raw.
    std::string every;
    for (int c = 1; c < 256; ++c)
        every.push_back(static_cast<char>(c));
    CUserValueStore store(path);
    ASSERT_EQ(store.Load(), ERROR_SUCCESS) << "a missing file is an empty store";
    EXPECT_FALSE(store.Exists());
    store.Set("A\\B\\.current", "/x/y=z.wav");
    store.Set("every", every);
    store.Set("empty", "");
    ASSERT_TRUE(store.Save()) << "missing folders are made";
    // The save goes through a temporary file beside the target, and none may be left behind after
    // success.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    CUserValueStore again(path);
    ASSERT_EQ(again.Load(), ERROR_SUCCESS);
    EXPECT_TRUE(again.Exists());
    EXPECT_EQ(again.Values(), store.Values());
    // The file is the fixture writer's text, so the layout is the documented one.
    const fixtures::Bytes bytes = fixtures::ReadFileBytes(path);
    // Names come out sorted whatever the order of the Set calls: "every" was set before "empty"
    // but is written after it.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              fixtures::UserValueStoreText(
                  {{"A\\B\\.current", "/x/y=z.wav"}, {"empty", ""}, {"every", every}}));

    // Saving again replaces the file whole.
    again.Set("empty", "now");
    ASSERT_TRUE(again.Save());
    CUserValueStore third(path);
    ASSERT_EQ(third.Load(), ERROR_SUCCESS);
    // Find returns null for a missing name, so the test must stop here before the pointer is
    // followed.
    ASSERT_NE(third.Find("empty"), nullptr);
    EXPECT_EQ(*third.Find("empty"), "now");
    EXPECT_EQ(third.Find("missing"), nullptr);
}

TEST(UserValueStore, DamagedTextIsRefusedWhole) {
    std::string many;
    // Runs up to kMaxUserValues inclusive, which makes one line more than the limit allows.
    for (std::size_t i = 0; i <= kMaxUserValues; ++i)
        many += "k" + std::to_string(i) + "=v\n";
    struct Case {
        const char* what;
        std::string text;
        std::uint32_t result;
        // Entries left in the output after the parse, whatever it held before.
        std::size_t count;
    } const cases[] = {
        {"empty", "", ERROR_SUCCESS, 0},
        {"cut last line dropped", "a=1\nb=2", ERROR_SUCCESS, 1},
        {"no '='", "a=1\nb\n", ERROR_INVALID_DATA, 0},
        {"empty name", "=1\n", ERROR_INVALID_DATA, 0},
        {"short escape", "a=%4\n", ERROR_INVALID_DATA, 0},
        {"lower-case escape", "a=%4a\n", ERROR_INVALID_DATA, 0},
        {"NUL escape", "a=%00\n", ERROR_INVALID_DATA, 0},
        {"raw control byte", "a=\x01\n", ERROR_INVALID_DATA, 0},
        {"name too long", std::string(kMaxUserValueName + 1, 'n') + "=1\n", ERROR_INVALID_DATA, 0},
        {"too many values", many, ERROR_INVALID_DATA, 0},
        {"too large", std::string(kUserValueStoreLimit + 1, 'x'), ERROR_INVALID_DATA, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stale entry shows that the output is emptied even when the text is refused: the size
        // must then be 0, not 1, and no value read before the bad line may remain.
        UserValues values{{"stale", "x"}};
        EXPECT_EQ(ParseUserValues(c.text, &values), c.result);
        EXPECT_EQ(values.size(), c.count);
    }
    // Through a file: a damaged one loads as nothing and is not marked there.
    fixtures::TempDir dir;
    const std::string path = dir.File("store.conf");
    // A line without '=', one of the refused forms above.
    fixtures::WriteFileBytes(path, fixtures::Bytes{'a', '\n'});
    CUserValueStore store(path);
    EXPECT_EQ(store.Load(), ERROR_INVALID_DATA);
    EXPECT_FALSE(store.Exists());
    EXPECT_TRUE(store.Values().empty());
    std::filesystem::create_directories(dir.path() / "folder.conf");
    CUserValueStore folder(dir.File("folder.conf"));
    EXPECT_NE(folder.Load(), ERROR_SUCCESS) << "a folder is no store";
}

TEST(UserValueStore, AFailedSaveLeavesTheOldFile) {
    fixtures::TempDir dir;
    const std::string path = dir.File("store.conf");
    CUserValueStore store(path);
    store.Set("a", "1");
    ASSERT_TRUE(store.Save());
    // A folder where the temporary goes: the write fails before any rename.
    std::filesystem::create_directories(path + ".tmp");
    store.Set("a", "2");
    EXPECT_FALSE(store.Save());
    CUserValueStore kept(path);
    ASSERT_EQ(kept.Load(), ERROR_SUCCESS);
    // The value of the first save: the failed one changed the store in memory but must not have
    // touched the file.
    EXPECT_EQ(*kept.Find("a"), "1");
}

}  // namespace

}  // namespace talvenia::os
