// Data tables and save records are outside input: headers, records and
// string lengths.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/table/BinaryLoader.h"

namespace talvenia::lib {

namespace {

// The input becomes one loose file that is read as table data in two ways: as a single record at
// index 0 and then 1, and as a whole array of the same records. The record class supplies the
// field layout and the checksum test, and the loaders it derives from drive it. Results are
// dropped, since a refused file is an ordinary outcome.
class CFuzzRecord : public ILsBinaryLoaderEx {
public:
    std::uint32_t GetRecordSize() override { return 15; }
    const char* GetArchiveName() override { return "fuzz.arc"; }
    const char* GetArchiveNameForNumber() override { return "fuzz.arc"; }
    HRESULT ReadRecords(os::FileHandle h) override {
        // Clears the running checksum first, so that bytes of an earlier record do not count
        // towards this one.
        ResetCrc();
        try {
            ReadThroughCrc(h, &id_, sizeof id_);
            ReadString(h, name_, sizeof name_);
            // Must follow both reads, because the checksum covers what they took in.
            if (!CheckCrc(h))
                return E_FAIL;
        } catch (HRESULT hr) {
            return hr;
        }
        return S_OK;
    }
    HRESULT WriteToSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT ReadFromSave(os::FileHandle h) override { return ReadRecords(h); }
    HRESULT Assign(const ILsBinaryLoader&) override { return E_NOTIMPL; }

private:
    std::uint32_t id_ = 0;
    char name_[32] = {};
};

class CFuzzArray : public ILsBinaryLoaderArray<CFuzzRecord> {
public:
    const char* GetArchiveName() override { return "fuzz.arc"; }
    const char* GetArchiveNameForNumber() override { return "fuzz.arc"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("table.bin", data, size);
    // Reader and record are made anew for each index, so the second load starts without state from
    // the first.
    for (std::uint32_t index : {0u, 1u}) {
        CArchiveReader reader;
        CFuzzRecord record;
        if (OpenLooseFile(&reader, path.c_str()) == S_OK)
            (void)record.Load(reader, index);  // a fuzzer looks for crashes, not answers
    }
    CArchiveReader reader;
    CFuzzArray array;
    if (OpenLooseFile(&reader, path.c_str()) == S_OK)
        (void)array.Load(reader, 0);  // a fuzzer looks for crashes, not answers
    return 0;
}

}  // namespace talvenia::lib
