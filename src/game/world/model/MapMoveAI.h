#pragma once
// The map-move AI: routines of commands from "mmai.bin" that choose where an
// enemy (or AI-moved) unit goes next. A command is condition, destination,
// route and apply, each picked from a procedure table; the first command
// whose condition holds decides the move, left in the control state's
// moveTargetPlace.
//
// "mmai.bin" is a table file tagged 'MMAI' whose data is 24-byte records:
//   u16 routine (1-65535) | u16 condition | u32 condition parameter |
//   u16 destination | u32 destination parameter | u16 route |
//   u32 route parameter | i16 next routine | CRC-16 (high byte first)
// A routine is made at its first record; records append in file order.
#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lib/base/HResult.h"
#include "lib/report/Report.h"
#include "lib/table/BinaryLoader.h"

namespace talvenia::game::slg {

class CSLGPlace;
class CSLGUnit;

inline constexpr const char kMapMoveAIArchive[] = "mmai.arc";
inline constexpr const char kMapMoveAIMember[] = "mmai.bin";
inline constexpr std::uint32_t kMapMoveAITag = lib::MakeTag('M', 'M', 'A', 'I');
inline constexpr std::uint32_t kMapMoveAIRecordSize = 24;
inline constexpr int kMapMoveAIConditions = 20;
inline constexpr int kMapMoveAIDestinations = 8;
inline constexpr int kMapMoveAIRoutes = 5;
// Routines one decision may chain through before it is given up: the chain
// recurses, and a file could otherwise chain 65535 routines deep.
inline constexpr int kMapMoveAIChainLimit = 256;

struct SMapMoveAICommand {
    std::uint32_t conditionIndex = 0;
    std::uint32_t conditionParam = 0;
    std::uint32_t destinationIndex = 0;
    std::uint32_t destinationParam = 0;
    std::uint32_t routeIndex = 0;
    std::uint32_t routeParam = 0;
    // 0 stop; n > 0 run routine n next; n < 0 the unit's AI becomes -n, run.
    std::int16_t nextRoutine = 0;
};

class CMapMoveAIRoutine {
public:
    static constexpr std::size_t kMaxCommands = 1000;

    // A full routine: "error", E_FAIL.
    HRESULT AddCommand(const SMapMoveAICommand& command);
    // "error" and null past the end.
    const SMapMoveAICommand* GetCommand(std::size_t i) const;
    std::size_t GetCount() const { return commands_.size(); }

private:
    std::vector<SMapMoveAICommand> commands_;
};

// Where a procedure runs, for its reports; commandIndex is 0-based, the
// final fall-back uses the count + 1.
struct SMapMoveAIContext {
    const char* fileName = "";
    const char* contentName = "";
    int routineID = 0;
    int commandIndex = 0;
};

class IMapMoveDestinationInfo {
public:
    virtual ~IMapMoveDestinationInfo() = default;
};
class IMapMoveRouteInfo {
public:
    virtual ~IMapMoveRouteInfo() = default;
};
class CMapMoveDestinationInfo : public IMapMoveDestinationInfo {
public:
    CSLGPlace* place = nullptr;
};
class CMapMoveRouteInfo : public IMapMoveRouteInfo {
public:
    CSLGPlace* place = nullptr;
};

using DestinationPtr = std::unique_ptr<IMapMoveDestinationInfo>;
using RoutePtr = std::unique_ptr<IMapMoveRouteInfo>;

// Every procedure: 0 go on (applied), 1 not this command, below 0 an error.
using MapMoveConditionProc = HRESULT (*)(std::uint32_t param, CSLGUnit* unit, void* reserved,
                                         const SMapMoveAIContext* context);
using MapMoveDestinationProc = HRESULT (*)(std::uint32_t param, DestinationPtr* out, CSLGUnit* unit,
                                           void* reserved, const SMapMoveAIContext* context);
using MapMoveRouteProc = HRESULT (*)(std::uint32_t param, IMapMoveDestinationInfo* destination,
                                     RoutePtr* out, CSLGUnit* unit, void* reserved,
                                     const SMapMoveAIContext* context);
using MapMoveApplyProc = HRESULT (*)(IMapMoveDestinationInfo* destination, IMapMoveRouteInfo* route,
                                     int nextRoutine, CSLGUnit* unit,
                                     const SMapMoveAIContext* context);

class CMapMoveAIFrame {
public:
    CMapMoveAIFrame();
    CMapMoveAIFrame(const CMapMoveAIFrame&) = delete;
    CMapMoveAIFrame& operator=(const CMapMoveAIFrame&) = delete;

