// The strategy map's displays as the program draws them: the program on the
// sample data takes a new game from the title to the map's turn, then a
// player and an enemy party are put on the map and every display is driven
// by its own controls, a frame at a time (the IP gauge by the mouse: a click
// on a fan of two player parties opens the party choice, a right click
// leaves it; then a scripted eso scene through the map's eso player and the
// looping damage effect), each presented frame written as
// DIR/frame-NNNN.png:
//   slg_map_view --frames N --out DIR [--check]
// --check compares the frames the slg-* goldens were taken from with them
// (tests/golden/slg-*.png) and fails when one differs. After the last frame
// the map is drawn once more under the bloom, written as DIR/bloom.png
// (golden slg-bloom).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "ProgramFrames.h"
#include "engine/graphics/Graphics.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/SlgEsoArt.h"
#include "fixtures/SlgSampleMap.h"
#include "game/slg/display/BloomTest.h"
#include "game/slg/display/PlaneFilter.h"
#include "game/slg/display/ReservePlace.h"
#include "game/slg/display/SlgEsoPlay.h"
#include "game/slg/display/SlgWarning.h"
#include "game/slg/display/StatePanel.h"
#include "game/slg/display/UnitMove.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

using namespace game::slg;

// The headless run's frames: the title's new game at 330, the map holds
// the player's turn by 470.
constexpr int kTitleMenuFrame = 330, kMapTurnFrame = 470;

// The view's own frames: the second party joins the gauge, the mouse goes
// to the fan's front mark and clicks, moves down onto the choice's second
// row, right-clicks the choice away and goes back over the map; the eso
// scene plays from kEsoSceneFrame and is over by kEsoSceneOverFrame; the
// damage effect loops from kDamageFrame until kDamageStopFrame.
constexpr int kGaugePartyFrame = 120, kGaugeClickFrame = 124, kGaugeRowFrame = 128,
              kGaugeCancelFrame = 134, kMouseBackFrame = 140, kEsoSceneFrame = 144,
              kEsoSceneOverFrame = kEsoSceneFrame + fixtures::kSampleMapEsoSceneFrames + 6,
              kDamageFrame = 184, kDamageStopFrame = 200, kViewFrames = 204;
// Where the fan's two marks on the gauge's player row overlap, the choice's
// second row below it, and where the mouse rests over the map (the new
// game's click).
constexpr int kFanX = 402, kFanY = 508, kRowY = 522, kRestX = 400, kRestY = 387;

// Right button: code 2 of the replay file.
std::string RightClickAt(int frame, int x, int y) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " move 0 0" + at + std::to_string(frame + 1) +
           " buttondown 0 2" + at + std::to_string(frame + 2) + " buttonup 0 2" + at;
}

std::string MoveTo(int frame, int x, int y) {
    return std::to_string(frame) + " move 0 0 " + std::to_string(x) + " " + std::to_string(y) +
           "\n";
}

// The view's input after the new game's, in the run's frames.
std::string ViewInput() {
    return benchrun::NewGameClick(kTitleMenuFrame) +
           benchrun::ClickAt(kMapTurnFrame + kGaugeClickFrame, kFanX, kFanY) +
           MoveTo(kMapTurnFrame + kGaugeRowFrame, kFanX, kRowY) +
           RightClickAt(kMapTurnFrame + kGaugeCancelFrame, kFanX, kRowY) +
           MoveTo(kMapTurnFrame + kMouseBackFrame, kRestX, kRestY);
}

// The frames of the goldens.
struct SGoldenFrame {
    int frame;
    const char* name;
};
constexpr SGoldenFrame kGoldens[] = {
    {4, "slg-panel-half"},     {20, "slg-march"},       {34, "slg-warning"}, {46, "slg-vanish"},
    {62, "slg-markers-rings"}, {78, "slg-square-fade"}, {96, "slg-fade"},    {110, "slg-wait"},
    {130, "slg-gauge-pick"},   {159, "slg-eso-scene"},  {194, "slg-damage"},
};

struct SDisplays {
    CTaskInfo* panel = nullptr;
    CTaskInfo* warning = nullptr;
    CTaskInfo* move = nullptr;
    CTaskInfo* reserve = nullptr;
    CTaskInfo* rings = nullptr;
    CSLGUnit* second = nullptr;
};

SDisplays g_displays;

bool Check(HRESULT hr, const char* what) {
    if (Failed(hr))
        std::fprintf(stderr, "%s failed: 0x%08X\n", what, static_cast<unsigned>(hr));
    return Succeeded(hr);
}

