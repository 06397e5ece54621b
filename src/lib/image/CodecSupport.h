#pragma once
// Helpers the codecs share: failure reports, the cancel question and the
// read-callback record every loader keeps.
#include <cstdint>

#include "lib/base/SourceLocation.h"
#include "lib/image/ImageCodec.h"

namespace talvenia::lib {

// Reports "error" at where and returns gr.
std::uint32_t CodecFail(std::uint32_t gr, const CSourceLocation& where);
// 20 (reported as "cancel") when the callback says stop.
std::uint32_t AskCodecCancel(CancelFn cancel, void* user);

std::uint32_t CheckReadCallbacks(const void* read, RewindFn rewind);

template <class ReadFn>
struct SCodecSource {
    ReadFn read = nullptr;
    RewindFn rewind = nullptr;
    void* reserved[2] = {};
    void* user = nullptr;

    std::uint32_t Set(ReadFn r, RewindFn w, void* reserved1, void* reserved2, void* u) {
        if (const std::uint32_t gr = CheckReadCallbacks(reinterpret_cast<const void*>(r), w);
            gr != kGrOk)
            return gr;
        read = r;
        rewind = w;
        reserved[0] = reserved1;
        reserved[1] = reserved2;
        user = u;
        return kGrOk;
    }
    bool Ready() const { return read && rewind; }
};

}  // namespace talvenia::lib
