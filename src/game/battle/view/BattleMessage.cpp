/*
 * Shows the spoken lines of a battle one after another, with frame strip, face, text and voice. A
 * TCtrlChild function reaches the task's CTWork_BattleMessage through Steer and calls Show, whose
 * callback fills words; StartSequence then sets the state machine going. From there the move
 * function calls Step with the frame's milliseconds: ShowNext sets up a line, WaitMessage holds
 * it, and after the last one a pause and a fade end in Reset. Draw works from what these steps
 * leave in visible, opacity, face and textField.
 */
#include "game/battle/view/BattleMessage.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/backlog/BacklogServices.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/picture/Load4ag.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundControl.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskUtility.h"
#include "game/battle/view/ViewTask.h"
#include "game/data/SkillInfo.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "lib/random/Random15.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

using engine::CTaskInfo;
using engine::g_SystemInf;
using engine::TaskResult;
using lib::ReportErrorHr;
using lib::ReportFailedCall;

namespace {

constexpr const char* kArchive = "gd.arc";
constexpr const char* kFaceMember = "BattleFace.4ag";
constexpr std::int32_t kPauseMs = 100;
constexpr std::int32_t kFadeMs = 250;
constexpr std::int32_t kMsPerChar = 40;
constexpr std::int32_t kLineBaseMs = 1000;
// Voice numbers carry their speaker in the digits above the lowest five: voice 1200345 belongs to
// speaker 12.
constexpr std::uint32_t kSpeakerDivisor = 100000;
constexpr std::uint32_t kFaceSize = 128;
constexpr std::size_t kTextBytes = 1024;

TaskResult MessageMove(CTaskInfo* node) {
    return engine::RunTaskWork<CTWork_BattleMessage>(node, SRCLOC, [](CTWork_BattleMessage& w) {
        return w.Step(static_cast<std::int32_t>(lib::TheFrameTimer().GetFrameDelta()));
    });
}

template <class Step>
HRESULT Steer(CTaskInfo* node, const CSourceLocation& where, Step&& step) {
    return SteerWork<CTWork_BattleMessage>(node, where, std::forward<Step>(step));
}

}  // namespace

// Asked at two points of a line: in ShowNext it keeps the voice from starting, in WaitMessage it
// ends the line at once and stops the voice.
bool IsMessageSkipInput() {
    return lib::GlobalInput().KeyTriggered(0x183) != 0 ||
           lib::GlobalInput().KeyPressed(0x1000) != 0;
}

// Sections 4 and 5 answer the fighter's own side, 3 the other side without bit 0x4, and 1 or 2 the
// other side with it. Only the last two have a sub-section, where bit 0x10 goes before the count:
// flags 0x14 with kind 1 give {1, 4} whatever the count, while flags 0x4 with count 2 give {1, 2}
// or {1, 3}.
SWordSection ChooseReactionSection(bool sameSide, std::uint32_t f, std::int32_t count,
                                   std::int32_t kind) {
    if (sameSide)
        return {(f & 0x4) != 0 ? 4 : 5, 0};
    if ((f & 0x4) == 0)
        return {3, 0};
    const std::int32_t section = kind == 1 ? 1 : 2;
    if ((f & 0x10) != 0)
        return {section, 4};
    if (count < 1)
        return {section, 1};
    // The shared generator is advanced on this path only, so drawing the number earlier would
    // change the sequence for its other users.
    return {section, static_cast<std::int32_t>(lib::TheRandom().Next() % 2) + 2};
}

