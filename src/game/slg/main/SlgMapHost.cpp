/*
 * Lets the story run the map through the AdvPart::ISlgMapHost interface: CSlgMapHost forwards each
 * call to the matching map function and hands back its HRESULT. InstallSlgMain registers the one
 * instance and then installs the map scenes.
 */
#include "game/slg/main/SlgMapHost.h"

#include "game/adv/HandOver.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgScene.h"

namespace talvenia::game::slg {

namespace {

class CSlgMapHost final : public AdvPart::ISlgMapHost {
public:
    HRESULT StartSlgMain(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                         std::uint32_t flags) override {
        // *slot is read only after the make call succeeded; on failure the caller gets the HRESULT
        // and no priority is set.
        if (const HRESULT hr = TMakeSlgMainByMode(parent, slot, 1, flags); Failed(hr))
            return hr;
        (*slot)->SetMovePriority(movePriority);
        return S_OK;
    }
    HRESULT StartResourceWait(CTaskInfo* map) override { return SLGStartResourceWait(map); }
    HRESULT EventWait(CTaskInfo* map) override { return TCtrlChild_SlgMain_EventWait(map); }
    HRESULT SetDisplayShown(CTaskInfo* map, bool show) override {
        return SetSlgDisplayShown(map, show);
    }
    HRESULT SurrenderTextures(CTaskInfo* map) override { return SlgSurrenderTextures(map); }
    HRESULT RestoreTextures(CTaskInfo* map, bool subAdventure) override {
        return SlgRestoreTextures(map, subAdventure);
    }
};

// Static lifetime keeps the pointer given to SetSlgMapHost valid throughout the run.
CSlgMapHost g_host;

}  // namespace

HRESULT InstallSlgMain() {
    AdvPart::SetSlgMapHost(&g_host);
    InstallSlgMapScenes();
    return S_OK;
}

}  // namespace talvenia::game::slg
