// The party edit screen held open at rest on the software device: the
// background, the all-rounder toggle, six panels of three cards, eight
// reserve rows with their arrows and the two buttons (ScreenFrame.h). The
// screen's own frame is aimed at no more than pixman's.
#include <optional>

#include "ScreenFrame.h"
#include "fixtures/PartyModelBuilder.h"
#include "game/screens/ScrPartyEdit.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::game {

namespace {

using screenbench::ScreenFrame;

class Screen {
public:
    Screen() {
        // Six full parties and nine characters in reserve: the list scrolls.
        model_.emplace();
        int number = 1;
        for (int party = 1; party <= 6; ++party)
            for (int role = 0; role < 3; ++role)
                (void)model_->Chara({number++, party, role});
        for (int i = 0; i < 9; ++i)
            (void)model_->Chara({number++, 0});
        request_.Init();
        request_.code = kExclPartyEdit;
        for (slg::CSLGCharacter* c = slg::SLGUnitCtrl().GetFirstPlayerCharacter(); c;
             c = c->listNext)
            if (Failed(request_.PushChara(c, 1)))
                return;
        frame.Open(&request_, [this] {
            auto* w = frame.ScreenWork<CKelPartyEditWork>();
            return w != nullptr && w->IsTakingInput();
        });
    }
    ~Screen() {
        frame.Close();
        model_.reset();
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    ScreenFrame frame;

private:
    std::optional<fixtures::PartyModelBuilder> model_;
    CExclScreenCall request_;
};

}  // namespace

}  // namespace talvenia::game

TALVENIA_SCREEN_FRAME_BENCH(PartyEditFrame, "the party edit screen did not open")
