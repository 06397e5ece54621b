/*
 * Tests the lock that keeps a second copy of the program from running, and the socket channel
 * through which that copy asks the first one to show itself. Each test works in a temporary folder
 * with XDG_RUNTIME_DIR pointed into it, so the session's own locks and sockets stay out of play.
 * The lock tests read the folder, descriptors and last error that CreateInstanceLock leaves
 * behind; the channel tests pair Listen with AskRunningInstance on the same folder and name. The
 * folder joins the two halves: a refused lock reports the one where the running copy can be asked.
 * Checks that involve another user run only as root.
 */
#include "platform/os/InstanceLock.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {

namespace {

namespace fs = std::filesystem;

// Serves as both user and group id. Only root may give files to it or become it, so the places
// that use it are skipped for other users.
constexpr uid_t kOtherUser = 65534;

// Keeps the permission, set-id and sticky bits and drops the file type. A failed stat gives
// 0xFFFF, which no masked mode can equal (the largest is 07777, that is 0xFFF), so a missing path
// fails a comparison instead of matching by chance.
unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to work more than once per test: the table of folder states below calls SetUp again
        // for each case.
        fs::create_directories(Runtime());
        // The mode is set explicitly because create_directories leaves it to the umask, and a
        // runtime folder open to others is passed over for the lock.
        fs::permissions(Runtime(), fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
    }
    // The environment belongs to the whole process, so the variable must not reach the next test.
    // Tests that already unset it lose nothing, as unsetting an absent variable succeeds.
    void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }
    fs::path Runtime() const { return dir.path() / "run"; }
    std::string User() const { return dir.File("data/Dorv/Talvenia"); }
    fixtures::TempDir dir;
};

