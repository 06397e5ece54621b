#include "platform/movie/MovieDecoder.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/os/File.h"
#include "platform/os/Process.h"

namespace talvenia::movie {

namespace {

// The decoder's libraries and their codecs are most of what the program
// would map at start; they are loaded with the module on the first movie.
constexpr const char* kModuleFile = "libtalvenia-movie.so";

class FileSource final : public MovieSource {
public:
    explicit FileSource(os::ScopedHandle file) : file_(std::move(file)) {}
    bool Read(std::uint8_t* buffer, std::uint32_t size, std::uint32_t* done) override {
        return os::ReadFile(file_.Get(), buffer, size, done);
    }
    bool Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* position) override {
        return os::SetFilePointer(file_.Get(), offset, origin, position);
    }
    bool Size(std::uint64_t* size) override { return os::GetFileSize(file_.Get(), size); }

private:
    os::ScopedHandle file_;  // read-only: its close loses nothing
};

struct Module {
    ModuleOpen open = nullptr;
    std::string error;
};

std::mutex g_moduleMutex;
bool g_moduleTried = false;
Module g_module;  // written once, under the mutex

// Beside the program first, then where the build made it. Loaded once and
// kept for the rest of the run: pictures and decoders made by its code can
// outlive any one movie.
const Module& LoadModule() {
    const std::lock_guard<std::mutex> lock(g_moduleMutex);
    if (g_moduleTried)
        return g_module;
    g_moduleTried = true;
    void* handle = nullptr;
    const std::string program = os::GetExecutablePath();
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos)
        handle =
            dlopen((program.substr(0, slash + 1) + kModuleFile).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        handle = dlopen(TALVENIA_MOVIE_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        g_module.error = why != nullptr ? why : kModuleFile;
        return g_module;
    }
    g_module.open = reinterpret_cast<ModuleOpen>(dlsym(handle, kModuleOpenName));
    if (g_module.open == nullptr)
        g_module.error = std::string(kModuleFile) + ": no " + kModuleOpenName;
    return g_module;
}

std::unique_ptr<MovieSource> OpenSourceFile(const char* path) {
    os::ScopedHandle file(
        os::CreateFile(path, os::kAccessRead, os::kShareRead, os::FileDisposition::OpenExisting));
    if (!file.Valid())
        return nullptr;
    return std::make_unique<FileSource>(std::move(file));
}

}  // namespace

os::Result Decoder::Open(const char* path, bool withAudio, std::uint32_t maxSize,
                         std::unique_ptr<Decoder>* out) {
    if (path == nullptr || out == nullptr)
        return os::E_INVALIDARG;
    out->reset();
    std::unique_ptr<MovieSource> source = OpenSourceFile(path);
    if (!source)
        return os::E_FAIL;
    const Module& module = LoadModule();
    if (module.open == nullptr)
        return os::E_FAIL;
    return module.open(kModuleVersion, std::move(source), withAudio, maxSize, out);
}

os::Result Decoder::Reopen(const char* path, bool withAudio, std::uint32_t maxSize) {
    Close();
    if (path == nullptr)
        return os::E_INVALIDARG;
    std::unique_ptr<MovieSource> source = OpenSourceFile(path);
    if (!source)
        return os::E_FAIL;
    return OpenSource(std::move(source), withAudio, maxSize);
}

std::string Decoder::LoadError() {
    const std::lock_guard<std::mutex> lock(g_moduleMutex);
    return g_module.error;
}

}  // namespace talvenia::movie
