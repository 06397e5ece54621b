#pragma once
// Working with a GAF4 container as a whole, without textures: the opening
// protocol every user of a container follows (table key, identifier check,
// payload key), the list of entries with names and sizes, look-ups by name,
// picture sizes and origin records. Containers are read on an open handle
// positioned at the container start.
#include <cstdint>
#include <string>
#include <vector>

#include "lib/base/HResult.h"
#include "lib/image/Gaf004Loader.h"
#include "platform/os/File.h"

namespace talvenia::lib {

struct SPictureSize {
    std::uint32_t width;
    std::uint32_t height;
};

struct SPictureOrigin {
    std::int32_t x;
    std::int32_t y;
};

// True for one of the three identifiers the program accepts; a null text
// or any other is reported and gives false.
bool Is4agIdentifierAccepted(const char* identifier);

// Opens the container on h: the table key given, else the one of the name;
// the identifier must be accepted (else `refused`); then the payload key.
HRESULT Open4agContainer(CGaf004Loader& loader, os::FileHandle h, const char* name,
                         const std::uint8_t* tableKey, std::uint32_t tableKeyLength,
                         HRESULT refused = E_FAIL);

// The entries of a container with their names and picture sizes.
class C4agContentsInfo {
public:
    struct SEntry {
        std::uint32_t index;
        std::string name;  // the entry's name tag; empty without one
        std::uint32_t width;
        std::uint32_t height;
    };

    C4agContentsInfo() = default;
    virtual ~C4agContentsInfo();

    void Clear();
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(entries_.size()); }
    // Null, reported, for i not below the count.
    const SEntry* GetEntry(std::uint32_t i) const;
    // An empty container is refused with HR_DAMAGED_DATA; a failure keeps the
    // entries read before it.
    HRESULT Load(os::FileHandle h, const char* name, const std::uint8_t* tableKey,
                 std::uint32_t tableKeyLength);
    // Opens path as given (not below the data folder).
    HRESULT LoadFromFile(const char* path, const std::uint8_t* tableKey,
                         std::uint32_t tableKeyLength);

private:
    std::vector<SEntry> entries_;
};

// The first entry whose name matches, ignoring case: with fullName the
// whole tag, else its file-name part. HR_NOT_FOUND when none does.
HRESULT Find4agEntryByName(std::uint32_t* index, os::FileHandle h, const char* name,
                           const char* wanted, bool fullName, const std::uint8_t* tableKey,
                           std::uint32_t tableKeyLength);
// Leaves the handle where it was on success.
HRESULT Get4agPictureSize(os::FileHandle h, const char* name, std::uint32_t entry,
                          SPictureSize* size);
// The origin record at the end of the entry's picture chunk; HR_DAMAGED_DATA
// when there is none.
HRESULT Read4agOrigin(SPictureOrigin* origin, os::FileHandle h, const char* name,
                      std::uint32_t entry, const std::uint8_t* tableKey,
                      std::uint32_t tableKeyLength);

}  // namespace talvenia::lib
