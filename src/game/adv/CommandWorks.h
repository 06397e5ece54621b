#pragma once
// The state a story command that spans frames leaves on the scenario task.
// The scenario task owns it: a new work deletes the previous one, and
// stepping past the command deletes the current one. No work is saved.
#include <cstdint>

#include "engine/dialog/Dest.h"
#include "engine/scenario/ScenarioTask.h"
#include "engine/text/TextFieldCharTexture.h"
#include "engine/text/TextInfoBuffers.h"
#include "lib/script/RbtsStream.h"

namespace talvenia::AdvPart {

using engine::CTaskInfo;
using engine::IScriptCommandWork;

// Bits of CLumoWork_Text::flags.
constexpr std::uint32_t kTextHasName = 0x1;
constexpr std::uint32_t kTextSpeakerFromName = 0x10;
constexpr std::uint32_t kTextSpeakerFromVoice = 0x20;

class CLumoWork_Text : public IScriptCommandWork {
public:
    const char* GetClassName() const override { return "CLumoWork_Text"; }
    void Reset();

    std::uint32_t paramCount = 0;
    std::uint32_t flags = 0;
    std::uint32_t voiceId = 0;
    std::uint32_t textNumber = 0;
    lib::CRbtsStream text;
    engine::CTextRubyInfoBuffer ruby;
};

class CLumoWork_TextWndAnimWait : public IScriptCommandWork {
public:
    const char* GetClassName() const override { return "CLumoWork_TextWndAnimWait"; }
    std::uint32_t window = 0;
    std::uint8_t skippable = 0;
};

class CLumoWork_TextBreak : public IScriptCommandWork {
public:
    const char* GetClassName() const override { return "CLumoWork_TextBreak"; }
    std::uint32_t window = 0;  // 0: all
    std::uint32_t textNumber = 0;
};

constexpr std::uint32_t kMaxChoices = engine::kDestMaxEntries;

class CLumoWork_Dest : public IScriptCommandWork {
public:
    CLumoWork_Dest() = default;
    // The glyph cache goes with the work.
    ~CLumoWork_Dest() override = default;
    const char* GetClassName() const override { return "CLumoWork_Dest"; }

    std::uint32_t paramCount = 0;
    engine::SDestChoice choices[kMaxChoices] = {};
    std::uint32_t count = 0;
    std::int32_t result = 0;
    engine::CTextFieldCharTextureBuffer glyphs;
};

class CLumoWork_Button : public IScriptCommandWork {
public:
    const char* GetClassName() const override { return "CLumoWork_Button"; }
    std::uint8_t keepModes = 0;
};

class CLumoWork_Dialog : public IScriptCommandWork {
public:
    // A dialog still open is ended with its work.
    ~CLumoWork_Dialog() override;
    const char* GetClassName() const override { return "CLumoWork_Dialog"; }
    std::int32_t answer = 0;
    char mouseMode = 0;     // the dialog's input mode, kept by the dialog
    bool question = false;  // rv takes the answer
    CTaskInfo* dialog = nullptr;
};

class CLumoWork_Movie : public IScriptCommandWork {
public:
    // A movie still playing is ended with its work.
    ~CLumoWork_Movie() override;
    const char* GetClassName() const override { return "CLumoWork_Movie"; }
    CTaskInfo* movie = nullptr;
};

// Bits of SBustupEntry::flags.
constexpr std::uint32_t kBustupShow = 0x1;
constexpr std::uint32_t kBustupKeepLook = 0x4;

// One picture of the character-picture command; image is 0-based once checked.
struct SBustupEntry {
    std::uint32_t flags;
    std::uint32_t buffer;
    std::uint32_t image;
    std::uint32_t priority;
    std::int32_t x;
    std::int32_t y;
    std::uint8_t created;  // the object did not exist
    std::uint8_t keep;     // it existed and keeps its look
    std::uint8_t fade;     // the change goes through the cross-fade
};

class CLumoWork_Bustup : public IScriptCommandWork {
public:
    const char* GetClassName() const override { return "CLumoWork_Bustup"; }
    static constexpr std::uint32_t kMaxEntries = 10;
    static constexpr std::uint32_t kMaxFadeMs = 30000;
    std::uint32_t paramCount = 0;
    SBustupEntry entries[kMaxEntries] = {};
    std::uint32_t entryCount = 0;
    std::uint32_t fadeMs = 0;
};

class CLumoWork_Fade : public IScriptCommandWork {
public:
    const char* GetClassName() const override { return "CLumoWork_Fade"; }
    std::uint32_t colour = 0;  // 0xRRGGBB
};

class CLumoWork_Object3DSubAnimWait : public IScriptCommandWork {
public:
    const char* GetClassName() const override { return "CLumoWork_Object3DSubAnimWait"; }
    std::uint8_t skippable = 0;
};

// Radians of an angle in degrees.
constexpr float DegreesToRadians(float degrees) {
    return degrees * 0.017453292f;
}

}  // namespace talvenia::AdvPart
