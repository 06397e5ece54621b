#pragma once
// The battle's spoken lines: a strip across the top of the screen showing
// one word group's records after each other, with the speaker's face, text
// colour and voice. A task child of the animation control, steered only by
// the functions below.
#include <cstdint>
#include <functional>

#include "engine/graphics/VideoTextureHandle.h"
#include "engine/task/TaskWork.h"
#include "engine/text/TextField.h"
#include "engine/text/TextFieldCharTexture.h"
#include "lib/base/HResult.h"
#include "lib/script/BattleWordReader.h"

namespace talvenia::engine {
class CTaskInfo;
class CVTexture;
class CSTexture;
}  // namespace talvenia::engine

namespace talvenia::game {
class CSkillInfo;
}

namespace talvenia::game::battle {

// Skip input: mask 0x183 newly pressed, or 0x1000 held.
bool IsMessageSkipInput();

// The word section (and sub-section) of a reaction.
struct SWordSection {
    std::int32_t section;
    std::int32_t sub;
};
SWordSection ChooseReactionSection(bool sameSide, std::uint32_t resultFlags, std::int32_t count,
                                   std::int32_t resultKind);

// The joined lines of a record (line feeds between, each line's stored
// length less its terminator, an empty line nothing) into out; its
// character count, a double-byte character counted once.
std::int32_t JoinWordLines(const lib::SBattleWord& word, char* out, std::size_t size);

class CTWork_BattleMessage : public engine::ITaskWork {
public:
    enum class State : std::uint8_t { Idle, ShowNext, WaitMessage, EndPause, Pause, FadeOut };

    CTWork_BattleMessage();
    ~CTWork_BattleMessage() override;
    const char* GetClassName() const override { return "CTWork_BattleMessage"; }

    HRESULT Init(engine::CTaskInfo* node, std::int32_t movePriority, std::int32_t drawPriority,
                 engine::CVTexture* frame);
    void Release();
    void Reset();
    // Loads the key's member as load says and starts its records.
    HRESULT Show(const char* key, const std::function<HRESULT(const char* member)>& load);
    HRESULT Step(std::int32_t ms);
    HRESULT Draw();
    HRESULT SetFace(std::int32_t n);

    engine::CTaskInfo* node = nullptr;
    engine::CTextFieldCharTextureBuffer glyphs;
    engine::CTextField textField;
    engine::CVTexture* frameTexture = nullptr;
    lib::CBattleWordReader words;
    std::uint32_t messageIndex = 0;
    std::int32_t displayTime = 0;
    std::int32_t elapsed = 0;
    bool visible = false;
    bool busy = false;
    State state = State::Idle;
    engine::CSTexture* faceSystem = nullptr;
    engine::CVideoTextureHandle faceTexture;
    std::int32_t face = 0;
    std::int32_t opacity = 0;
    // Voices the window asked for.
    std::uint32_t voicesPlayed = 0;

private:
    void StartSequence();
    HRESULT ShowNext();
    void WaitMessage(std::int32_t ms);
    bool fieldReady_ = false;
};

HRESULT TMakeBattleMessage(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                           std::int32_t movePriority, std::int32_t drawPriority,
                           engine::CVTexture* frame);
HRESULT TCtrlChild_BattleMessage_ShowGeneral(engine::CTaskInfo* node, const char* key);
HRESULT TCtrlChild_BattleMessage_ShowFixedSection(engine::CTaskInfo* node, const char* key);
HRESULT TCtrlChild_BattleMessage_ShowReaction(engine::CTaskInfo* node, const char* key,
                                              bool sameSide, std::int32_t resultKind,
                                              std::uint32_t resultFlags, std::int32_t count);
HRESULT TCtrlChild_BattleMessage_ShowSkillLines(engine::CTaskInfo* node, const char* key,
                                                const CSkillInfo* skill, std::int32_t* followUp);
HRESULT TCtrlChild_BattleMessage_ShowSkillFollowUp(engine::CTaskInfo* node, const char* key,
                                                   const CSkillInfo* skill, std::int32_t number);
bool TCtrlChild_BattleMessage_IsBusy(engine::CTaskInfo* node);
HRESULT TCtrlChild_BattleMessage_Surrender(engine::CTaskInfo* node);
HRESULT TCtrlChild_BattleMessage_Restore(engine::CTaskInfo* node);

}  // namespace talvenia::game::battle
