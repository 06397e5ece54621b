/*
 * Chooses where a unit goes next by running numbered routines loaded from an archive. SetupEnemyAI
 * fills the one shared frame with routines and three tables of stage functions; SLGEnemyMoveLogic
 * then runs the unit's routine, or picks a neighbour at random when it has none. A command runs
 * condition, destination, route and apply in turn; S_FALSE from one of the first three passes on
 * to the next command, and a failure ends the decision. Apply leaves the place in moveTargetPlace
 * and may enter another routine, so Execute can nest, with the entered routines kept in one static
 * record.
 */
#include "game/world/model/MapMoveAI.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "game/world/model/RouteSearch.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ProductInfo.h"
#include "lib/random/Random15.h"
#include "lib/report/ReportBox.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// The routines entered by the running decision, outermost first: a routine
// met again is a cycle, wherever in the chain it started.
struct SDecision {
    // Numbers stay here after their routine is left, until the next outermost Execute clears the
    // list.
    std::vector<std::uint16_t> entered;
    // Execute calls now on the stack; at 0, entered holds nothing but leftovers of an earlier
    // decision.
    int depth = 0;
};
// One static record without a lock, so decisions must run one at a time.
SDecision& Decision() {
    static SDecision d;
    return d;
}

// The %08X in the messages takes a 32-bit value, so a 64-bit build shows just the low half of the
// address.
unsigned PointerWord(const void* p) {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p));
}

const char* UnitName(const CSLGUnit* unit) {
    return unit ? unit->name : "(null)";
}

// Accepts a null unit, which lets SLGEnemyMoveLogic cover unit and place with one test.
CSLGPlace* CurrentPlace(const CSLGUnit* unit) {
    return unit ? unit->GetPlace(kCurrent) : nullptr;
}

// The place must not be null; callers test it first. Kinds 1, 2 and 3 count as a base, 0 and 4 do
// not.
bool IsBaseKind(const CSLGPlace* place) {
    const int kind = place->GetKind();
    return kind >= 1 && kind <= 3;
}

}  // namespace

// --- error report ---

void MapMoveAIErrorReport(const CSourceLocation& where, const SMapMoveAIContext* context,
                          const char* format, ...) {
    // vsnprintf cuts a longer message at 2048 bytes plus the terminator; a negative result means
    // the formatting failed, and the message is then left empty.
    char message[2049];
    message[0] = '\0';
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(message, sizeof message, format, args) < 0)
        message[0] = '\0';
    va_end(args);
    // Leaves 512 bytes for the context lines after a message of full length; snprintf cuts what
    // goes beyond.
    char text[2049 + 512];
    if (context) {
        std::snprintf(text, sizeof text,
                      "%s\r\n  dwCommandIndex : %d\n  dwRoutineID    : %d\n  pContentName   : %s\n"
                      "  pFileName      : %s",
                      message, context->commandIndex, context->routineID,
                      context->contentName ? context->contentName : "",
                      context->fileName ? context->fileName : "");
    } else {
        std::snprintf(text, sizeof text, "%s", message);
    }
    // The finished text is passed as an argument of "%s", so a percent sign in a message or file
    // name is not read as a format again.
    lib::ReportBox(where, nullptr, dialog::MB_ICONERROR, product::kInternalName, "%s", text);
}

// --- routines and the frame ---

HRESULT CMapMoveAIRoutine::AddCommand(const SMapMoveAICommand& command) {
    // Tested before the push, so a refused command leaves the list as it was.
    if (commands_.size() >= kMaxCommands)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    commands_.push_back(command);
    return S_OK;
}

// The pointer goes into the vector, so a later AddCommand may invalidate it. An index at or past
// the end is reported and gives null.
const SMapMoveAICommand* CMapMoveAIRoutine::GetCommand(std::size_t i) const {
    if (i >= commands_.size())
        return lib::ReportAndReturn<const SMapMoveAICommand*>(nullptr, SRCLOC, ReportLevel::Error,
                                                              "error");
    return &commands_[i];
}

CMapMoveAIFrame::CMapMoveAIFrame() = default;

// Drops the routines and names but keeps the tables from SetProc. Execute holds a routine pointer
// and pointers into both names while it runs, so no stage function may call Clear or Load.
void CMapMoveAIFrame::Clear() {
    routines_.clear();
    fileName_ = "???";
    contentName_ = "???";
}

// Null is an ordinary answer and is not reported: ReadRecords and SLGEnemyMoveLogic use it to ask
// whether a routine exists.
CMapMoveAIRoutine* CMapMoveAIFrame::FindRoutine(std::uint16_t n) {
    const auto it = routines_.find(n);
    return it != routines_.end() ? it->second.get() : nullptr;
}

HRESULT CMapMoveAIFrame::AddRoutine(std::uint16_t n, CMapMoveAIRoutine** out) {
    // 0 is reserved: as the next routine of a command it means that the chain stops.
    if (n == 0)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (routines_.count(n) != 0)
        return lib::ReportHr(HR_OBJECT_ALREADY_EXISTS, SRCLOC, ReportLevel::Error, "error");
    std::unique_ptr<CMapMoveAIRoutine> routine(new (std::nothrow) CMapMoveAIRoutine);
    if (!routine)
        return lib::ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    // The raw pointer stays valid after the move below, because ownership passes to the map while
    // the object stays where it is.
    if (out)
        *out = routine.get();
    routines_.emplace(n, std::move(routine));
    return S_OK;
}

