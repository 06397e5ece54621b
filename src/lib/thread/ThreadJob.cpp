#include "lib/thread/ThreadJob.h"

#include <cstring>

#include "lib/report/Report.h"

namespace talvenia::lib {

HRESULT IThreadJob::GetInfo(char* buffer, std::size_t size) {
    if (!buffer || size == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    static constexpr char kNoData[] = "no data";
    if (size < sizeof kNoData) {
        // Cut to fit, as a bounded copy does, and say so.
        std::memcpy(buffer, kNoData, size - 1);
        buffer[size - 1] = '\0';
        const HRESULT hr = HR_INSUFFICIENT_BUFFER;  // insufficient buffer
        Report(SRCLOC, ReportLevel::Error, "error : hr=0x%08x", static_cast<unsigned>(hr));
        return hr;
    }
    std::memcpy(buffer, kNoData, sizeof kNoData);
    return S_OK;
}

}  // namespace talvenia::lib
