#pragma once
// The settings file "TalveniaKR4417.bin" of the save folder: the settings
// record and the key assignment.
//
//   frame  28 bytes: "DORV", "TalveniaKR4417", "SYSM", u32 version (1; 0 is
//          still read), CRC-16 over the 26 bytes before it
//   body   the record's fields in file order (365 bytes in version 1, 364
//          in version 0, which lacks the battle animation mode), then a
//          CRC-16 over the body
//   keys   the "KyAI" chunk (KeyAssign.h)
// Body offsets (little-endian, arrays element by element):
//     0 width  4 height  8 refresh  12 adapter id (16)  28 device type
//    32 screen mode  36 colour format  40 texture filter  44..48 TnL, vsync,
//       pixel shader, vertex shader, mipmap
//    49 window x  53 window y  57 cursor shape  58 windowed  59 reserved1
//    60 opacity (2)  62 screen effects  66 heavy effects  70 animation flags
//    74 confirm flags  78 face display mask  79 face flags  80 sound flags
//    84 volumes (5 x 4)  104 voice flags  108 voice volumes (29 x 2)
//   166 fade time  170 wait fade  171 bleep  172 antialias  173 decoration
//   174 chara text colour  175 simple text  176 text speed  180 page wait
//   184 wait per char  188..192 choice/click cancel skip/auto, skip unread
//   193 chara colours (29 x 4)  309 last page  313 last used slot
//   317 last saved slot  321 comment input  322 reuse comment  323 menu
//       position  324 reserved2  325 reserved3 (4)  329 wheel sensitivity
//   330..332 wheel options  333 cursor auto-hide (4)  337..363 one byte
//       each, pause when inactive .. flicker reduction  364 battle mode
// Values are written as the record holds them; after a read they are
// brought into the accessors' ranges in memory.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;

}  // namespace talvenia::lib
namespace talvenia::engine {

struct CSystemInf;
class CKeyAssignInfo;

constexpr std::uint32_t kSystemInfVersion = 1;
constexpr std::uint32_t kSystemInfBodyV1 = 365;
constexpr std::uint32_t kSystemInfBodyV0 = 364;

// The global record and key assignment from the settings file of the save
// folder, or, when that is missing or damaged, from the whole temporary
// file a crash left or the backup (SafeFile.h).
HRESULT LoadSystemInf();
// Refused in configuration mode (HR_REFUSED, logged message);
// else writes the globals crash-safe.
HRESULT SaveSystemInf();
// Defaults on both globals; writes nothing.
bool ResetSystemInf();
// True when the settings file, its temporary file or its backup exists.
bool SystemInfFileExists();

HRESULT ReadSystemInfFile(const char* path, CSystemInf* record, CKeyAssignInfo* keys,
                          std::uint32_t* bytes = nullptr);
HRESULT WriteSystemInfFile(const char* path, const CSystemInf* record, const CKeyAssignInfo* keys,
                           std::uint32_t* bytes = nullptr);
// At the file's position. Reading resets both to their defaults first; a
// wrong frame, a version other than 0 and 1 or a bad body CRC give
// HR_DAMAGED_DATA; the key chunk's failure is returned.
HRESULT ReadSystemInfStream(IRFile* file, CSystemInf* record, CKeyAssignInfo* keys,
                            std::uint32_t* bytes = nullptr);
HRESULT WriteSystemInfStream(IRWFile* file, const CSystemInf* record, const CKeyAssignInfo* keys,
                             std::uint32_t* bytes = nullptr);
HRESULT ReadSystemInfV0(IRFile* file, CSystemInf* record, CKeyAssignInfo* keys);
HRESULT ReadSystemInfV1(IRFile* file, CSystemInf* record, CKeyAssignInfo* keys);

}  // namespace talvenia::engine
