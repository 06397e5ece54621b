#pragma once
// What every game-data record class shares: the two archives the tables
// live in, and the base of a record that is read from a table file but
// never saved (its save and copy operations are not supported).
#include <cstdint>

#include "lib/table/BinaryLoader.h"

namespace talvenia::game {

using lib::ILsBinaryLoader;
using lib::ILsBinaryLoaderArray;
using lib::ILsBinaryLoaderEx;

inline constexpr const char* kInfoArchive = "Info000.vosk";
inline constexpr const char* kSkillArchive = "Info001.vosk";
// God beasts 1 to 15 are the player side's.
inline constexpr std::uint32_t kPlayerBeasts = 15;

// An array of T read from one member of archive A.
template <class T, const char* const& A>
class CInfoArray : public ILsBinaryLoaderArray<T> {
public:
    const char* GetArchiveName() override { return A; }
    const char* GetArchiveNameForNumber() override { return A; }
};

// A record of "Info000.vosk" without save data.
class CInfoRecord : public ILsBinaryLoaderEx {
public:
    const char* GetArchiveName() override { return kInfoArchive; }
    const char* GetArchiveNameForNumber() override { return kInfoArchive; }
    HRESULT WriteToSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT ReadFromSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT Assign(const ILsBinaryLoader&) override { return E_NOTIMPL; }
};

// A record of "Info000.vosk" that save data holds as its file record and
// that copies another record of its own class.
template <class Self>
class CSavedInfoRecord : public ILsBinaryLoaderEx {
public:
    const char* GetArchiveName() override { return kInfoArchive; }
    const char* GetArchiveNameForNumber() override { return kInfoArchive; }
    HRESULT ReadRecords(os::FileHandle h) override {
        return static_cast<Self*>(this)->Serialize(lib::TableFieldReader(*this, h));
    }
    HRESULT WriteToSave(os::FileHandle h) override {
        return static_cast<Self*>(this)->Serialize(lib::TableFieldWriter(*this, h));
    }
    HRESULT ReadFromSave(os::FileHandle h) override { return ReadRecords(h); }
    HRESULT Assign(const ILsBinaryLoader& other) override {
        const auto* same = dynamic_cast<const Self*>(&other);
        if (same == nullptr)
            return E_INVALIDARG;
        *static_cast<Self*>(this) = *same;
        return S_OK;
    }
};

}  // namespace talvenia::game
