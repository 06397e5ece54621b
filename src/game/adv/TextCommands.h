#pragma once
// The text command (1, 60): one message of an optional name line and body
// lines with ruby, its voice, its history line, its reveal and its page
// wait. The break commands (79 to 82) pass at once, since automatic line
// breaking is always in force.
//
// The compiled command, from its unit on:
//   {1, P, L | R << 16}   P parameter units follow: the name unit, L lines, R ruby
//   {0, name flag, string offset}  -> u32 text number, u32 voice id (plain)
//   L x {5, length, string offset} -> the line (scrambled), at most 1024 bytes
//   R x {0, 0, string offset}      -> u16 line, column, base count, kind (plain,
//                                     line and column from 1), then the ruby's
//                                     u16 length (1..1024) and bytes, scrambled
// Every count, length and position is bound-checked: HR_DAMAGED_DATA.
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {
class CParamAccess3;
}  // namespace talvenia::engine

namespace talvenia::AdvPart {

class CLumoWork_Text;

constexpr std::uint32_t kMaxTextLineBytes = 1024;

// Kinds 0, 1 and 2 stay; every other kind is 3.
constexpr std::uint16_t MapRubyKind(std::uint16_t kind) {
    return kind <= 2 ? kind : 3;
}

// Reads the command at the parameter access's cursor into work.
HRESULT ReadTextCommand(engine::CParamAccess3& params, CLumoWork_Text* work);
// The voice's speaker group, else the speaker named by the name line, else -1.
std::int32_t DeriveSpeaker(const CLumoWork_Text& work);

HRESULT CmdText(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT TextVoiceWait(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                      std::uint8_t* proceed);
HRESULT TextRevealWait(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                       std::uint8_t* proceed);
HRESULT TextPageWaitSetup(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                          std::uint8_t* proceed);
HRESULT TextPageWait(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdLineBreak(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdWaitBreak(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdWaitBreak2(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                      std::uint8_t* proceed);
HRESULT CmdWaitPage(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);

}  // namespace talvenia::AdvPart
