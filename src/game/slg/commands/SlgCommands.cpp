#include "game/slg/commands/SlgCommands.h"

#include "lib/report/Report.h"

namespace talvenia::game::slg {

HRESULT RegisterSlgScriptCommands() {
    for (const auto group :
         {&SlgMapCommands, &SlgPartyCommands, &SlgEventCommands, &SlgSorvaneCommands}) {
        std::size_t count = 0;
        const SSlgCommand* commands = group(&count);
        for (std::size_t i = 0; i < count; ++i)
            if (const HRESULT hr =
                    engine::RegisterScriptCommand(commands[i].id, commands[i].handler);
                Failed(hr))
                return lib::ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

}  // namespace talvenia::game::slg
