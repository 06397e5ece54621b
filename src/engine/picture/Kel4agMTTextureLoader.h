#pragma once
// A request list of pictures inside .4ag containers, decoded on the worker
// and polled once a frame like the archive member lists. Without an archive
// name the paths are loose containers below the data folder (loose mode);
// with one they are members of that archive (archive mode).
#include <cstdint>
#include <string>

#include "engine/picture/MulTextureLoader.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CKel4agMTTextureLoader : public CKelTextureRequestList {
public:
    void SetArchiveName(const char* archive) { archive_ = archive ? archive : ""; }
    const std::string& GetArchiveName() const { return archive_; }
    bool IsArchiveMode() const { return !archive_.empty(); }

    HRESULT AddByIndex(const char* path, std::int32_t content, bool upload);
    // Loose mode looks the content up at once; a name the container lacks
    // is refused with the lookup's code and nothing is added.
    HRESULT AddByName(const char* path, const char* content, bool upload);
    // Opens and queues every request not started yet. Loose mode: a
    // container that cannot be opened drops every request and gives the
    // open's code. Archive mode: a member that does not open leaves its
    // request without a picture and the rest go on; the last open's code.
    // A job that cannot be queued drops the list with HR_INVALID_DATA.
    HRESULT StartAll();
    // Also clears the status word and the archive name.
    void Release() override;
    void Reset() {
        status_ = 0;
        archive_.clear();
    }
    SKelTextureRequest* Find(const char* path, std::int32_t content);
    SKelTextureRequest* FindByName(const char* path, const char* content);

    // The number of the content of that file name and extension in the
    // loose container "<data folder><path>".
    static HRESULT FindContent(const char* path, const char* content, std::uint32_t* index);

private:
    std::string StoredPath(const char* path) const;
    HRESULT Queue(SKelTextureRequest& r, os::FileHandle h);

    std::string archive_;
};

// The name index of .4ag contents built at start-up: nothing is looked up
// through it, so it stays empty and the hook only answers 0.
class CKel4agIndexList {
public:
    std::size_t GetCount() const { return 0; }
};
CKel4agIndexList& Kel4agIndexList();
HRESULT KelLoad4agIndexList(const char* archive);

}  // namespace talvenia::engine
