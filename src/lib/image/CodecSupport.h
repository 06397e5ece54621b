#pragma once
// Helpers the codecs share: failure reports, the cancel question and the
// read-callback record every loader keeps.
#include <cstdint>

#include "lib/base/SourceLocation.h"
#include "lib/image/ImageCodec.h"

namespace talvenia::lib {

// Reports "error" at where and returns gr.
GrCode CodecFail(GrCode gr, const CSourceLocation& where);
// 20 (reported as "cancel") when the callback says stop.
GrCode AskCodecCancel(CancelFn cancel, void* user);

GrCode CheckReadCallbacks(const void* read, RewindFn rewind);

template <class ReadFn>
struct SCodecSource {
    ReadFn read = nullptr;
    RewindFn rewind = nullptr;
    void* reserved[2] = {};
    void* user = nullptr;

    GrCode Set(ReadFn r, RewindFn w, void* reserved1, void* reserved2, void* u) {
        if (const GrCode gr = CheckReadCallbacks(reinterpret_cast<const void*>(r), w); gr != kGrOk)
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
