// The text command comes from a compiled scenario: outside input. The input
// is a whole compiled file whose first unit is read as a text command.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "MemoryFile.h"
#include "engine/scenario/ParamAccess3.h"
#include "game/adv/CommandWorks.h"
#include "game/adv/TextCommands.h"
#include "lib/script/CdReader3Factor.h"

namespace talvenia::AdvPart {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lib::CCdReader3Factor reader;
    lib::CMemoryFile file(data, size);
    if (Failed(reader.Load(&file, static_cast<std::uint32_t>(size))))
        return 0;
    engine::CParamAccess3 params;
    params.AttachCode(&reader);
    CLumoWork_Text work;
    if (ReadTextCommand(params, &work) == S_OK) {
        for (std::uint32_t i = 0; i < work.text.LineCount(); ++i) {
            std::uint32_t length = 0;
            std::memcpy(&length, work.text.Line(i), 4);
            if (length > kMaxTextLineBytes)
                __builtin_trap();
        }
        for (const engine::STextRubyEntry& r : work.ruby.Entries())
            if (r.flags > 3)
                __builtin_trap();
    }
    return 0;
}

}  // namespace talvenia::AdvPart