HRESULT CMapMoveAIFrame::AddCommand(CMapMoveAIRoutine* routine, const SMapMoveAICommand* command) {
    if (!routine || !command)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    return routine->AddCommand(*command);
}

HRESULT CMapMoveAIFrame::Load(const char* archiveName, const char* contentName) {
    if (!archiveName || !contentName)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // Emptied first because AddRoutine refuses numbers that exist, and again on failure so that
    // records read before the error do not remain. The names are set last, so they name data that
    // loaded completely.
    Clear();
    CMapMoveAILoader loader(*this, archiveName);
    const HRESULT hr = loader.LoadTableFromArchive(contentName, 0);
    if (Failed(hr)) {
        lib::Report(hr, SRCLOC, ReportLevel::Error, "error");
        Clear();
        return hr;
    }
    fileName_ = archiveName;
    contentName_ = contentName;
    return S_OK;
}

HRESULT CMapMoveAIFrame::SetProc(const MapMoveConditionProc* conditions, int conditionCount,
                                 const MapMoveDestinationProc* destinations, int destinationCount,
                                 const MapMoveRouteProc* routes, int routeCount,
                                 MapMoveApplyProc apply) {
    // All arguments are checked before the first assign, so a refused call keeps the old tables. A
    // null table with count 0 is allowed; a null apply is accepted too and makes Execute answer
    // HR_NOT_READY.
    if ((conditionCount > 0 && !conditions) || (destinationCount > 0 && !destinations) ||
        (routeCount > 0 && !routes) || conditionCount < 0 || destinationCount < 0 || routeCount < 0)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // The entries are copied, so the caller's arrays need not outlive the call.
    conditions_.assign(conditions, conditions + conditionCount);
    destinations_.assign(destinations, destinations + destinationCount);
    routes_.assign(routes, routes + routeCount);
    apply_ = apply;
    return S_OK;
}

// Answers S_OK when the command took effect, S_FALSE when a stage declined and the next command is
// to be tried, or the failure of a stage.
HRESULT CMapMoveAIFrame::RunCommand(const SMapMoveAICommand& command, CSLGUnit* unit,
                                    const SMapMoveAIContext& context) {
    // An index beyond the table and an empty entry both give null, which is turned into E_FAIL
    // below: with 20 entries, 19 is the last usable index.
    const auto stage = [&](auto& table, std::uint32_t index) {
        return index < table.size() ? table[index] : nullptr;
    };
    const MapMoveConditionProc condition = stage(conditions_, command.conditionIndex);
    if (!condition)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    HRESULT hr = condition(command.conditionParam, unit, nullptr, &context);
    if (hr != S_OK)
        return hr;

    const MapMoveDestinationProc destinationProc = stage(destinations_, command.destinationIndex);
    if (!destinationProc)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // This function owns destination and route, and they live until apply_ returns, including any
    // routine it enters. Apply gets raw pointers and must copy what it wants to keep.
    DestinationPtr destination;
    hr = destinationProc(command.destinationParam, &destination, unit, nullptr, &context);
    if (hr != S_OK)
        return hr;

    const MapMoveRouteProc routeProc = stage(routes_, command.routeIndex);
    if (!routeProc)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    RoutePtr route;
    hr = routeProc(command.routeParam, destination.get(), &route, unit, nullptr, &context);
    if (hr != S_OK)
        return hr;

    hr = apply_(destination.get(), route.get(), command.nextRoutine, unit, &context);
    // S_FALSE from apply becomes S_OK; passed on as it is, it would make Execute try another
    // command after the target was already set.
    return Failed(hr) ? hr : S_OK;
}

// Tries the commands in stored order, and the first that does not answer S_FALSE decides.
// SLGEnemyMoveLogic makes the outermost call; MapMoveAIApplyProc comes back in for a chained
// routine.
HRESULT CMapMoveAIFrame::Execute(std::uint16_t n, CSLGUnit* unit) {
    if (!apply_)
        return lib::ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    const CMapMoveAIRoutine* routine = FindRoutine(n);
    if (!routine)
        return lib::ReportHr(HR_NOT_FOUND, SRCLOC, ReportLevel::Error, "error : routine=%u", n);
    SDecision& decision = Decision();
    // Just the outermost call clears the list, so a chained one still sees the routines entered
    // before it.
    if (decision.depth == 0)
        decision.entered.clear();
    // A chain of differing routines passes the cycle test in MapMoveAIApplyProc; this limit bounds
    // how deep it can nest.
    if (decision.depth >= kMapMoveAIChainLimit)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error : chain=%d",
                             decision.depth);
    decision.entered.push_back(n);
    ++decision.depth;
    // Lowers depth on each way out, the failure return included. A missed decrement would keep the
    // next decision from clearing entered and bring it closer to the chain limit.
    struct SLeave {
        SDecision& d;
        ~SLeave() { --d.depth; }
    } leave{decision};

    SMapMoveAIContext context{fileName_.c_str(), contentName_.c_str(), n, 0};
    const std::size_t count = routine->GetCount();
    for (std::size_t i = 0; i < count; ++i) {
        context.commandIndex = static_cast<int>(i);
        // i stays below GetCount, so GetCommand does not give null here.
        const HRESULT hr = RunCommand(*routine->GetCommand(i), unit, context);
        if (Failed(hr)) {
            // A failure in a chained routine comes back through RunCommand, so it is reported
            // again for each routine that led to it.
            MapMoveAIErrorReport(SRCLOC, &context, "%s - error (CODE:0x%08X)", "Execute",
                                 static_cast<unsigned>(hr));
            return hr;
        }
        if (hr != S_FALSE)
            return S_OK;
    }
    // No command took effect, so apply is called with null pointers to clear moveTargetPlace,
    // which could otherwise still hold an earlier answer. The index lies past the last command:
    // with three commands, 0 to 2, it is 4.
    context.commandIndex = static_cast<int>(count) + 1;
    return apply_(nullptr, nullptr, 0, unit, &context);
}

