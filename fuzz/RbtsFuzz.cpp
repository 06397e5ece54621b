// A saved message page's line stream is outside input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzReports.h"
#include "MemoryFile.h"
#include "lib/script/RbtsStream.h"

namespace talvenia::lib {

namespace {

// Collects what a stream writes.
class CSinkFile : public IRWFile {
public:
    using IRFile::GetPosition;
    using IRFile::GetSize;
    using IRFile::Seek;
    HRESULT Close() override { return S_OK; }
    HRESULT GetSize(std::uint64_t* size) override {
        *size = bytes.size();
        return S_OK;
    }
    HRESULT GetPosition(std::uint64_t* position) override {
        *position = bytes.size();
        return S_OK;
    }
    HRESULT Seek(const std::int64_t*, std::uint32_t) override { return E_NOTIMPL; }
    HRESULT Read(void*, std::uint32_t) override { return HR_HANDLE_EOF; }
    HRESULT Write(const void* data, std::uint32_t count) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
        return S_OK;
    }
    std::vector<std::uint8_t> bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemoryFile file(data, size);
    CRbtsStream stream(1024);
    if (stream.Read(&file) != S_OK)
        return 0;
    CSinkFile sink;
    if (stream.Write(&sink) != S_OK)
        __builtin_trap();
    // What was read is the stream up to its mark, so it writes and reads back alike.
    CMemoryFile again(sink.bytes.data(), sink.bytes.size());
    CRbtsStream copy(1024);
    // An empty stream has no buffer: memcmp must not see its null pointer.
    if (copy.Read(&again) != S_OK || copy.UsedLength() != stream.UsedLength() ||
        (stream.UsedLength() != 0 &&
         std::memcmp(copy.Buffer(), stream.Buffer(), stream.UsedLength()) != 0))
        __builtin_trap();
    if (stream.RewindToMark() != S_OK)
        __builtin_trap();
    (void)stream.LastLineCharacters();  // counted for the walk, not the answer
    (void)stream.AppendText("a\nb");    // may exceed the line limit; only the walk matters
    (void)stream.LastLineCharacters();  // as above
    return 0;
}

}  // namespace talvenia::lib
