#pragma once
// The run's one external-character database, loaded from the data folder's
// "eudd" definition file (".def" text, else ".bin" compiled) at start-up.
#include "lib/base/HResult.h"
#include "lib/deffile/EudcDatabase.h"

namespace talvenia::engine {

CEudcDatabase& ExternalChars();
// folder ends with its separator. E_INVALIDARG for a null folder.
HRESULT LoadExternalChars(const char* folder);
void ReleaseExternalChars();

}  // namespace talvenia::engine