    // Clears the frame and reads every record of the member; the names are
    // kept only on success, the frame is left empty on failure.
    HRESULT Load(const char* archiveName, const char* contentName);
    HRESULT SetProc(const MapMoveConditionProc* conditions, int conditionCount,
                    const MapMoveDestinationProc* destinations, int destinationCount,
                    const MapMoveRouteProc* routes, int routeCount, MapMoveApplyProc apply);
    void Clear();

    CMapMoveAIRoutine* FindRoutine(std::uint16_t n);
    HRESULT AddRoutine(std::uint16_t n, CMapMoveAIRoutine** out = nullptr);
    HRESULT AddCommand(CMapMoveAIRoutine* routine, const SMapMoveAICommand* command);
    std::size_t CountRoutines() const { return routines_.size(); }

    // Runs routine n for unit; the decision is left in moveTargetPlace.
    HRESULT Execute(std::uint16_t n, CSLGUnit* unit);

    const char* GetFileName() const { return fileName_.c_str(); }
    const char* GetContentName() const { return contentName_.c_str(); }

private:
    friend class CMapMoveAILoader;
    HRESULT RunCommand(const SMapMoveAICommand& command, CSLGUnit* unit,
                       const SMapMoveAIContext& context);

    std::map<std::uint16_t, std::unique_ptr<CMapMoveAIRoutine>> routines_;
    std::string fileName_ = "???";
    std::string contentName_ = "???";
    std::vector<MapMoveConditionProc> conditions_;
    std::vector<MapMoveDestinationProc> destinations_;
    std::vector<MapMoveRouteProc> routes_;
    MapMoveApplyProc apply_ = nullptr;
};

// Reads "mmai.bin" into a frame: all records in one step.
class CMapMoveAILoader : public lib::ILsBinaryLoader {
public:
    CMapMoveAILoader(CMapMoveAIFrame& frame, const char* archiveName)
        : frame_(frame), archive_(archiveName) {}

    bool CheckTag(std::uint32_t tag) override { return tag == kMapMoveAITag; }
    std::uint32_t GetRecordSize() override { return 0; }
    void SetDataSize(std::uint32_t size) override { dataSize_ = size; }
    const char* GetArchiveName() override { return archive_; }
    const char* GetArchiveNameForNumber() override { return archive_; }
    HRESULT ReadRecords(os::FileHandle h) override;
    HRESULT WriteToSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT ReadFromSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT Assign(const ILsBinaryLoader&) override { return E_NOTIMPL; }

private:
    CMapMoveAIFrame& frame_;
    const char* archive_;
    std::uint32_t dataSize_ = 0;
};

// The one frame of the program.
CMapMoveAIFrame& MapMoveAIFrame();

// Loads the frame and gives it the procedure tables below.
HRESULT SetupEnemyAI(const char* archiveName, const char* contentName);
// Where the unit moves next, null to stay.
CSLGPlace* SLGEnemyMoveLogic(CSLGUnit* unit);

HRESULT MapMoveAIApplyProc(IMapMoveDestinationInfo* destination, IMapMoveRouteInfo* route,
                           int nextRoutine, CSLGUnit* unit, const SMapMoveAIContext* context);
// 1 when x and y (unsigned) stand in relation arrow (0 >=, 1 >, 2 !=, 3 <,
// 4 <=); another arrow E_FAIL.
HRESULT IsArrowCheck(std::uint32_t x, std::uint32_t y, int arrow, const SMapMoveAIContext* context);

const MapMoveConditionProc* MapMoveAIConditionTable();
const MapMoveDestinationProc* MapMoveAIDestinationTable();
const MapMoveRouteProc* MapMoveAIRouteTable();

// The message with the context's place in the file appended, reported as an
// error box. The message is formatted here; the result is only ever text.
void MapMoveAIErrorReport(const CSourceLocation& where, const SMapMoveAIContext* context,
                          const char* format, ...) TV_PRINTF(3, 4);

}  // namespace talvenia::game::slg
