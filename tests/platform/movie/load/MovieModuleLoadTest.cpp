// The decoder's libraries are mapped by the first movie opened, not at the
// start of the process that links the decoder.
#include <link.h>

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "platform/movie/MovieDecoder.h"

namespace talvenia::movie {

namespace {

bool Mapped(const char* stem) {
    struct Search {
        const char* stem;
        bool found;
    } search{stem, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, s->stem) != nullptr)
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

TEST(MovieModuleLoadTest, TheDecoderLibrariesAreMappedByTheFirstMovieOpened) {
    ASSERT_FALSE(Mapped("libavcodec"));
    ASSERT_FALSE(Mapped("libtalvenia-movie"));

    fixtures::TempDir dir;
    std::unique_ptr<Decoder> d;
    // A file that is not there needs no decoder.
    EXPECT_EQ(Decoder::Open(dir.File("none.mpg").c_str(), true, 4096, &d), os::E_FAIL);
    EXPECT_FALSE(Mapped("libavcodec"));
    EXPECT_EQ(Decoder::LoadError(), "");

    const std::string junk = dir.File("junk.mpg");
    fixtures::WriteFileBytes(junk, fixtures::Bytes(4096, 0x5A));
    EXPECT_EQ(Decoder::Open(junk.c_str(), true, 4096, &d), os::HR_INVALID_DATA);
    EXPECT_EQ(d, nullptr);
    EXPECT_TRUE(Mapped("libtalvenia-movie"));
    EXPECT_TRUE(Mapped("libavcodec"));
    EXPECT_EQ(Decoder::LoadError(), "");
}

}  // namespace

}  // namespace talvenia::movie
