#pragma once
// The readers under fuzzing take files: each process writes its inputs below
// a folder of its own, made fresh in the temporary folder ($TMPDIR, else
// /tmp) and removed when the process ends normally.
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace talvenia {

class CFuzzFolder {
public:
    CFuzzFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "talvenia-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("talvenia fuzz: mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~CFuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    CFuzzFolder(const CFuzzFolder&) = delete;
    CFuzzFolder& operator=(const CFuzzFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline const std::string& FuzzFolder() {
    static const CFuzzFolder folder;
    return folder.path();
}

// Whether files are written dated an hour back. The archive reader keeps the
// index of a file that has settled (changed over two seconds ago) and reads a
// fresh one's again at each look-up: the screen targets, which look up
// dozens of members an input, set it, and drop the indexes with the input
// (lib::ResetArchiveState).
inline bool& FuzzFilesDatedBack() {
    static bool dated = false;
    return dated;
}

// Writes path (below FuzzFolder(), folders made as needed) with the bytes.
// Plain descriptor calls, folders only when the open says they are missing:
// a stream and a folder walk for every input cost a tenth of a small
// target's time.
inline std::string WriteFuzzFileAt(const std::string& relative, const void* data,
                                   std::size_t size) {
    std::string path = FuzzFolder();
    path += '/';
    path += relative;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (fd < 0)
        return path;  // the reader meets a missing file, as before
    const char* bytes = static_cast<const char*>(data);
    while (size != 0) {
        const ssize_t done = ::write(fd, bytes, size);
        if (done <= 0 && errno != EINTR)
            break;
        if (done > 0) {
            bytes += done;
            size -= static_cast<std::size_t>(done);
        }
    }
    if (FuzzFilesDatedBack()) {
        timespec times[2]{};
        times[0].tv_nsec = UTIME_OMIT;
        (void)::clock_gettime(CLOCK_REALTIME, &times[1]);
        times[1].tv_sec -= 3600;
        (void)::futimens(fd, times);
    }
    ::close(fd);
    return path;
}

inline std::string WriteFuzzFile(const char* name, const std::uint8_t* data, std::size_t size) {
    return WriteFuzzFileAt(name, data, size);
}

inline std::string WriteFuzzFile(const std::string& relative, std::string_view bytes) {
    return WriteFuzzFileAt(relative, bytes.data(), bytes.size());
}

// An empty folder below FuzzFolder(): whatever the last input left is gone.
inline std::string FreshFuzzFolder(const std::string& relative) {
    const std::filesystem::path path = std::filesystem::path(FuzzFolder()) / relative;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::filesystem::create_directories(path);
    return path.string();
}

}  // namespace talvenia
