#pragma once
// Eso animations over the map: scripted scenes (started paused, handing
// their camera to the map camera every frame) and the looping damage
// effect. Every play goes through the one shared player of the map.
#include <cstdint>

#include "engine/eso/EsoPlay.h"
#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg {

constexpr std::uint32_t kSlgEsoMovePriority = 7101;
// The report that carries the eso camera's eye and look-at point.
constexpr std::uint32_t kEsoCameraReport = 4104;
constexpr const char* kSlgEsoArchive = "SEsoG.vosk";
constexpr const char* kSlgEsoFolder = "SEso";

enum ESLGESO : std::int32_t {
    ESLGESO_Damage = 0,
};

// Replaces the shared player with a new, set-up one.
HRESULT InitESOCtrl();
// Null until InitESOCtrl has run.
engine::CTestESOPlay* SLGEsoPlayer();
void ReleaseESOCtrl();

class CWork_SLGEsoPlay final : public CWork_SlgCommon {
public:
    const char* GetClassName() const override { return "CWork_SLGEsoPlay"; }
    std::uint32_t m_bStop = 1;
    std::uint32_t m_bReportCamera = 0;
    std::uint32_t m_bLoop = 0;
    char m_file[261] = {};
    char m_composition[261] = {};
    // Eye, then look-at point, as the last camera report sent them.
    float m_camera[6] = {};
};

HRESULT TMakeSlgEsoPlayer(CTaskInfo* parent, CTaskInfo** slot, bool loop, const char* file,
                          const char* composition, bool reportCamera, bool startPaused);
HRESULT TMakeSlgEsoPlayerById(CTaskInfo* parent, CTaskInfo** slot, bool loop, std::int32_t id);
HRESULT TCtrlChild_EsoPlayer_Start(CTaskInfo* node);
// The task ends at its next play step, the play not advanced again.
HRESULT TCtrlChild_EsoPlayer_Stop(CTaskInfo* node);
bool TCtrlChild_EsoPlayer_IsAlive(CTaskInfo* node);

}  // namespace talvenia::game::slg