// Joins the lines with newlines and returns the characters without them, which ShowNext turns into
// display time. Stored lengths 5 and 3 for "ABCD" and "EF" give seven bytes and the result 6. size
// must be at least 1, as room for the terminator is taken off it.
std::int32_t JoinWordLines(const lib::SBattleWord& word, char* out, std::size_t size) {
    std::size_t n = 0;
    const std::int32_t lines = std::min<std::int32_t>(word.lineCount, lib::kBattleWordLines);
    for (std::int32_t i = 0; i < lines; ++i) {
        // The newline goes in only if a byte remains for the terminator, so n never passes size -
        // 1 and the subtraction below cannot wrap.
        if (i > 0 && n + 1 < size)
            out[n++] = '\n';
        // The stored length counts the terminator; an empty line has none.
        const std::int32_t stored = word.lengths[i];
        std::size_t len = stored > 0 ? static_cast<std::size_t>(stored - 1) : 0;
        // The stored length is an upper limit only; the text's own terminator ends the copy
        // sooner.
        len = std::min(len, std::strlen(word.lines[i]));
        len = std::min(len, size - 1 - n);
        std::memcpy(out + n, word.lines[i], len);
        n += len;
    }
    out[n] = '\0';
    std::int32_t chars = 0;
    // Steps by whole characters, so a double-byte one counts once and gets the same reading time
    // as a single-byte one.
    for (const char* p = out; *p != '\0'; p = text::NextChar(p))
        if (*p != '\n')
            ++chars;
    return chars;
}

CTWork_BattleMessage::CTWork_BattleMessage() = default;

CTWork_BattleMessage::~CTWork_BattleMessage() {
    Release();
}

// Ends the sequence but leaves face and its texture alone, so the next line with the same face
// needs no reading. A running voice is not stopped here; Release does that.
void CTWork_BattleMessage::Reset() {
    visible = false;
    busy = false;
    state = State::Idle;
    words.Reset();
}

void CTWork_BattleMessage::Release() {
    Reset();
    node = nullptr;
    // The frame sheet belongs to the caller of Init, so only the pointer is dropped.
    frameTexture = nullptr;
    // The video texture has the system texture attached, so it goes first.
    faceTexture.Reset();
    if (faceSystem != nullptr) {
        faceSystem->Term();
        delete faceSystem;
        faceSystem = nullptr;
    }
    face = 0;
    // The glyph cache was given the field's address in Init, so the field is taken out before it
    // is released.
    if (fieldReady_) {
        (void)glyphs.RemoveField(&textField);
        textField.Release();
        fieldReady_ = false;
    }
    (void)engine::VoiceControl(0, 0, 0, false, 0);
}

