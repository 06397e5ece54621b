/*
 * Turns one picture page into the next with a horizontal wipe. The queue helpers put a page's own
 * or generic picture into a loader list, and the lookup later gives whichever of them was decoded.
 * BeginTurn copies the new and the old picture into textures the class owns and starts two
 * counters; Step moves the counters and recuts both source rectangles from them until neither
 * runs. The widths stored when the pictures are set bound those cuts, so a picture has to be set
 * before its quad is cut.
 */
#include "game/screens/WipedPages.h"

#include <algorithm>

#include "game/screens/ScreenHelpers.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/ReportBox.h"
#include "platform/dialog/MessageBox.h"

namespace talvenia::game {

namespace {

constexpr std::int32_t kWipeSteps = 600;

}  // namespace

bool QueueIfPresent(engine::CVoskMulTextureLoader& list, const char* archive,
                    const std::string& name) {
    // Opening the member in a throwaway reader is the whole test; the reader is closed before the
    // list is asked for the same member.
    lib::CArchiveReader probe;
    const bool present = Succeeded(lib::OpenArchiveMember(&probe, archive, name.c_str(), nullptr));
    (void)probe.Close();
    return present && Succeeded(list.AddByName(archive, name.c_str(), false));
}

std::string QueueOwnOrGeneric(engine::CVoskMulTextureLoader& list, const char* archive,
                              const std::string& own, const std::string& generic) {
    if (QueueIfPresent(list, archive, own))
        return own;
    (void)list.AddByName(archive, generic.c_str(), false);
    return generic;
}

engine::SKelTextureRequest* FindLoadedPicture(engine::CVoskMulTextureLoader& list,
                                              const char* archive, const std::string& own,
                                              const std::string& generic) {
    // A request that is unfinished or has no system picture is passed over, so the generic name
    // still gets its turn.
    for (const std::string* name : {&own, &generic})
        if (engine::SKelTextureRequest* r = list.FindByName(archive, name->c_str());
            r && r->done && r->entry.system)
            return r;
    return nullptr;
}

void CWipedPages::SetPicture(std::int32_t quad, engine::SKelTextureRequest* picture) {
    engine::KelReleaseTextureEntry(&entries_[quad]);
    widths_[quad] = 0;
    const bool found = picture && picture->done && picture->entry.system;
    if (!found || Failed(engine::KelCreateVideoTextureFor(&entries_[quad], picture->entry.system,
                                                          "UnKnown"))) {
        if (!reported_) {
            reported_ = true;
            lib::ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, nullptr, "%s", "");
        }
        // The texture this quad drew was released above, so the pointer to it must go too.
        quads_[quad].SetTexture(nullptr);
        quads_[quad].SetSourceRect(0, 0, 0, 0);
        return;
    }
    widths_[quad] = PictureSide(picture->entry.size.width);
    quads_[quad].SetTexture(entries_[quad].video);
    quads_[quad].SetSourceRect(0, 0, widths_[quad], PictureSide(picture->entry.size.height));
}

void CWipedPages::BeginTurn(engine::SKelTextureRequest* next, engine::SKelTextureRequest* old) {
    SetPicture(0, next);
    SetPicture(1, old);
    quads_[0].SetVisible(true);
    quads_[1].SetVisible(true);
    // SetPicture has just set the whole rectangle; this narrows it to width 0 and keeps the bottom
    // edge.
    quads_[0].SetSourceRect(0, 0, 0, quads_[0].GetSourceRect().bottom);
    // Both counters run to the wider width so that the two edges move together. With a new page of
    // 800 and an old one of 600, a counter at 700 shows 700 of the new page, while Step clamps the
    // old one to 600, leaving nothing of it.
    const std::int32_t w = std::max(widths_[0], widths_[1]);
    for (engine::CLinearCounter& c : wipes_)
        c.Start(kWipeSteps, 0, w);
}

int CWipedPages::Step(std::uint32_t milliseconds) {
    for (engine::CLinearCounter& c : wipes_)
        (void)StepScreenCounter(&c, milliseconds);
    const std::int32_t bottom0 = quads_[0].GetSourceRect().bottom;
    const std::int32_t bottom1 = quads_[1].GetSourceRect().bottom;
    quads_[0].SetSourceRect(0, 0, std::min(wipes_[0].GetValue(), widths_[0]), bottom0);
    quads_[1].SetSourceRect(std::min(wipes_[1].GetValue(), widths_[1]), 0, widths_[1], bottom1);
    if (wipes_[0].IsRunning() || wipes_[1].IsRunning())
        return 1;
    quads_[1].SetVisible(false);
    return 0;
}

void CWipedPages::Release() {
    for (std::int32_t j = 0; j < 2; ++j) {
        engine::KelReleaseTextureEntry(&entries_[j]);
        widths_[j] = 0;
        quads_[j].SetTexture(nullptr);
        quads_[j].SetVisible(false);
    }
}

}  // namespace talvenia::game
