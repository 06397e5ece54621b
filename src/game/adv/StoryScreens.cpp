/*
 * Turns a story request into the record that the strategy map's status screens take, and opens the
 * screen manager with it. The fill starts from a reset record, sets a screen code where the kind
 * has one here, and pushes characters found through the map's unit and place controllers. The
 * single CStoryScreens object owns the record and passes its address on, so each opening
 * overwrites the record of the one before.
 */
#include "game/adv/StoryScreens.h"

#include "game/screens/ExclScreenManager.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::AdvPart {

namespace {

constexpr std::uint32_t kListFlag = 1;
constexpr std::uint32_t kEveryChara = 0xFFFFFFFFu;

}  // namespace

void FillStoryScreenRequest(const SExclScreenRequest& story, game::CExclScreenCall* request) {
    request->Reset();
    game::slg::CSLGUnitCtrl& units = game::slg::SLGUnitCtrl();
    switch (story.kind) {
        case kSubScreenChara:
            request->code = game::kExclStatus;
            for (game::slg::CSLGCharacter* c = units.GetFirstPlayerCharacter(); c != nullptr;
                 c = c->listNext)
                if (c->GetCharaNumber() == story.param) {
                    (void)request->PushChara(c, kListFlag);
                    break;
                }
            request->param = 0;
            break;
        case kSubScreenAll:
            request->code = game::kExclPartyEdit;
            for (game::slg::CSLGCharacter* c = units.GetFirstPlayerCharacter(); c != nullptr;
                 c = c->listNext)
                (void)request->PushChara(c, kListFlag);
            break;
        case kSubScreenPlace: {
            // Every party character stationed at the place counts.
            game::slg::CSLGPlaceCtrl& places = game::slg::SLGPlaceCtrl();
            // Place numbers start at 1 and the array at 0, so place 3 reads GetPlaces() + 2. A
            // number of 0 or less, or one past the count, pushes nothing and the manager is still
            // opened.
            if (story.param >= 1 && story.param <= places.GetPlaceCount())
                (void)request->PushByCharaMask(places.GetPlaces() + (story.param - 1), kEveryChara);
            break;
        }
        case kSubScreenSorvane:
            // The story's sorvane screen (291): learning mode lists the
            // characters that can take the sorvane.
            (void)request->PushByClassMask(story.param, kEveryChara);
            break;
        default:
            break;
    }
}

HRESULT CStoryScreens::Open(CTaskInfo* parent, const SExclScreenRequest& request,
                            CTaskInfo** child) {
    FillStoryScreenRequest(request, &request_);
    return game::TMakeExclScreen(child, &request_, parent);
}

CStoryScreens& StoryScreens() {
    static CStoryScreens screens;
    return screens;
}

}  // namespace talvenia::AdvPart
