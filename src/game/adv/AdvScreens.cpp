/*
 * Routes the story's save, load and record screens through one replaceable object, with the
 * engine's own screens as the default. SetAdvScreens picks the object and AdvScreens returns it.
 */
#include "game/adv/AdvScreens.h"

#include "engine/backlog/Backlog.h"
#include "engine/saveload/SaveLoad.h"
#include "lib/report/Report.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

IAdvScreens g_defaultScreens;
IAdvScreens* g_screens = &g_defaultScreens;

}  // namespace

HRESULT IAdvScreens::CaptureSaveScene() {
    return engine::CaptureSaveScene();
}

HRESULT IAdvScreens::MakeSaveInter(bool byMouse, std::uint32_t mode) {
    // Any mode other than 0 counts as true, so 2 acts like 1.
    return engine::TMakeSaveInter(nullptr, byMouse ? 1 : 0, mode != 0);
}

HRESULT IAdvScreens::MakeLoadInter(std::int32_t* slot, bool byMouse) {
    if (slot == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return engine::TMakeLoadInter(nullptr, slot, byMouse ? 1 : 0);
}

HRESULT IAdvScreens::MakeRecordInter(bool byMouse) {
    return engine::TMakeRecordInter(nullptr, byMouse ? 1 : 0);
}

void SetAdvScreens(IAdvScreens* screens) {
    // Only the pointer is kept, so the object must outlive its use. Null restores the default, so
    // AdvScreens can dereference without a test.
    g_screens = screens != nullptr ? screens : &g_defaultScreens;
}

IAdvScreens& AdvScreens() {
    return *g_screens;
}

}  // namespace talvenia::AdvPart