TEST_F(InstanceLockTest, OneHolderAtATime) {
    os::InstanceLock first, second;
    ASSERT_EQ(os::CreateInstanceLock("One|Name", User(), &first), 0);
    EXPECT_EQ(first.folder, Runtime().string());
    // Both locks live in one process, so the refusal cannot rest on process ownership: a POSIX
    // record lock taken with fcntl would let the same process through a second time.
    EXPECT_EQ(os::CreateInstanceLock("One|Name", User(), &second), -1);
    EXPECT_EQ(os::GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(second.fd, -1);
    EXPECT_EQ(second.folder, Runtime().string()) << "where the running copy is";
    // The refused call left nothing in second to close, so it can be used again straight away.
    EXPECT_EQ(os::CreateInstanceLock("Other", User(), &second), 0) << "names are independent";
    os::CloseInstanceLock(&second);

    os::CloseInstanceLock(&first);
    EXPECT_EQ(os::CreateInstanceLock("One|Name", User(), &second), 0) << "free again once closed";
    os::CloseInstanceLock(&second);
    // The reported folder was the runtime one, yet the per-user folder got a lock file too, and
    // closing the lock leaves that file on disk. The name goes into the file name unchanged, the
    // bar included.
    EXPECT_TRUE(fs::exists(fs::path(User()) / "One|Name.lock")) << "the per-user folder's too";
}

// A copy started with another runtime folder (or none) on the same per-user
// folder is the second copy: the per-user lock is held beside the runtime one.
TEST_F(InstanceLockTest, CopiesOfDifferentRuntimeFoldersMeetInThePerUserFolder) {
    os::InstanceLock first, second;
    ASSERT_EQ(os::CreateInstanceLock("Name", User(), &first), 0);
    EXPECT_EQ(first.folder, Runtime().string());
    // The folder field names only the runtime folder; this second descriptor is the one the copies
    // below run into.
    EXPECT_GE(first.userFd, 0);
    // In the first round the second copy finds run2 free and fails on the per-user lock; in the
    // second round the per-user lock is the only one it can try.
    for (const bool otherRuntime : {true, false}) {
        SCOPED_TRACE(otherRuntime ? "another runtime folder" : "no runtime folder");
        const fs::path other = dir.path() / "run2";
        if (otherRuntime) {
            fs::create_directories(other);
            fs::permissions(other, fs::perms::owner_all);
            ::setenv("XDG_RUNTIME_DIR", other.c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        EXPECT_EQ(os::CreateInstanceLock("Name", User(), &second), -1);
        EXPECT_EQ(os::GetLastError(), ERROR_ALREADY_EXISTS);
        EXPECT_EQ(second.fd, -1);
        EXPECT_EQ(second.userFd, -1);
        // The folder reported is the one where the conflict was met. Copies that share a runtime
        // folder get that one instead, as OneHolderAtATime shows.
        EXPECT_EQ(second.folder, User()) << "where the running copy answers";
        if (otherRuntime) {
            // The refused copy let go of the lock it had taken in run2.
            os::InstanceLock third;
            // Another per-user folder takes the first copy's lock out of play, so the result
            // depends on run2 alone: a lock still held there would refuse this call.
            EXPECT_EQ(os::CreateInstanceLock("Name", dir.File("elsewhere"), &third), 0);
            EXPECT_EQ(third.folder, other.string());
            os::CloseInstanceLock(&third);
        }
    }
    os::CloseInstanceLock(&first);
}

// An unfit or missing runtime folder is no error: the lock is still taken, but in the per-user
// folder, and the folder field tells which was chosen.
TEST_F(InstanceLockTest, TheRuntimeFolderIsUsedOnlyWhenItIsOurs) {
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        // Turns the fresh 0700 folder that SetUp made into the state under test. The lambdas
        // capture nothing, which is what lets them convert to a plain function pointer.
        void (*make)(const fs::path&);
        bool ours;
    } cases[] = {
        {"private folder", [](const fs::path&) {}, true},
        {"read-only folder", [](const fs::path& p) { fs::permissions(p, fs::perms(0555)); }, false},
        {"shared folder", [](const fs::path& p) { fs::permissions(p, fs::perms(01777)); }, false},
        {"file",
         [](const fs::path& p) {
             fs::remove(p);
             fixtures::WriteFileText(p.string(), "not a folder");
         },
         false},
        {"another user's folder",
         [](const fs::path& p) { ASSERT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0); },
         false},
        {"missing", [](const fs::path& p) { fs::remove(p); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::strcmp(c.what, "another user's folder") == 0 && !root)
            continue;
        // Each case starts from nothing. Otherwise the plain file of one case would stand in the
        // way of SetUp's folder in the next, and a per-user folder made earlier would hide whether
        // this call makes it.
        fs::remove_all(Runtime());
        fs::remove_all(dir.path() / "data");
        SetUp();
        c.make(Runtime());
        os::InstanceLock lock;
        ASSERT_EQ(os::CreateInstanceLock("Name", User(), &lock), 0);
        const fs::path expected = c.ours ? Runtime() : fs::path(User());
        EXPECT_EQ(lock.folder, expected.string());
        EXPECT_TRUE(fs::exists(expected / "Name.lock"));
        // The private runtime folder keeps its 0700, while the per-user folder was removed above,
        // so its mode here is the one CreateInstanceLock gave it.
        EXPECT_EQ(ModeOf(expected), 0700u) << "a folder only we can enter";
        os::CloseInstanceLock(&lock);
    }
}

// The per-user folder is the last resort, so a mode of 0755 does not rule it out as it does a
// runtime folder; the mode is tightened to 0700 instead.
TEST_F(InstanceLockTest, AnOpenPerUserFolderIsNarrowedToTheUser) {
    ::unsetenv("XDG_RUNTIME_DIR");
    fs::create_directories(User());
    fs::permissions(User(), fs::perms(0755));
    os::InstanceLock lock;
    ASSERT_EQ(os::CreateInstanceLock("Name", User(), &lock), 0);
    EXPECT_EQ(ModeOf(User()), 0700u);
    os::CloseInstanceLock(&lock);
}

TEST_F(InstanceLockTest, WithNoPlaceForTheLockTheFailureIsNoRunningCopy) {
    // The runtime folder is unusable and the per-user folder cannot be made.
    fs::permissions(Runtime(), fs::perms(0755));
    // "data" is the first level of the per-user path, so a file of that name keeps the deeper
    // folders from being made.
    fixtures::WriteFileText(dir.File("data"), "a file where the data folder goes");
    os::InstanceLock lock;
    EXPECT_EQ(os::CreateInstanceLock("Name", User(), &lock), -1);
    // Both kinds of failure return -1, so the last error is all that tells a caller whether
    // another copy runs or no lock could be made.
    EXPECT_NE(os::GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_NE(os::GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(lock.fd, -1);
    EXPECT_EQ(lock.folder, User());

    if (::geteuid() != 0)
        GTEST_SKIP() << "a lock file of another user needs root to make";
    // Another user's lock file in our folder blocks nobody: it is refused.
    fs::remove(dir.File("data"));
    // With the folder back at 0700, the foreign lock file is the one reason left to pass it over.
    fs::permissions(Runtime(), fs::perms::owner_all);
    const std::string stale = (Runtime() / "Name.lock").string();
    fixtures::WriteFileText(stale, "");
    ASSERT_EQ(::chown(stale.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(os::CreateInstanceLock("Name", User(), &lock), 0);
    EXPECT_EQ(lock.folder, User());
    os::CloseInstanceLock(&lock);
}

TEST_F(InstanceLockTest, ChannelCarriesTheAnswer) {
    const std::string folder = Runtime().string();
    EXPECT_EQ(os::AskRunningInstance(folder, "Chan"), os::AskResult::NotShown) << "nobody listens";

    bool windowShown = false;
    int asked = 0;
    os::CInstanceChannel channel;
    // With a umask of 0 nothing is masked from a new socket's mode, so the 0600 checked below has
    // to come from Listen itself. The umask is process-wide and is put back before any assertion
    // can leave the test.
    const mode_t umask = ::umask(0);
    // The handler's result becomes the answer: false reaches the asking side as NotShown, true as
    // Shown.
    const bool listening = channel.Listen(folder, "Chan", [&] {
        ++asked;
        return windowShown;
    });
    ::umask(umask);
    ASSERT_TRUE(listening);
    const std::string socket = os::InstanceSocketPath(folder, "Chan");
    EXPECT_EQ(ModeOf(socket), 0600u) << "only we may connect, whatever the umask";
    EXPECT_EQ(ModeOf(folder), 0700u);
    // A Unix socket address holds only about a hundred bytes for the whole path (108 on Linux), so
    // a short file name leaves more of them to the folder.
    EXPECT_LT(fs::path(socket).filename().string().size(), 24u) << "a short name";
    EXPECT_EQ(os::AskRunningInstance(folder, "Chan"), os::AskResult::NotShown)
        << "still starting: no window yet";
    windowShown = true;
    EXPECT_EQ(os::AskRunningInstance(folder, "Chan"), os::AskResult::Shown);
    // Of the three questions so far, the one asked before Listen had no handler to reach.
    EXPECT_EQ(asked, 2);

    // Stop also removes the socket file, and the same channel can listen again afterwards, as the
    // rest of the test does.
    channel.Stop();
    EXPECT_FALSE(fs::exists(socket));
    EXPECT_EQ(os::AskRunningInstance(folder, "Chan"), os::AskResult::NotShown);

    // A socket file left by a copy that died does not stop the next one.
    fixtures::WriteFileText(socket, "");
    // A plain file does for the leftover: bind fails on a path that exists, whatever its type, so
    // Listen has to clear it first.
    EXPECT_TRUE(channel.Listen(folder, "Chan", [] { return true; }));
    EXPECT_EQ(os::AskRunningInstance(folder, "Chan"), os::AskResult::Shown);
    channel.Stop();

    // A folder too long for a socket address still carries the answer.
    const fs::path deep = Runtime() / std::string(120, 'd') / std::string(60, 'e');
    // The two levels add 182 characters with their slashes (120 + 60 + 2), more than a socket
    // address can hold by themselves.
    fs::create_directories(deep);
    ASSERT_TRUE(channel.Listen(deep.string(), "Chan", [] { return true; }));
    EXPECT_EQ(os::AskRunningInstance(deep.string(), "Chan"), os::AskResult::Shown);
    // Whatever address was used to bind, the socket file is found at the path InstanceSocketPath
    // gives, and Stop removes it from there.
    EXPECT_TRUE(fs::exists(os::InstanceSocketPath(deep.string(), "Chan")));
    channel.Stop();
    EXPECT_FALSE(fs::exists(os::InstanceSocketPath(deep.string(), "Chan")));
}

// A caller that asks and leaves before the answer must not take the running
// copy down with it (a write to a closed socket raises SIGPIPE).
TEST_F(InstanceLockTest, ACallerThatLeavesEarlyDoesNotEndTheListener) {
    // Atomic because the handler counts on another thread while this one polls the value.
    std::atomic<int> asked{0};
    os::CInstanceChannel channel;
    ASSERT_TRUE(channel.Listen(Runtime().string(), "Gone", [&] {
        // The delay leaves the caller time to close its end before the answer is written.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ++asked, true;
    }));
    for (int round = 0; round < 3; ++round) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string socket = os::InstanceSocketPath(Runtime().string(), "Gone");
        // The address is zeroed and the copy stops one byte short of the array, so the path stays
        // terminated.
        std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        const char c = 'R';
        ASSERT_EQ(::send(fd, &c, 1, MSG_NOSIGNAL), 1);
        ::close(fd);
    }
    while (asked < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The count rises before the handler returns, so the last answer may still be unwritten when
    // the loop ends. The pause lets that write meet the closed socket before the listener is
    // tested.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(os::AskRunningInstance(Runtime().string(), "Gone"), os::AskResult::Shown)
        << "still listening";
}

// A copy that is stopped (kill -STOP) listens but takes no connection and
// answers nothing: each attempt ends within a second, whether the
// listener's queue still has room or is full.
TEST_F(InstanceLockTest, AListenerThatNeverAnswersTimesOutWithinASecond) {
    const std::string socket = os::InstanceSocketPath(Runtime().string(), "Stop");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Linux queues a connection even at a backlog of 0, so the first round connects and waits for
    // an answer; once the queue is full, connecting itself finds no room.
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> queued;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "room in the queue" : "queue full");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(os::AskRunningInstance(Runtime().string(), "Stop"), os::AskResult::NoAnswer);
        const auto took = std::chrono::steady_clock::now() - start;
        // The lower bound shows that the call really waits, also when it cannot connect; the upper
        // one leaves half a second of slack for a busy machine.
        EXPECT_GE(took, std::chrono::milliseconds(900));
        EXPECT_LT(took, std::chrono::milliseconds(1500));
        // Fill the queue for the second round.
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, since a blocking connect to a full queue would wait for room that
            // never comes. Connections that got in stay open so that they keep their places.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
                queued.push_back(fd);
            else
                ::close(fd);
        }
    }
    for (const int fd : queued)
        ::close(fd);
    ::close(listener);
}

TEST_F(InstanceLockTest, APeerOfAnotherUserIsNotServed) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(os::PeerIsOwnUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    // A descriptor whose peer cannot be determined counts as a stranger's.
    EXPECT_FALSE(os::PeerIsOwnUser(-1));

    if (::geteuid() != 0)
        GTEST_SKIP() << "connecting as another user needs root";
    // Open the way to the socket as a careless umask would have, so that
    // only the peer check stands between the other user and the handler.
    const fs::path open = dir.path() / "open";
    fs::create_directories(open);
    // Reaching the socket takes search permission on the folders above it, so the temporary folder
    // is opened along with the one inside it.
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(open, fs::perms(0777));
    int asked = 0;
    os::CInstanceChannel channel;
    ASSERT_TRUE(channel.Listen(open.string(), "Chan", [&] { return ++asked, true; }));
    const std::string socket = os::InstanceSocketPath(open.string(), "Chan");
    // Connecting needs write permission on the socket, and Listen creates it with 0600, so this
    // can only come after Listen.
    fs::permissions(socket, fs::perms(0777));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status alone and leaves with _exit, so no destructor runs
    // there to remove the parent's temporary folder. It changes group before user, because without
    // root it could no longer change the group.
    if (child == 0) {
        // 0: connected and no answer came; 1: an answer came; 2: no connection.
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            ::_exit(2);
        char c = 'R';
        // The listener may have closed the connection already, so a failed send is no verdict; the
        // read that follows decides.
        [[maybe_unused]] const ssize_t sent = ::send(fd, &c, 1, MSG_NOSIGNAL);
        ::_exit(::read(fd, &c, 1) == 1 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "connected, and refused without an answer";
    // The listener and its handler run in the parent, so this is the real count: the peer was
    // turned away before its question reached the handler.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(os::AskRunningInstance(open.string(), "Chan"), os::AskResult::Shown)
        << "we are still served";
    EXPECT_EQ(asked, 1);
}

}  // namespace

}  // namespace talvenia::os