// A player party at the first place (marked) and an enemy party at its
// first neighbour, reserved to vanish.
bool PlaceParties(CSLGUnit** player, CSLGUnit** enemy) {
    CSLGPlaceCtrl& places = SLGPlaceCtrl();
    if (places.GetPlaceCount() < 2)
        return false;
    CSLGPlace* home = places.GetPlaces();
    CSLGPlace* next = home->neighbours[0] != nullptr ? home->neighbours[0] : home + 1;
    CSLGUnitCtrl& units = SLGUnitCtrl();
    if (!Check(units.MakeUnit("p", false, home, next, 0, 500, 47, nullptr, nullptr, nullptr, 0,
                              player),
               "MakeUnit") ||
        !Check(
            units.MakeUnit("e", true, next, home, 0, 500, 3, nullptr, nullptr, nullptr, 0, enemy),
            "MakeUnit"))
        return false;
    (*player)->SetMarked(true);
    (*enemy)->SetDeleteReserved(true);
    for (int i = 0; i < kPlaceLinks && i < kNextPlaceSlots; ++i)
        SLGNextPlaces()[i] = home->neighbours[i];
    return true;
}

// A second player party beside the first, at the same IP: the gauge fans
// their two marks, and a click there asks which one is meant.
bool JoinGauge(CTaskInfo* map, CSLGUnit* player) {
    return Check(SLGUnitCtrl().MakeUnit("q", false, player->GetPlace(kCurrent),
                                        player->GetPlace(kNext), 0, 500, 47, nullptr, nullptr,
                                        nullptr, 0, &g_displays.second),
                 "MakeUnit") &&
           Check(SlgDisplays().RebuildGaugeList(0), "RebuildGaugeList") &&
           GetChildTask(slot::kIPGauge) != nullptr && map != nullptr;
}

// The main task's part around a scripted scene: the place and unit
// displays hidden while it plays, the map camera back afterwards.
void ShowFigures(bool show) {
    for (const std::int32_t n : {slot::kPlaceDraw, slot::kUnitDraw})
        engine::SetTaskVisible(GetChildTask(n), show);
}

bool StartEsoScene(CTaskInfo* map) {
    CTaskInfo** slot = &SlgChildSlots()[slot::kEsoPlayer];
    if (!Check(SlgDisplays().MakeEsoScene(slot, map, fixtures::kSampleMapEsoScene,
                                          text::Cp932("出力")),
               "MakeEsoScene"))
        return false;
    ShowFigures(false);
    return Check(SlgDisplays().StartEsoScene(*slot), "StartEsoScene");
}

bool EndEsoScene(CTaskInfo* map) {
    if (SlgDisplays().IsEsoSceneAlive(GetChildTask(slot::kEsoPlayer))) {
        std::fprintf(stderr, "the eso scene is still playing\n");
        return false;
    }
    ShowFigures(true);
    CWork_SlgMain* work = GetSlgMainWork(map);
    return work != nullptr && Check(work->SetCameraPos(), "SetCameraPos");
}

// What happens at frame i of the view.
bool Drive(int i, CTaskInfo* map, CSLGUnit* player) {
    switch (i) {
        case 0:
            return Check(TMvMakeStatePanel(map, &g_displays.panel), "TMvMakeStatePanel");
        case 14:
            return Check(
                TMakeUnitMove(map, &g_displays.move, kUnitMarch, player, player->GetPlace(kNext)),
                "TMakeUnitMove");
        case 26:
            return Check(TMakeSLGWarningString(map, &g_displays.warning,
                                               text::Cp932("敵部隊が接近しています。"),
                                               text::Cp932("拠点の防衛に向かってください。"), true),
                         "TMakeSLGWarningString");
        case 40:
            (void)TCtrlChild_SLGWarningStringKill(g_displays.warning, true);
            return Check(TMakeUnitMove(map, &g_displays.move, kUnitVanishEnemy | kUnitEffectKind1,
                                       nullptr, nullptr),
                         "TMakeUnitMove");
        case 52:
            (void)TCtrlChild_StatePanel_Kill(g_displays.panel, true);
            player->places[kOrigin] = player->GetPlace(kPrevious);
            return Check(TMakeReservePlaceDraw(map, &g_displays.reserve, player),
                         "TMakeReservePlaceDraw") &&
                   Check(TMakePlaceDrawNext(map, &g_displays.rings), "TMakePlaceDrawNext");
        case 70:
            (void)TCtrlChild_ReservePlaceDraw_Kill(g_displays.reserve);
            (void)TCtrlChild_PlaceDrawNext_Kill(g_displays.rings);
            return Check(mcrSLGFilterScaleSquare(600, 0, 0xFF000000, 255),
                         "mcrSLGFilterScaleSquare");
        case 86:
            return Check(mcrSLGFilterFade(800, 1, 0xFF000000, 255), "mcrSLGFilterFade");
        case 104:
            SetSLGChildValue(5, 1);
            return true;
        case 116:
            SetSLGChildValue(5, 0);
            return true;
        case kGaugePartyFrame:
            return JoinGauge(map, player);
        case kGaugeClickFrame + 4:
            if (GetChildTask(slot::kGaugeChooser) == nullptr) {
                std::fprintf(stderr, "the click on the gauge opened no party choice\n");
                return false;
            }
            return true;
        case kMouseBackFrame:
            if (GetChildTask(slot::kGaugeChooser) != nullptr) {
                std::fprintf(stderr, "the right click left the party choice open\n");
                return false;
            }
            return true;
        case kEsoSceneFrame:
            return StartEsoScene(map);
        case kEsoSceneOverFrame:
            return EndEsoScene(map);
        case kDamageFrame:
            return Check(TMakeSlgEsoPlayerById(map, &SlgChildSlots()[slot::kEsoPlayer], true,
                                               ESLGESO_Damage),
                         "TMakeSlgEsoPlayerById");
        case kDamageStopFrame:
            return Check(TCtrlChild_EsoPlayer_Stop(GetChildTask(slot::kEsoPlayer)),
                         "TCtrlChild_EsoPlayer_Stop");
        case kDamageStopFrame + 2:
            if (GetChildTask(slot::kEsoPlayer) != nullptr) {
                std::fprintf(stderr, "the stopped damage effect is still there\n");
                return false;
            }
            return true;
        default:
            return true;
    }
}