HRESULT CMapMoveAILoader::ReadRecords(os::FileHandle h) {
    // The data must be a whole number of records. Size 0 passes and gives no routines.
    if (dataSize_ % kMapMoveAIRecordSize != 0)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error : size=%u", dataSize_);
    const std::uint32_t count = dataSize_ / kMapMoveAIRecordSize;
    lib::TableFieldReader io(*this, h);
    for (std::uint32_t i = 0; i < count; ++i) {
        // These numbers are 16 bits wide in the record, so they are read into locals of that width
        // and copied into the command afterwards.
        std::uint16_t routineNumber = 0;
        std::uint16_t condition = 0;
        std::uint16_t destination = 0;
        std::uint16_t route = 0;
        SMapMoveAICommand command;
        // The order of these calls is the layout of the record, so it can change only together
        // with the data.
        HRESULT hr = io.Record([&] {
            io(routineNumber);
            io(condition);
            io(command.conditionParam);
            io(destination);
            io(command.destinationParam);
            io(route);
            io(command.routeParam);
            io(command.nextRoutine);
        });
        if (Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error : record=%u", i);
        command.conditionIndex = condition;
        command.destinationIndex = destination;
        command.routeIndex = route;
        // Records of one routine need not stand together: each finds its routine and is appended,
        // so file order is the order in which Execute tries them. A record with routine number 0
        // ends the load, as AddRoutine refuses it.
        CMapMoveAIRoutine* routine = frame_.FindRoutine(routineNumber);
        if (!routine && Failed(hr = frame_.AddRoutine(routineNumber, &routine)))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error : record=%u", i);
        if (Failed(hr = frame_.AddCommand(routine, &command)))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error : record=%u", i);
    }
    return S_OK;
}

// Built at the first call and shared by setup, by the decisions of all units and by chained
// routines.
CMapMoveAIFrame& MapMoveAIFrame() {
    static CMapMoveAIFrame frame;
    return frame;
}

// --- apply and comparison ---

HRESULT MapMoveAIApplyProc(IMapMoveDestinationInfo* destination, IMapMoveRouteInfo* route,
                           int nextRoutine, CSLGUnit* unit, const SMapMoveAIContext* context) {
    if (!unit) {
        MapMoveAIErrorReport(
            SRCLOC, context,
            text::Cp932("%s - 関数の呼び出しが不正です。 pDest = (%08X) / pRoute = (%08X) / "
                        "vpUnit = (%08X)"),
            "MapMoveAIApplyProc", PointerWord(destination), PointerWord(route), PointerWord(unit));
        return E_INVALIDARG;
    }
    CSLGCtrl& ctrl = SLGCtrl();
    // dynamic_cast of a null pointer gives null, so the call Execute makes without destination and
    // route ends with no target. The target is the route's place, not the destination's.
    const auto* chosenRoute = dynamic_cast<const CMapMoveRouteInfo*>(route);
    ctrl.moveTargetPlace = destination && chosenRoute ? chosenRoute->place : nullptr;
    // The sign carries meaning: 5 runs routine 5 now, while -5, which is 65531 as an unsigned
    // 16-bit value, also stores 5 in moveAI, so that later decisions start there. 0 stops with the
    // target just set.
    const auto next = static_cast<std::int16_t>(nextRoutine);
    if (next == 0)
        return S_OK;
    const auto routine = static_cast<std::uint16_t>(next < 0 ? -next : next);
    if (next < 0)
        unit->moveAI = routine;
    // Outside a running Execute the list may hold old numbers, hence the depth test. After
    // routines 2, 3 and 4, a step back to 3 is found here: the target is cleared and S_OK lets the
    // chain unwind without a failure. A moveAI stored above stays stored.
    const SDecision& decision = Decision();
    if (decision.depth > 0 && std::find(decision.entered.begin(), decision.entered.end(),
                                        routine) != decision.entered.end()) {
        MapMoveAIErrorReport(SRCLOC, context,
                             text::Cp932("%s - 移動ＡＩルーチンの循環を検出しました。"),
                             "MapMoveAIApplyProc");
        ctrl.moveTargetPlace = nullptr;
        return S_OK;
    }
    // A chained routine that succeeds replaces the target set above, through its own command or
    // through the empty apply call at its end.
    return MapMoveAIFrame().Execute(routine, unit);
}

// Answers S_OK when the comparison holds: 0 is x < y, 1 is x <= y, 2 is x == y, 3 is x >= y and 4
// is x > y, all unsigned. With x and y both 30, arrows 1, 2 and 3 give S_OK, 0 and 4 give S_FALSE.
HRESULT IsArrowCheck(std::uint32_t x, std::uint32_t y, int arrow,
                     const SMapMoveAIContext* context) {
    switch (arrow) {
        case 0:
            return x >= y ? S_FALSE : S_OK;
        case 1:
            return x > y ? S_FALSE : S_OK;
        case 2:
            return x != y ? S_FALSE : S_OK;
        case 3:
            return x < y ? S_FALSE : S_OK;
        case 4:
            return x <= y ? S_FALSE : S_OK;
        default:
            MapMoveAIErrorReport(SRCLOC, context,
                                 text::Cp932("%s - 関数の呼び出しが不正です。 dwArrow = (%d)"),
                                 "IsArrowCheck", arrow);
            return E_FAIL;
    }
}

// --- conditions ---

namespace {

// Reports and returns the code, so a caller can refuse a null unit in one return statement. Being
// a failure, it ends the decision, where S_FALSE would only pass to the next command.
HRESULT NullUnit(const SMapMoveAIContext* context, const char* caller) {
    MapMoveAIErrorReport(SRCLOC, context,
                         text::Cp932("%s - 関数の呼び出しが不正です。 vpUnit = (null)"), caller);
    return E_INVALIDARG;
}

HRESULT NotOnPlace(const SMapMoveAIContext* context, const char* caller, const CSLGUnit* unit) {
    MapMoveAIErrorReport(SRCLOC, context,
                         text::Cp932("%s - ユニットが拠点に配置されていません。 vpUnit = (%s)"),
                         caller, UnitName(unit));
    return E_FAIL;
}

// HP in percent of the maximum; a character without a maximum counts 0 %.
std::int64_t HpPercent(CSLGCharacter* c) {
    // HP is widened before the multiplication, so the product with 100 cannot overflow 32 bits.
    // The division drops the remainder: 1 of 3 HP gives 33.
    const std::int32_t maxHp = c->GetMaxHp();
    return maxHp == 0 ? 0 : static_cast<std::int64_t>(c->GetHp()) * 100 / maxHp;
}

HRESULT AverageHp(int arrow, std::uint32_t param, CSLGUnit* unit,
                  const SMapMoveAIContext* context) {
    // Averages the members' shares, not their summed HP: 50 of 100 and 10 of 10 give (0.5 + 1.0) /
    // 2, so 75 percent, where the sums would give 54.
    float sum = 0.0f;
    int filled = 0;
    for (CSLGCharacter* c : unit->roles) {
        // An empty slot is left out of the average; a member with 0 HP is counted and lowers it.
        if (!c)
            continue;
        const std::int32_t maxHp = c->GetMaxHp();
        sum += maxHp == 0 ? 0.0f : static_cast<float>(c->GetHp()) / static_cast<float>(maxHp);
        ++filled;
    }
    // Without members there is nothing to divide by, and the condition is not met whatever the
    // comparison.
    if (filled == 0)
        return S_FALSE;
    const float percent = 100.0f * sum / static_cast<float>(filled);
    const auto x = static_cast<std::uint32_t>(static_cast<std::int64_t>(percent));
    return IsArrowCheck(x, param, arrow, context);
}

// Holds for any unit that is not null, which makes its command unconditional.
HRESULT PracticeAlrady(std::uint32_t, CSLGUnit* unit, void*, const SMapMoveAIContext* context) {
    return unit ? S_OK : NullUnit(context, "MapMoveAIPracticeProc_Alrady");
}

template <int Arrow>
HRESULT PracticeHP(std::uint32_t param, CSLGUnit* unit, void*, const SMapMoveAIContext* context) {
    if (!unit)
        return NullUnit(context, "MapMoveAIPracticeProc_HP_Common");
    return AverageHp(Arrow, param, unit, context);
}

template <int Arrow>
HRESULT PracticeMemberHP(std::uint32_t param, CSLGUnit* unit, void*,
                         const SMapMoveAIContext* context) {
    if (!unit)
        return NullUnit(context, "MapMoveAIPracticeProc_MemberHP_Common");
    // One member is enough: with members at 40 and 90 percent, "below 50" is met here, though
    // their average of 65 would fail it in AverageHp. A failure from IsArrowCheck also leaves the
    // loop at once.
    for (CSLGCharacter* c : unit->roles) {
        if (!c)
            continue;
        const HRESULT r =
            IsArrowCheck(static_cast<std::uint32_t>(HpPercent(c)), param, Arrow, context);
        if (r != S_FALSE)
            return r;
    }
    return S_FALSE;
}

HRESULT PracticeRemainCharCount(std::uint32_t param, CSLGUnit* unit, void*,
                                const SMapMoveAIContext* context) {
    if (!unit)
        return NullUnit(context, "MapMoveAIPracticeProc_RemainCharCount");
    if (param > 3) {
        MapMoveAIErrorReport(
            SRCLOC, context,
            text::Cp932(
                "%s - 指定されたユニットメンバ数が不正です。 dwCommandParam = (%d) / MAX = (%d)"),
            "MapMoveAIPracticeProc_RemainCharCount", static_cast<int>(param), 3);
        return E_INVALIDARG;
    }
    // Counts members with HP above 0 and wants an exact match: 2 is not met by three living
    // members, and 0 is met when none is left.
    const auto alive = static_cast<std::uint32_t>(
        std::count_if(std::begin(unit->roles), std::end(unit->roles),
                      [](CSLGCharacter* c) { return c && c->GetHp() > 0; }));
    return alive == param ? S_OK : S_FALSE;
}

HRESULT PracticeWaitCount(std::uint32_t param, CSLGUnit* unit, void*,
                          const SMapMoveAIContext* context) {
    if (!unit)
        return NullUnit(context, "MapMoveAIPracticeProc_WaitCount");
    // The comparison is unsigned, so a param of 0 is met whatever waitCount holds.
    return static_cast<std::uint32_t>(unit->waitCount) >= param ? S_OK : S_FALSE;
}

HRESULT PracticeAdjoins(std::uint32_t, CSLGUnit* unit, void*, const SMapMoveAIContext* context) {
    constexpr const char* kName = "MapMoveAIPracticeProc_Adjoins";
    if (!unit)
        return NullUnit(context, kName);
    CSLGPlace* place = CurrentPlace(unit);
    if (!place)
        return NotOnPlace(context, kName, unit);
    CSLGPlace* next[kPlaceLinks];
    int count = 0;
    if (Failed(place->GetNextPointList(&count, next, nullptr, false, false))) {
        MapMoveAIErrorReport(
            SRCLOC, context,
            text::Cp932("%s - 隣り合った拠点の検出に失敗しました。 vpUnit = (%s), lpPlace = (%s)"),
            kName, unit->name, place->GetName());
        return E_FAIL;
    }
    // Bit 8 turns the reading round: the unit looks for enemy units.
    const bool enemy = (unit->stateFlags & (1u << 8)) != 0;
    // One neighbouring place with a unit of the side looked for is enough. Without neighbours the
    // loop does not run and the condition is not met.
    for (int i = 0; i < count; ++i)
        if (CSLGPlace::CountUnits(enemy ? next[i]->enemyUnits : next[i]->playerUnits) > 0)
            return S_OK;
    return S_FALSE;
}

HRESULT PracticeOnBasePoint(std::uint32_t, CSLGUnit* unit, void*,
                            const SMapMoveAIContext* context) {
    constexpr const char* kName = "MapMoveAIPracticeProc_OnBasePoint";
    if (!unit)
        return NullUnit(context, kName);
    CSLGPlace* place = CurrentPlace(unit);
    if (!place)
        return NotOnPlace(context, kName, unit);
    // Met only when the unit stands neither on its place of origin nor on a base.
    return place == unit->GetPlace(kOrigin) || IsBaseKind(place) ? S_FALSE : S_OK;
}

template <int Arrow>
HRESULT PracticeHPinPlace(std::uint32_t param, CSLGUnit* unit, void*,
                          const SMapMoveAIContext* context) {
    if (!unit)
        return NullUnit(context, "MapMoveAIPracticeProc_HPinPlace_Common");
    const CSLGPlace* place = CurrentPlace(unit);
    // A unit without a place is an ordinary no here, not a failure as in PracticeAdjoins and
    // PracticeOnBasePoint, so the next command gets its turn.
    if (!place || !IsBaseKind(place))
        return S_FALSE;
    return AverageHp(Arrow, param, unit, context);
}

// The position is the condition number stored in the routine data, so entries must keep their
// order. The groups of five run through comparisons 0 to 4: number 8 is PracticeMemberHP<2>, met
// when some member's percent equals the parameter.
const MapMoveConditionProc kConditions[kMapMoveAIConditions] = {
    PracticeAlrady,       PracticeHP<0>,        PracticeHP<1>,        PracticeHP<2>,
    PracticeHP<3>,        PracticeHP<4>,        PracticeMemberHP<0>,  PracticeMemberHP<1>,
    PracticeMemberHP<2>,  PracticeMemberHP<3>,  PracticeMemberHP<4>,  PracticeRemainCharCount,
    PracticeWaitCount,    PracticeAdjoins,      PracticeOnBasePoint,  PracticeHPinPlace<0>,
    PracticeHPinPlace<1>, PracticeHPinPlace<2>, PracticeHPinPlace<3>, PracticeHPinPlace<4>,
};

// --- destinations ---

// Makes the destination object and keeps the place as the unit's next.
HRESULT MakeDestenationInfo(CSLGPlace* place, DestinationPtr* out, CSLGUnit* unit,
                            const char* caller, const SMapMoveAIContext* context) {
    auto* info = new (std::nothrow) CMapMoveDestinationInfo;
    if (!info) {
        MapMoveAIErrorReport(SRCLOC, context,
                             text::Cp932("%s - new CMapMoveDestinationInfo; に失敗しました。"),
                             caller);
        return E_OUTOFMEMORY;
    }
    // A null place still yields an object. The route functions refuse a null destination, but take
    // one without a place as staying put.
    info->place = place;
    out->reset(info);
    // Written for null as well, so an earlier next place does not remain when none was chosen.
    unit->places[kNext] = place;
    return S_OK;
}

HRESULT NotOnMap(const SMapMoveAIContext* context, const char* caller, const CSLGUnit* unit) {
    MapMoveAIErrorReport(
        SRCLOC, context,
        text::Cp932("%s - vpUnit (%s) で指定されたユニットがマップに設置されていません。"), caller,
        UnitName(unit));
    return E_FAIL;
}

// The nearest base of the alliance found from the unit's place, other than
// that place; its depth in *depth (kNoDepth: none).
HRESULT NearestBase(CSLGPlace* from, int alliance, CSLGPlace** base, int* depth) {
    *base = nullptr;
    *depth = CSLGRouteSearch::kNoDepth;
    CSLGRouteSearch& search = SLGRouteSearch();
    // Finding no base is no failure: the result is S_OK with *base null and *depth at kNoDepth, so
    // callers must test the base.
    if (Failed(search.SearchNextBase(from, alliance)))
        return E_FAIL;
    for (int i = 0; i < search.CountFoundBases(); ++i) {
        CSLGPlace* found = search.GetFoundBase(i);
        const SRouteMemo* memo = found ? search.GetMemo(found->GetPointNumber()) : nullptr;
        // Without a memo there is no depth to compare, and the place the unit stands on is no
        // destination.
        if (!memo || found == from)
            continue;
        // Strictly less, so the base found first wins among equals: depths 4, 2 and 2 choose the
        // second one.
        if (memo->depth < *depth) {
            *depth = memo->depth;
            *base = found;
        }
    }
    return S_OK;
}

HRESULT BaseSearchFailed(const SMapMoveAIContext* context, const char* caller, const char* format) {
    MapMoveAIErrorReport(SRCLOC, context, format, caller);
    return E_FAIL;
}

// Each destination chooses a place (null: none) for the unit, which the
// wrapper has checked; Destination<> makes the object.
using ChooseProc = HRESULT (*)(std::uint32_t param, CSLGUnit& unit, const char* name,
                               const SMapMoveAIContext* context, CSLGPlace** place);

// Turns a chooser into a table entry. The place starts as null and the choosers rely on it:
// ChooseNone returns without writing, and ChoosePlayerNearUnit reads it to see whether it has a
// candidate yet.
template <const char* Name, ChooseProc Choose>
HRESULT Destination(std::uint32_t param, DestinationPtr* out, CSLGUnit* unit, void*,
                    const SMapMoveAIContext* context) {
    if (!unit || !out)
        return NullUnit(context, Name);
    CSLGPlace* place = nullptr;
    if (const HRESULT hr = Choose(param, *unit, Name, context, &place); hr != S_OK)
        return hr;
    return MakeDestenationInfo(place, out, unit, Name, context);
}

// The place stays null, so the route stage ends at the unit's own place.
HRESULT ChooseNone(std::uint32_t, CSLGUnit&, const char*, const SMapMoveAIContext*, CSLGPlace**) {
    return S_OK;
}

HRESULT ChoosePlayerPlace(std::uint32_t, CSLGUnit& unit, const char* name,
                          const SMapMoveAIContext* context, CSLGPlace** place) {
    CSLGPlace* from = CurrentPlace(&unit);
    if (!from)
        return NotOnMap(context, name, &unit);
    int depth = 0;
    if (Failed(NearestBase(from, EALLIENCETYPE_Player, place, &depth)))
        return BaseSearchFailed(
            context, name, text::Cp932("%s - SearchNextBase( EALLIENCETYPE_Player ) の実行に失敗"));
    CSLGPlace* friendBase = nullptr;
    int friendDepth = 0;
    if (Failed(NearestBase(from, EALLIENCETYPE_Friend, &friendBase, &friendDepth)))
        return BaseSearchFailed(
            context, name, text::Cp932("%s - SearchNextBase( EALLIENCETYPE_Friend ) の実行に失敗"));
    // The friend's base must be strictly nearer: at depths 3 and 3 the player's is kept, at 3 and
    // 2 the friend's is taken. With no player base found, depth is still kNoDepth, so a friend's
    // base that was found wins.
    if (friendBase && friendDepth < depth)
        *place = friendBase;
    return S_OK;
}

HRESULT ChooseEnemyPlace(std::uint32_t, CSLGUnit& unit, const char* name,
                         const SMapMoveAIContext* context, CSLGPlace** place) {
    CSLGPlace* from = CurrentPlace(&unit);
    if (!from)
        return NotOnMap(context, name, &unit);
    const CSLGCtrl& ctrl = SLGCtrl();
    // On a base whose owner has the same state as the unit's owner, the place stays null and the
    // unit holds that base instead of leaving for another.
    if (IsBaseKind(from) && ctrl.GetOwnerState(from->owner) == ctrl.GetOwnerState(unit.owner))
        return S_OK;
    int depth = 0;
    if (Failed(NearestBase(from, EALLIENCETYPE_Enemy, place, &depth)))
        return BaseSearchFailed(
            context, name, text::Cp932("%s - SearchNextBase( EALLIENCETYPE_Enemy ) の実行に失敗"));
    return S_OK;
}

HRESULT ChooseTargetPlace(std::uint32_t, CSLGUnit& unit, const char*, const SMapMoveAIContext*,
                          CSLGPlace** place) {
    // A unit that has arrived gets null, so it waits there.
    CSLGPlace* target = unit.GetPlace(kDestination);
    *place = target == CurrentPlace(&unit) ? nullptr : target;
    return S_OK;
}

HRESULT ChoosePlayerUnit(std::uint32_t param, CSLGUnit&, const char* name,
                         const SMapMoveAIContext* context, CSLGPlace** place) {
    // The range is tested before the cast, so a large unsigned param cannot reach the lookup as a
    // negative number.
    const CSLGUnit* party = param <= 7 ? mcrSLGGetPlayerUnit(static_cast<int>(param)) : nullptr;
    if (!party) {
        MapMoveAIErrorReport(
            SRCLOC, context,
            text::Cp932("%s - 指定されたユニット番号が不正です。dwCommandParam = %d / MAX = %d"),
            name, static_cast<int>(param), kPartyCount);
        return E_INVALIDARG;
    }
    *place = party->GetPlace(kCurrent);
    return S_OK;
}

HRESULT ChoosePlayerNearUnit(std::uint32_t, CSLGUnit& unit, const char* name,
                             const SMapMoveAIContext* context, CSLGPlace** place) {
    CSLGPlace* from = CurrentPlace(&unit);
    int fewest = 0;
    // from is part of the loop condition: a unit without a place skips the search and gets no
    // destination, without a failure.
    for (int n = 1; n <= kPartyCount && from; ++n) {
        const CSLGUnit* party = SLGUnitCtrl().GetPartyUnit(n);
        CSLGPlace* goal = party ? party->GetPlace(kCurrent) : nullptr;
        if (!goal)
            continue;
        CSLGPlace* first = nullptr;
        int steps = 0;
        // Only steps is used from this search; first is dropped, and the route stage searches
        // again with its own flags.
        const HRESULT hr = from->Search(&first, &steps, goal, false, false, unit.IsEnemy());
        if (Failed(hr)) {
            MapMoveAIErrorReport(SRCLOC, context,
                                 text::Cp932("%s - Search() の実行に失敗。 [%d/%d] (unit = "
                                             "\"%d\" (\"%s\")) [CODE:0x%08X]"),
                                 name, n, kPartyCount, party->unitID, party->name,
                                 static_cast<unsigned>(hr));
            return hr;
        }
        // The first goal is taken whatever fewest holds. After that only fewer steps replace it,
        // so parties at 4, 3 and 3 steps give the second.
        if (!*place || steps < fewest) {
            *place = goal;
            fewest = steps;
        }
    }
    return S_OK;
}

HRESULT ChoosePlayerUnitLowLevel(std::uint32_t, CSLGUnit&, const char*, const SMapMoveAIContext*,
                                 CSLGPlace** place) {
    std::int64_t lowest = 9999;
    for (int n = 1; n <= kPartyCount; ++n) {
        const CSLGUnit* party = SLGUnitCtrl().GetPartyUnit(n);
        if (!party)
            continue;
        std::int64_t sum = 0;
        int filled = 0;
        for (CSLGCharacter* c : party->roles) {
            if (c) {
                sum += c->GetLevel();
                ++filled;
            }
        }
        // filled > 0 comes first and guards the division. Averages are whole numbers and only a
        // lower one replaces: levels 5, 6 and 6 give 17 / 3 = 5, which ties with 5, 5 and 5, so
        // the party with the lower number stays.
        if (filled > 0 && sum / filled < lowest) {
            lowest = sum / filled;
            *place = party->GetPlace(kCurrent);
        }
    }
    return S_OK;
}

// A string literal cannot be a template argument of Destination<>, but an array with static
// storage can, so each name is an object of its own.
constexpr char kWait[] = "MapMoveAIDestinationProc_Wait";
constexpr char kPlayerPlace[] = "MapMoveAIDestinationProc_PlayerPlace";
constexpr char kEnemyPlace[] = "MapMoveAIDestinationProc_EnemyPlace";
constexpr char kTargetPlace[] = "MapMoveAIDestinationProc_TargetPlace";
constexpr char kPlayerUnit[] = "MapMoveAIDestinationProc_PlayerUnit";
constexpr char kPlayerNearUnit[] = "MapMoveAIDestinationProc_PlayerNearUnit";
constexpr char kPlayerUnitLowLevel[] = "MapMoveAIDestinationProc_PlayerUnit_LowLevel";
constexpr char kReservation[] = "MapMoveAIDestinationProc_Reservation";

// The position is the destination number in the routine data. Numbers 0 and 7 both choose no place
// and differ only in the name used in messages.
const MapMoveDestinationProc kDestinations[kMapMoveAIDestinations] = {
    Destination<kWait, ChooseNone>,
    Destination<kPlayerPlace, ChoosePlayerPlace>,
    Destination<kEnemyPlace, ChooseEnemyPlace>,
    Destination<kTargetPlace, ChooseTargetPlace>,
    Destination<kPlayerUnit, ChoosePlayerUnit>,
    Destination<kPlayerNearUnit, ChoosePlayerNearUnit>,
    Destination<kPlayerUnitLowLevel, ChoosePlayerUnitLowLevel>,
    Destination<kReservation, ChooseNone>,
};

// --- routes ---

HRESULT MakeMoveRouteInfo(CSLGPlace* place, RoutePtr* out, const char* caller,
                          const SMapMoveAIContext* context) {
    auto* info = new (std::nothrow) CMapMoveRouteInfo;
    if (!info) {
        MapMoveAIErrorReport(SRCLOC, context,
                             text::Cp932("%s - new CMapMoveRouteInfo; に失敗しました。"), caller);
        return E_OUTOFMEMORY;
    }
    // The place may be null when the unit itself has none; apply then sets no target.
    info->place = place;
    out->reset(info);
    return S_OK;
}

// True means refused and already reported, so the caller only returns its code. A destination
// object without a place passes.
bool BadRouteCall(IMapMoveDestinationInfo* destination, RoutePtr* out, CSLGUnit* unit,
                  const char* caller, const SMapMoveAIContext* context) {
    if (unit && destination && out)
        return false;
    MapMoveAIErrorReport(
        SRCLOC, context,
        text::Cp932("%s - 関数の呼び出しが不正です。 vpUnit = (%08X) / pDest = (%08X)"), caller,
        PointerWord(unit), PointerWord(destination));
    return true;
}

// The four variants differ in the two flags handed to Search and in the name used for messages.
template <bool ByIP, bool Safe>
HRESULT RouteSearch(std::uint32_t, IMapMoveDestinationInfo* destination, RoutePtr* out,
                    CSLGUnit* unit, void*, const SMapMoveAIContext* context) {
    constexpr const char* kName =
        ByIP ? (Safe ? "MapMoveAIRouteProc_MinimumIT_Safe" : "MapMoveAIRouteProc_MinimumIT")
             : (Safe ? "MapMoveAIRouteProc_MinimumStep_Safe" : "MapMoveAIRouteProc_MinimumStep");
    if (BadRouteCall(destination, out, unit, kName, context))
        return E_INVALIDARG;
    CSLGPlace* from = CurrentPlace(unit);
    const auto* chosen = dynamic_cast<const CMapMoveDestinationInfo*>(destination);
    CSLGPlace* goal = chosen ? chosen->place : nullptr;
    CSLGPlace* first = nullptr;
    // Without a goal, or with the unit already on it, the search is skipped and first stays null.
    if (goal && goal != from) {
        int steps = 0;
        // With a goal but no starting place Search cannot be called; E_INVALIDARG sends this case
        // through the same report, and the caller gets E_FAIL for both.
        const HRESULT hr =
            from ? from->Search(&first, &steps, goal, ByIP, Safe, unit->IsEnemy()) : E_INVALIDARG;
        if (Failed(hr)) {
            MapMoveAIErrorReport(
                SRCLOC, context,
                text::Cp932("%s - CSLGPlace::Search() の実行に失敗。(CODE:0x%08X)"), kName,
                static_cast<unsigned>(hr));
            return E_FAIL;
        }
    }
    // The route is a single place, not a whole path: the one Search wrote to first, or the unit's
    // own when there is none.
    return MakeMoveRouteInfo(first ? first : from, out, kName, context);
}

HRESULT RouteReservation(std::uint32_t, IMapMoveDestinationInfo* destination, RoutePtr* out,
                         CSLGUnit* unit, void*, const SMapMoveAIContext* context) {
    constexpr const char* kName = "MapMoveAIRouteProc_Reservation";
    if (BadRouteCall(destination, out, unit, kName, context))
        return E_INVALIDARG;
    return MakeMoveRouteInfo(CurrentPlace(unit), out, kName, context);
}

// The position is the route number in the data. ByIP adds 2 and Safe adds 1, so 3 is
// RouteSearch<true, true>; 4 keeps the unit where it stands.
const MapMoveRouteProc kRoutes[kMapMoveAIRoutes] = {
    RouteSearch<false, false>, RouteSearch<false, true>, RouteSearch<true, false>,
    RouteSearch<true, true>,   RouteReservation,
};

}  // namespace

// This and the next two functions return static arrays without a length; an index has to stay
// below the matching kMapMoveAI count.
const MapMoveConditionProc* MapMoveAIConditionTable() {
    return kConditions;
}
const MapMoveDestinationProc* MapMoveAIDestinationTable() {
    return kDestinations;
}
const MapMoveRouteProc* MapMoveAIRouteTable() {
    return kRoutes;
}

// --- entry points ---

HRESULT SetupEnemyAI(const char* archiveName, const char* contentName) {
    if (!archiveName || !contentName)
        return lib::ReportHr(
            E_INVALIDARG, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - 引数が不正です。lpszFileName : 0x%08X  lpszContentName : 0x%08X"),
            "SetupEnemyAI", PointerWord(archiveName), PointerWord(contentName));
    CMapMoveAIFrame& frame = MapMoveAIFrame();
    // Load empties the shared frame before it reads, so a setup that fails there leaves no
    // routines of the previous data behind.
    HRESULT hr = frame.Load(archiveName, contentName);
    if (Failed(hr))
        return lib::ReportHr(
            hr, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - CMapMoveAIFrame::Load() の実行に失敗しました。[%s / %s]"),
            "SetupEnemyAI", archiveName, contentName);
    hr = frame.SetProc(kConditions, kMapMoveAIConditions, kDestinations, kMapMoveAIDestinations,
                       kRoutes, kMapMoveAIRoutes, MapMoveAIApplyProc);
    if (Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - CMapMoveAIFrame::SetProc() の実行に失敗しました。"),
                             "SetupEnemyAI");
    return S_OK;
}

// Gives the place to move to, or null for no move. A routine can also answer with the place the
// unit already stands on, as a waiting unit does.
CSLGPlace* SLGEnemyMoveLogic(CSLGUnit* unit) {
    CSLGPlace* place = CurrentPlace(unit);
    if (!place || !place->point)
        return nullptr;
    // Tested before a routine runs, so a unit with too little IP keeps its moveAI and its next
    // place unchanged.
    if (unit->GetIP() < place->GetIP())
        return nullptr;
    CMapMoveAIFrame& frame = MapMoveAIFrame();
    if (unit->moveAI > 0) {
        const auto routine = static_cast<std::uint16_t>(unit->moveAI);
        if (!frame.FindRoutine(routine)) {
            lib::ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, product::kInternalName,
                           text::Cp932("ユニット \"%s\" に指定されたＡＩ \"%d\" は存在しません。"
                                       "このユニットのＡＩはクリアされます。"),
                           unit->name, unit->moveAI);
            // Cleared so that the box does not come up again at the unit's next decision. Control
            // then falls through to the random choice below.
            unit->moveAI = 0;
        } else {
            const HRESULT hr = frame.Execute(routine, unit);
            // moveTargetPlace may still hold a place set before the failure, so it is not read on
            // this path.
            if (Failed(hr)) {
                MapMoveAIErrorReport(SRCLOC, nullptr, "%s - error (CODE:0x%08X)",
                                     "SLGEnemyMoveLogic", static_cast<unsigned>(hr));
                return nullptr;
            }
            return SLGCtrl().moveTargetPlace;
        }
    }
    CSLGPlace* next[kPlaceLinks];
    int count = 0;
    if (Failed(place->GetNextPointList(&count, next, nullptr, true, unit->IsEnemy())))
        return nullptr;
    // One outcome more than there are neighbours, for staying: with 3, remainders 0 to 2 pick a
    // place and 3 gives null. With no neighbours the divisor is 1, so the division stays valid and
    // the answer is null.
    const int r = lib::TheRandom().Next() % (count + 1);
    return r < count ? next[r] : nullptr;
}

}  // namespace talvenia::game::slg
