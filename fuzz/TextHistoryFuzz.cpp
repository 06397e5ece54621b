// The text history of a local save. The lines' ruby lists belong to the
// text code; until it reads its own chunk here, a stand-in takes a "RUBY"
// tag and a count of 12-byte entries, bounded like every count.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzReports.h"
#include "MemoryFile.h"
#include "engine/save/TextHistory.h"
#include "lib/hash/Crc16.h"

namespace talvenia::engine {

namespace {

class CHarnessRuby final : public IHistoryRubyList {
public:
    std::uint32_t GetCount() const override { return 0; }
    std::uint32_t GetLine(std::uint32_t) const override { return 0; }
    std::uint32_t GetColumn(std::uint32_t) const override { return 0; }
    HRESULT AddMoved(const IHistoryRubyList&, std::uint32_t, std::uint32_t,
                     std::uint32_t) override {
        return S_OK;
    }
    HRESULT WriteSave(IRWFile*) const override { return S_OK; }
    HRESULT ReadSave(IRFile* file) override {
        std::uint8_t head[8];
        std::uint64_t left = 0;
        if (Failed(file->Read(head, 8)) || std::memcmp(head, "RUBY", 4) != 0 ||
            Failed(GetRemainingSize(*file, &left)))
            return HR_DAMAGED_DATA;
        const std::uint64_t bytes = std::uint64_t{ReadU32LE(head + 4)} * 12;
        if (bytes > left)
            return HR_DAMAGED_DATA;
        return file->Seek(static_cast<std::int64_t>(bytes), os::kSeekCurrent);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        SetHistoryRubyFactory([] { return std::make_unique<CHarnessRuby>(); });
        return true;
    }();
    (void)ready;
    CMemoryFile file(data, size);
    CTextRecord record;
    record.SetCapacity(500);
    (void)record.SetLineWidth(72);  // a valid width
    (void)record.ReadSave(&file);   // a fuzzer looks for crashes, not answers
    const char* line = "again";
    (void)record.AddMessage(&line, 1, 0, 0, -1, -1, false, nullptr, 0, 0);  // as above
    for (std::uint32_t i = 0; i < record.GetLineCount(); ++i)
        if (record.GetLine(i)->GetText().size() > kHistoryTextMax)
            __builtin_trap();
    return 0;
}

}  // namespace talvenia::engine
