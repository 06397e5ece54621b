#pragma once
// The script's integer arithmetic: the eight operators on a destination
// (a variable, or an argument that denotes one), the same with the operand
// picked by "rv", bit arrays over consecutive variables, and a random number.
// Results wrap around in 32 bits; a division by 0 or of -0x80000000 by -1
// is refused and leaves the destination as it was.
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"

namespace talvenia::engine {

enum class MathOp { Set, Add, Subtract, Multiply, Divide, And, Or, Xor };
enum class BitOp { Set, Clear, TestAll, TestAny };

// d op v into *d; false (reported, *d unchanged) for a division that has no
// result.
bool ApplyMathOp(MathOp op, std::int32_t* d, std::int32_t v);

// Commands 33 to 40.
template <MathOp Op>
HRESULT MathAssignCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
// Commands 41 to 48.
template <MathOp Op>
HRESULT MathSelectCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
// Commands 49 to 52.
template <BitOp Op>
HRESULT BitArrayCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
// Command 53.
HRESULT CmdRandom(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);

constexpr std::uint32_t kMaxBitNumbers = 32;
constexpr std::int32_t kMaxBitArrayWords = 1000;

}  // namespace talvenia::engine
