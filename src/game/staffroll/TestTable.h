#pragma once
// The developers' test record table "test.bin": records of {a, b, a text of
// up to 16 characters, c}, each closed by a CRC-16. No game path reads it.
#include <cstdint>

#include "lib/table/BinaryLoader.h"

namespace talvenia::game {

class CTestTableRecord : public lib::ILsBinaryLoaderEx {
public:
    static constexpr const char* kMember = "test.bin";
    static constexpr std::uint32_t kRecordSize = 35;

    std::uint32_t GetRecordSize() override { return kRecordSize; }
    const char* GetArchiveName() override { return "Info000.vosk"; }
    const char* GetArchiveNameForNumber() override { return "Info000.vosk"; }
    // A CRC that differs: "error" and HR_DAMAGED_DATA.
    HRESULT ReadRecords(os::FileHandle h) override;
    HRESULT WriteToSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT ReadFromSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT Assign(const lib::ILsBinaryLoader&) override { return E_NOTIMPL; }

    std::int32_t a = 0;
    std::int32_t b = 0;
    char text[17] = {};
    std::int32_t c = 0;
};

}  // namespace talvenia::game