HRESULT CTWork_BattleMessage::Init(CTaskInfo* n, std::int32_t movePriority,
                                   std::int32_t drawPriority, engine::CVTexture* frame) {
    if (n == nullptr || frame == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    node = n;
    node->SetMovePriority(movePriority);
    node->SetDrawPriority(drawPriority);
    node->SetMoveFunc(&MessageMove, nullptr);
    node->SetDrawFunc(&DrawInScene<CTWork_BattleMessage>, nullptr);
    frameTexture = frame;
    visible = false;
    state = State::Idle;
    const std::uint32_t page = 256;
    HRESULT hr = glyphs.CreateTextures(&g_Graphics, 1, &page);
    if (Succeeded(hr))
        hr = textField.Initialize(&g_Graphics, nullptr, nullptr, 0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Set as soon as the field is initialised, so that Release also cleans up when one of the
    // following steps fails.
    fieldReady_ = true;
    hr = glyphs.AddField(&textField);
    if (Succeeded(hr))
        hr = textField.SetPosition(150, 20);
    if (Succeeded(hr))
        hr = textField.SetAreaSize(800, 128);
    if (Succeeded(hr))
        hr = textField.SetLineSpace(3);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Owned through a raw pointer from here on. It is stored before it is set up, so Release frees
    // it even if the setup fails.
    faceSystem = new engine::CSTexture();
    hr = faceSystem->CreateSystemTexture(&g_Graphics, kFaceSize, 0);
    // The video texture takes its size and format from the system texture, which is then attached
    // as the source for the updates in SetFace.
    if (Succeeded(hr))
        hr =
            g_Graphics.CreateTexture(faceTexture.Receive(g_Graphics), faceSystem->GetSize(), 1,
                                     static_cast<std::int32_t>(faceSystem->GetFormat()), false, "");
    if (Succeeded(hr))
        hr = faceTexture->AttachSystemTexture(faceSystem);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Replaces any running sequence. load must put its lines into words, because their count decides
// whether a sequence starts; with none the task stays idle and IsBusy answers false.
HRESULT CTWork_BattleMessage::Show(const char* key,
                                   const std::function<HRESULT(const char* member)>& load) {
    Reset();
    char member[260];
    const int n = std::snprintf(member, sizeof member, "bw%s.cd", key);
    // snprintf returns the length it needed, so a cut name is refused instead of opening another
    // member. The fixed parts take 5 bytes, which leaves 254 for the key.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof member)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    words.Reset();
    if (const HRESULT hr = load(member); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        words.Reset();
        return S_OK;  // nothing to say: the battle goes on
    }
    if (words.GetCount() > 0)
        StartSequence();
    return S_OK;
}

// busy is set here and not in the first Step, so a caller that asks right after Show already sees
// it.
void CTWork_BattleMessage::StartSequence() {
    visible = false;
    busy = true;
    opacity = 0;
    messageIndex = 0;
    state = State::ShowNext;
}

HRESULT CTWork_BattleMessage::ShowNext() {
    const bool skipping = IsMessageSkipInput();
    // Answers S_OK after the report, so a bad index ends the message and not the task.
    if (messageIndex >= words.GetCount()) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        Reset();
        return S_OK;
    }
    const lib::SBattleWord& word = words.GetWord(messageIndex);
    const std::uint32_t speaker = static_cast<std::uint32_t>(word.voice) / kSpeakerDivisor;
    std::uint32_t colour = 0xFFFFFF;
    if (g_SystemInf.GetCharaTextColour()) {
        const std::uint32_t c = g_SystemInf.GetCharaColour(speaker, false);
        // All bits set means that the speaker has no colour of its own, and the text stays white.
        if (c != 0xFFFFFFFF)
            colour = c & 0xFFFFFF;
    }
    displayTime = 0;
    visible = false;
    opacity = 0;
    // A word without lines shows nothing and plays no voice; its displayTime of 0 lets WaitMessage
    // pass on as soon as no voice is playing.
    if (word.lineCount > 0) {
        char text[kTextBytes];
        const std::int32_t chars = JoinWordLines(word, text, sizeof text);
        engine::STextBlock b;
        b.text = text;
        b.faceId = 2;
        b.height = 20;
        b.weight = 700;
        b.style.colour = colour;
        b.style.level = g_SystemInf.GetTextAntialias();
        b.layoutFlags = 56;
        if (const HRESULT hr = textField.SetText(&b); Failed(hr)) {
            lib::ReportHResultError(SRCLOC, hr);
            Reset();
            return S_OK;
        }
        if (const HRESULT hr = SetFace(word.face); Failed(hr))
            lib::ReportHResultError(SRCLOC, hr);  // the line shows without its face
        if (word.voice > 0 && !skipping && g_SystemInf.GetBattleLineVoice()) {
            ++voicesPlayed;
            // A voice that cannot play leaves the line silent.
            (void)engine::PlayScriptVoice(static_cast<std::uint32_t>(word.voice));
        }
        // Ten characters stay for 40 * 10 + 1000 = 1400 ms. With the lines switched off the time
        // stays 0, and only a playing voice holds the sequence.
        if (g_SystemInf.GetBattleShowLines())
            displayTime = kMsPerChar * chars + kLineBaseMs;
        visible = true;
        opacity = 255;
    }
    elapsed = 0;
    state = State::WaitMessage;
    return S_OK;
}

void CTWork_BattleMessage::WaitMessage(std::int32_t ms) {
    const bool skipping = IsMessageSkipInput();
    const bool voicePlaying = engine::IsVoicePlaying(0);
    // Both the reading time and the voice must be over. With displayTime 1400 and elapsed 1390, a
    // step of 16 ms reaches 1406 and moves on if the voice has ended; if not, the line stays until
    // it has.
    if (!skipping && (elapsed + ms < displayTime || voicePlaying)) {
        elapsed += ms;
        return;
    }
    elapsed = displayTime;
    if (skipping)
        (void)engine::VoiceControl(0, 0, 0, false, 0);
    ++messageIndex;
    if (messageIndex >= words.GetCount()) {
        // Cleared before the pause and the fade, so the battle can go on while the last line is
        // still on the screen. A Show during that time cuts the fade short through Reset.
        busy = false;
        state = State::EndPause;
    } else {
        state = State::ShowNext;
    }
}

HRESULT CTWork_BattleMessage::Step(std::int32_t ms) {
    switch (state) {
        case State::Idle:
            return S_OK;
        case State::ShowNext:
            return ShowNext();
        case State::WaitMessage:
            WaitMessage(ms);
            return S_OK;
        // Takes one step only to clear elapsed, which still holds the last line's display time and
        // would otherwise end the pause at once.
        case State::EndPause:
            elapsed = 0;
            state = State::Pause;
            return S_OK;
        case State::Pause:
            elapsed += ms;
            if (elapsed >= kPauseMs) {
                elapsed = 0;
                state = State::FadeOut;
            }
            return S_OK;
        case State::FadeOut:
            // The clamp keeps opacity from going below 0 on a long frame. Halfway, at 125 ms, 125
            // * 255 / 250 is 127 and the opacity 128; at 250 ms it is 0 and Reset hides the
            // message.
            elapsed = std::min(elapsed + ms, kFadeMs);
            opacity = 255 - elapsed * 255 / kFadeMs;
            if (elapsed >= kFadeMs)
                Reset();
            return S_OK;
    }
    return S_OK;
}

HRESULT CTWork_BattleMessage::SetFace(std::int32_t n) {
    // A number below 1 means no face: it is stored, and Draw skips the picture. The face already
    // loaded is not read from the archive again.
    if (n < 1 || n == face) {
        face = n;
        return S_OK;
    }
    if (faceSystem == nullptr || !faceTexture)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    lib::CArchiveReader file;
    HRESULT hr = lib::OpenArchiveMember(&file, kArchive, kFaceMember, nullptr);
    // Faces count from 1 and the pictures in the member from 0, so face 1 is picture 0.
    if (Succeeded(hr))
        hr = engine::Load4agImage(faceSystem, nullptr, file.GetHandle(),
                                  static_cast<std::uint32_t>(n - 1), false, 0, 0, 0, kFaceMember,
                                  nullptr, 0);
    if (Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        (void)faceSystem->FillColorRGB(0, 255);
        (void)faceTexture->UpdateFromSystemTexture(true);
        return S_OK;
    }
    face = n;
    hr = faceTexture->UpdateFromSystemTexture(true);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CTWork_BattleMessage::Draw() {
    // Under a status screen the sheet is given up: nothing to draw.
    if (!visible || !g_SystemInf.GetBattleShowLines() || frameTexture == nullptr ||
        frameTexture->IsTemporarilyReleased())
        return S_OK;
    // One alpha serves strip, face and text, so they fade together. Step keeps opacity within 0 to
    // 255, which makes the cast lossless.
    const auto alpha = static_cast<std::uint16_t>(opacity);
    const gpu::Rect strip{1, 180, 801, 246};
    HRESULT hr = engine::draw2d::DrawSprite(&g_Graphics, nullptr, 0, 8, frameTexture, &strip, 0, 0,
                                            1, 1, 0, 0xFFFFFFFF, alpha, 0);
    // Drawn after the strip so that it lies on top of it. While its texture is given up, the line
    // appears without a face.
    if (Succeeded(hr) && face > 0 && faceTexture && !faceTexture->IsTemporarilyReleased()) {
        const gpu::Rect facePart{0, 0, 120, 75};
        hr = engine::draw2d::DrawSprite(&g_Graphics, nullptr, 11, 16, faceTexture.Get(), &facePart,
                                        0, 0, 1, 1, 0, 0xFFFFFFFF, alpha, 0);
    }
    if (Succeeded(hr))
        hr = textField.Refresh(false);
    if (Succeeded(hr))
        hr = textField.Draw(alpha);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// The task keeps the frame pointer and draws from it, so the texture has to outlive the task.
HRESULT TMakeBattleMessage(CTaskInfo** slot, CTaskInfo* parent, std::int32_t movePriority,
                           std::int32_t drawPriority, engine::CVTexture* frame) {
    return MakeWorkTask<CTWork_BattleMessage>(
        slot, parent, "", [&](CTWork_BattleMessage& w, CTaskInfo* node) {
            return w.Init(node, movePriority, drawPriority, frame);
        });
}

namespace {

// The callback fills the same words object that Show examines afterwards. A null key is refused
// before Show, so the message being shown is left running.
HRESULT ShowSection(CTaskInfo* node, const CSourceLocation& where, const char* key,
                    SWordSection section) {
    return Steer(node, where, [&](CTWork_BattleMessage& w) {
        if (key == nullptr)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        return w.Show(key, [&](const char* member) {
            return w.words.PickWords(member, section.section, section.sub);
        });
    });
}

}  // namespace

HRESULT TCtrlChild_BattleMessage_ShowGeneral(CTaskInfo* node, const char* key) {
    return ShowSection(node, SRCLOC, key, {0, 0});
}

HRESULT TCtrlChild_BattleMessage_ShowFixedSection(CTaskInfo* node, const char* key) {
    return ShowSection(node, SRCLOC, key, {6, 0});
}

HRESULT TCtrlChild_BattleMessage_ShowReaction(CTaskInfo* node, const char* key, bool sameSide,
                                              std::int32_t resultKind, std::uint32_t resultFlags,
                                              std::int32_t count) {
    // Only kind 1 is told apart later on; the range check stops other values before a random
    // number is drawn for them.
    if (resultKind < 0 || resultKind >= 5) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    return ShowSection(node, SRCLOC, key,
                       ChooseReactionSection(sameSide, resultFlags, count, resultKind));
}

HRESULT TCtrlChild_BattleMessage_ShowSkillLines(CTaskInfo* node, const char* key,
                                                const CSkillInfo* skill, std::int32_t* followUp) {
    return Steer(node, SRCLOC, [&](CTWork_BattleMessage& w) {
        if (key == nullptr || skill == nullptr)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        return w.Show(key, [&](const char* member) {
            // Skill lines start at section 6: local id 3 reads section 9.
            const HRESULT hr = w.words.PickWords(member, skill->GetLocalId() + 6, 0);
            // Written even when the pick failed, but not when key or skill is null, so the caller
            // should set a starting value. The position is meant to be handed to ShowSkillFollowUp
            // as number.
            if (followUp != nullptr)
                *followUp = static_cast<std::int32_t>(w.words.GetNextPosition());
            return hr;
        });
    });
}

HRESULT TCtrlChild_BattleMessage_ShowSkillFollowUp(CTaskInfo* node, const char* key,
                                                   const CSkillInfo* skill, std::int32_t number) {
    return Steer(node, SRCLOC, [&](CTWork_BattleMessage& w) {
        if (key == nullptr || skill == nullptr)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        return w.Show(key, [&](const char* member) {
            std::int32_t n = number;
            // Without a stored position the skill's lines are picked once more, just to learn the
            // position that follows them.
            if (n < 1) {
                if (const HRESULT hr = w.words.PickWords(member, skill->GetLocalId() + 6, 0);
                    Failed(hr))
                    return hr;
                n = static_cast<std::int32_t>(w.words.GetNextPosition());
                if (n < 1)
                    return S_OK;
            }
            return w.words.ReadWordsAt(member, static_cast<std::uint32_t>(n));
        });
    });
}

bool TCtrlChild_BattleMessage_IsBusy(CTaskInfo* node) {
    // Stays false if the work is not reached, so a caller waiting for the message is not held up.
    bool busy = false;
    (void)Steer(node, SRCLOC, [&](CTWork_BattleMessage& w) {
        busy = w.busy;
        return S_OK;
    });
    return busy;
}

// Gives up the video memory of the face and the glyph pages. The frame sheet is not touched, as it
// belongs to the caller; Draw checks its state itself.
HRESULT TCtrlChild_BattleMessage_Surrender(CTaskInfo* node) {
    return Steer(node, SRCLOC, [](CTWork_BattleMessage& w) {
        HRESULT hr = w.faceTexture ? w.faceTexture->RequestTemporaryRelease() : S_OK;
        if (Succeeded(hr))
            hr = w.glyphs.ReleasePagesVideoMemory();
        return hr;
    });
}

// Counterpart of Surrender, in the same order; a failure with the face leaves the glyph pages
// unrestored and is returned.
HRESULT TCtrlChild_BattleMessage_Restore(CTaskInfo* node) {
    return Steer(node, SRCLOC, [](CTWork_BattleMessage& w) {
        HRESULT hr = w.faceTexture ? w.faceTexture->Restore() : S_OK;
        if (Succeeded(hr))
            hr = w.glyphs.RestorePages();
        return hr;
    });
}

}  // namespace talvenia::game::battle
