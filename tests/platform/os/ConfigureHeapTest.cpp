// The heap's set-up for pictures.
#include "platform/os/Process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

namespace talvenia::os {
namespace {

long ResidentPages() {
    long size = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return resident;
}

// A freed picture gives its memory back at once, even after a larger one
// was freed first (which, left alone, raises the allocator's bound for a
// mapping of its own, so later pictures came from its heap and stayed).
// Measured in a fresh run of this test: what earlier tests freed would
// serve the picture from the heap.
TEST(ConfigureHeapTest, AFreedPictureGoesBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators keep freed memory in quarantine";
#endif
    if (std::getenv("TALVENIA_HEAP_PROBE") == nullptr) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("TALVENIA_HEAP_PROBE", "1", 1);
            ::execl("/proc/self/exe", "test_platform_os", "--gtest_filter=ConfigureHeapTest.*",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return;
    }
    ConfigureHeap();
    constexpr std::size_t kLarge = 16u << 20, kPicture = 4u << 20;
    // volatile: the compiler may not drop an allocation that nothing reads.
    void* volatile large = std::calloc(kLarge, 1);
    std::free(large);
    const long pictureP = static_cast<long>(kPicture) / ::sysconf(_SC_PAGESIZE);
    const long before = ResidentPages();
    unsigned char* volatile picture = static_cast<unsigned char*>(std::calloc(kPicture, 1));
    ASSERT_NE(picture, nullptr);
    std::memset(picture, 1, kPicture);
    EXPECT_GE(ResidentPages() - before, pictureP * 9 / 10);
    std::free(picture);
    EXPECT_LT(ResidentPages() - before, pictureP / 10);
}

}  // namespace
}  // namespace talvenia::os
