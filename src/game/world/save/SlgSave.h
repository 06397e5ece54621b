#pragma once
// The strategy map's run of chunks inside a local save, written after the
// story's scene chunks and read back in the same place:
//   [SVER block, older saves only] SLGC, places (PLCE, PLCC, PLCD),
//   characters (CHRP/CHPD, CHRE/CHED, each followed by its table record),
//   units (UNTP/UNPD, PUSH, UNTE/UNED), six event lists, tutorials (TURL,
//   TUDA, MINF, MIND).
// A load rebuilds the model from nothing; references between records travel
// as names and are looked up again.
#include <cstdint>
#include <string>

#include "lib/base/HResult.h"

namespace talvenia::lib {
class IRFile;
class IRWFile;
}  // namespace talvenia::lib

namespace talvenia::game::slg {

class CSaveBody;
class CSLGCtrl;
class CSLGEventStack;
class CSLGPlaceCtrl;
class CSLGTutorial;
class CSLGUnitCtrl;

constexpr std::uint32_t kSlgcBytes = 1852;
constexpr std::uint32_t kTutorialBodyLimit = 528;
constexpr std::uint32_t kTutorialTextLimit = 259;

HRESULT SGLSave(lib::IRWFile* file);
// The model is reset first; a failure leaves it as far as it was rebuilt.
HRESULT SGLLoad(lib::IRFile* file);
// The optional "SVER" block: 1 (and the file where it was) when there is none.
HRESULT ReadVersion(lib::IRFile* file);
HRESULT SetupUnitOfLoadData();

struct CSLGCtrlSave {
    static HRESULT Write(lib::IRWFile* file, const CSLGCtrl& ctrl);
    static HRESULT Read(lib::IRFile* file, CSaveBody* record);
    // Applies a read record in the order the model's setters need.
    static HRESULT Apply(const CSaveBody& record, CSLGCtrl& ctrl);
    static std::string MapScene(const CSaveBody& record);
};

struct CSLGPlaseCtrlSave {
    static HRESULT Write(lib::IRWFile* file, CSLGPlaceCtrl& places);
    static HRESULT Read(lib::IRFile* file, CSLGPlaceCtrl& places);
};

struct CSLGCharacterSave {
    static HRESULT Write(lib::IRWFile* file, CSLGUnitCtrl& units);
    static HRESULT Read(lib::IRFile* file, CSLGUnitCtrl& units);
};

struct CSLGUnitSave {
    static HRESULT Write(lib::IRWFile* file, CSLGUnitCtrl& units);
    static HRESULT Read(lib::IRFile* file, CSLGUnitCtrl& units, CSLGPlaceCtrl& places);
};

struct CSLGEventStackSave {
    static HRESULT Write(lib::IRWFile* file, const CSLGEventStack& events);
    static HRESULT Read(lib::IRFile* file, CSLGEventStack& events);
};

struct CSLGTutorialSave {
    static HRESULT Write(lib::IRWFile* file, const CSLGTutorial& tutorial);
    static HRESULT Read(lib::IRFile* file, CSLGTutorial& tutorial);
};

}  // namespace talvenia::game::slg