// The program's log, for a run that failed.
void PrintLog(const std::filesystem::path& root) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".log")
            continue;
        if (std::FILE* f = std::fopen(entry.path().c_str(), "rb")) {
            char buffer[4096];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                (void)std::fwrite(buffer, 1, n, stderr);
            (void)std::fclose(f);
        }
    }
}

fixtures::ArgbImage Shown() {
    const gpu::PresentedImage shown = g_Graphics.GetDevicePointer()->LastPresented();
    return {shown.width, shown.height, shown.pixels};
}

// The map's bloom task (radius 4, full add, no base) for one frame of its
// own, whatever the settings chose.
constexpr std::int32_t kBloomSlot = 2;
constexpr std::int32_t kBloomRadius = 4, kBloomAdd = 255, kBloomBase = 0;

bool WriteBloomFrame(benchrun::Program& program, CTaskInfo* map, const std::string& out,
                     bool check) {
    CTaskInfo** slot = &SlgChildSlots()[kBloomSlot];
    if (*slot == nullptr &&
        !Check(TMakeBloomTest(map, slot, kBloomTestPriority, kBloomRadius, kBloomAdd, kBloomBase),
               "TMakeBloomTest"))
        return false;
    if (!program.Frame()) {
        std::fprintf(stderr, "the bloom frame stopped\n");
        return false;
    }
    const fixtures::ArgbImage image = Shown();
    if (!fixtures::WritePng(out + "/bloom.png", image))
        return false;
    if (!check)
        return true;
    const std::string diff = fixtures::CompareWithGolden("slg-bloom", image);
    if (!diff.empty())
        std::fprintf(stderr, "the bloom frame is not slg-bloom: %s\n", diff.c_str());
    return diff.empty();
}

int Run(int frames, const std::string& out, bool check) {
    // Its own story in place of the sample's "main": the map opened at once and
    // left standing, so the displays are driven by the tool alone.
    benchrun::Program program(kMapTurnFrame, ViewInput(), [](const std::string& install) {
        fixtures::WriteSampleStory(install, fixtures::SampleStandingMapScenario());
    });
    CTaskInfo* map = GetChildTask(slot::kMain);
    if (!program.ready || map == nullptr) {
        std::fprintf(stderr, "the program did not reach the map's turn\n");
        return 1;
    }
    program.shell->frozen = false;
    // The player's look-around: the map's time stands while the displays are driven, so the
    // parties placed below take no turns.
    map->SetMoveFunc(&TMvSlgMain_PlayerIdle, nullptr);
    CSLGUnit* player = nullptr;
    CSLGUnit* enemy = nullptr;
    if (!PlaceParties(&player, &enemy))
        return 1;
    std::error_code made;
    std::filesystem::create_directories(out, made);
    if (made) {
        std::fprintf(stderr, "cannot make %s: %s\n", out.c_str(), made.message().c_str());
        return 1;
    }
    int failures = 0;
    for (int i = 0; i < frames; ++i) {
        if (!Drive(i, map, player) || !program.Frame()) {
            std::fprintf(stderr, "the view stopped at frame %d\n", i);
            PrintLog(program.dir.path());
            return 1;
        }
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%04d.png", i);
        const fixtures::ArgbImage image = Shown();
        if (!fixtures::WritePng(out + name, image))
            return 1;
        for (const SGoldenFrame& g : kGoldens) {
            if (!check || g.frame != i)
                continue;
            if (const std::string diff = fixtures::CompareWithGolden(g.name, image);
                !diff.empty()) {
                std::fprintf(stderr, "frame %d is not %s: %s\n", i, g.name, diff.c_str());
                ++failures;
            }
        }
    }
    if (!WriteBloomFrame(program, map, out, check))
        ++failures;
    return failures == 0 ? 0 : 1;
}

}  // namespace

}  // namespace talvenia::app

int main(int argc, char** argv) {
    int frames = talvenia::app::kViewFrames;
    std::string out = "slg_map_view_frames";
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else {
            std::fprintf(stderr, "usage: slg_map_view --frames N --out DIR [--check]\n");
            return 2;
        }
    }
    if (frames < 1 || frames > 100000) {
        std::fprintf(stderr, "--frames takes 1 to 100000\n");
        return 2;
    }
    return talvenia::app::Run(frames, out, check);
}
