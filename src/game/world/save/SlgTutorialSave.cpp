// The tutorials and the mission information: 'TURL' (u32 count), a 'TUDA'
// per tutorial, 'MINF' (u32 1 when set) and then 'MIND'. A 'TUDA' or 'MIND'
// body is three {u32 length, text without NUL}, at most 528 bytes.
#include <cstring>
#include <string>

#include "game/world/model/SlgTutorial.h"
#include "game/world/save/SlgSave.h"
#include "game/world/save/SlgSaveFrame.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// Three length fields with empty texts. Together with the 10 frame bytes, the shortest entry takes
// 22 bytes in the file.
constexpr std::uint32_t kSmallestEntry = 12;

// The first bytes of text that fit in room, never half a double-byte
// character.
std::string Fitted(const std::string& text, std::size_t room) {
    // Walks from the start because a byte's role in this encoding depends on the one before it: a
    // second byte may look like a lead byte. With room 3, two double-byte characters give 2 bytes,
    // not 3. A lead byte at the very end of the text counts as a single byte.
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next =
            text::IsLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size()
                ? end + 2
                : end + 1;
        if (next > room)
            break;
        end = next;
    }
    return text.substr(0, end);
}

// Each text within its limit and the three within the body's, the name
// giving way first and the label last, so every body written loads again.
HRESULT WriteEntry(lib::IRWFile* file, const char* tag, const STutorialEntry& entry) {
    std::string texts[3];
    // 528 less three 4-byte lengths leaves 516 bytes for the texts themselves.
    const std::size_t room = kTutorialBodyLimit - 3 * 4;
    for (int i = 0; i < 3; ++i)
        texts[i] = Fitted(entry.text[i], kTutorialTextLimit);
    std::size_t total = texts[0].size() + texts[1].size() + texts[2].size();
    // Three single-byte texts of 259 total 777. The last one faces 518 bytes of others and becomes
    // empty, the middle one is cut to 257, and the total is then 516, so the first stays whole.
    for (int i = 2; i >= 0 && total > room; --i) {
        const std::size_t others = total - texts[i].size();
        texts[i] = Fitted(texts[i], room > others ? room - others : 0);
        total = others + texts[i].size();
    }
    std::uint32_t size = 0;
    // Adds up the exact body size, since the chunk stores no padding; the offsets in the loop
    // below advance by the same amounts.
    for (const std::string& t : texts)
        size += 4 + static_cast<std::uint32_t>(t.size());
    CSaveBody body(size);
    std::uint32_t at = 0;
    for (const std::string& t : texts) {
        body.PutU32(at, static_cast<std::uint32_t>(t.size()));
        body.PutBytes(at + 4, t.data(), static_cast<std::uint32_t>(t.size()));
        at += 4 + static_cast<std::uint32_t>(t.size());
    }
    if (const HRESULT hr = SLGWriteSaveData_Common(file, tag, body); Failed(hr))
        return lib::ReportHr(
            hr, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - チュートリアルデータの書き込みに失敗しました。[%s@%s]"),
            "CSLGTutorialSave::WriteData_v0001", entry.text[0].c_str(), entry.text[1].c_str());
    return S_OK;
}

// Each length must stay within the text limit and the body.
HRESULT ReadEntry(lib::IRFile* file, const char* tag, STutorialEntry* entry) {
    CSaveBody body(kTutorialBodyLimit);
    std::uint32_t size = 0;
    // Expected 0 accepts whatever size is stored, up to the limit, because entries vary in length.
    HRESULT hr = SLGReadSaveData_Common(file, tag, body.Data(), 0, kTutorialBodyLimit, &size);
    std::uint32_t at = 0;
    for (int i = 0; Succeeded(hr) && i < 3; ++i) {
        // When fewer than 4 bytes remain, 528 stands in as the length. It exceeds the text limit,
        // so the test below fails before its second half could subtract below zero. For a 6-byte
        // body with an empty first text, at is 4, 2 bytes remain and the entry is refused.
        const std::uint32_t length = size - at >= 4 ? body.U32(at) : kTutorialBodyLimit;
        if (length > kTutorialTextLimit || length > size - at - 4) {
            hr = E_FAIL;
            break;
        }
        entry->text[i].assign(reinterpret_cast<const char*>(body.Data() + at + 4), length);
        // A text ends at its first NUL, as the model keeps it.
        entry->text[i].resize(strnlen(entry->text[i].c_str(), length));
        // The length test keeps at from passing size, so size - at cannot wrap. Three empty texts
        // move it through 4, 8 and 12.
        at += 4 + length;
    }
    if (Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s -チュートリアルデータの読み込みに失敗しました。"),
                             "CSLGTutorialSave::ReadData_v0001");
    return S_OK;
}

}  // namespace

// Writes the count first and the entries after it, then always a MINF chunk, followed by MIND only
// when mission information is set. Read depends on those two values to know how many chunks
// follow.
HRESULT CSLGTutorialSave::Write(lib::IRWFile* file, const CSLGTutorial& tutorial) {
    CSaveBody count(4);
    count.PutU32(0, static_cast<std::uint32_t>(tutorial.CountTutorials()));
    HRESULT hr = SLGWriteSaveData_Common(file, "TURL", count);
    // Tutorials are numbered from 1, so the loop includes the count itself. It does not start if
    // the count chunk failed.
    for (int n = 1; Succeeded(hr) && n <= tutorial.CountTutorials(); ++n)
        hr = WriteEntry(file, "TUDA", *tutorial.GetTutorial(n));
    if (Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - WriteData_Tutorial() に失敗しました。"),
                             "CSLGTutorialSave::Write");
    CSaveBody set(4);
    set.PutU32(0, tutorial.IsMissionInfoSet() ? 1 : 0);
    hr = SLGWriteSaveData_Common(file, "MINF", set);
    if (Succeeded(hr) && tutorial.IsMissionInfoSet())
        hr = WriteEntry(file, "MIND", tutorial.GetMissionInfo());
    if (Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - WriteData_MissionInfo() に失敗しました。"),
                             "CSLGTutorialSave::Write");
    return S_OK;
}

// Clears the tutorials first, then adds them in file order. A failure part way keeps those added
// so far.
HRESULT CSLGTutorialSave::Read(lib::IRFile* file, CSLGTutorial& tutorial) {
    tutorial.Clear();
    CSaveBody count(4);
    HRESULT hr = ReadChunk(file, "TURL", count);
    // Refuses an impossible count before the loop: 1000 entries need at least 22000 bytes still in
    // the file.
    if (Succeeded(hr) && Failed(CheckCountFits(file, count.U32(0), kSmallestEntry + kFrameBytes)))
        hr = E_FAIL;
    if (Failed(hr))
        return lib::ReportHr(
            hr, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - チュートリアルデータのヘッダの読み込みに失敗しました。"),
            "CSLGTutorialSave::Read");
    for (std::uint32_t i = 0; i < count.U32(0); ++i) {
        STutorialEntry entry;
        if (const HRESULT r = ReadEntry(file, "TUDA", &entry); Failed(r))
            return lib::ReportHr(r, SRCLOC, ReportLevel::Error,
                                 text::Cp932("%s - ReadData_Tutorial() の実行に失敗しました。"),
                                 "CSLGTutorialSave::Read");
        if (const HRESULT r = tutorial.AddTutorial(entry.text[0].c_str(), entry.text[1].c_str(),
                                                   entry.text[2].c_str());
            Failed(r))
            return lib::ReportHr(r, SRCLOC, ReportLevel::Error,
                                 text::Cp932("%s - チュートリアルの追加に失敗しました。"),
                                 "CSLGTutorialSave::Read");
    }
    CSaveBody set(4);
    if (const HRESULT r = ReadChunk(file, "MINF", set); Failed(r))
        return lib::ReportHr(r, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - ミッション情報のヘッダの読み込みに失敗しました。"),
                             "CSLGTutorialSave::Read");
    // Any nonzero value counts as set, though Write stores only 0 or 1. With 0 no MIND chunk is
    // read, and the mission information stays as Clear left it.
    if (set.U32(0) > 0) {
        STutorialEntry entry;
        if (const HRESULT r = ReadEntry(file, "MIND", &entry); Failed(r))
            return lib::ReportHr(r, SRCLOC, ReportLevel::Error,
                                 text::Cp932("%s - ミッション情報の追加に失敗しました。"),
                                 "CSLGTutorialSave::Read");
        // MIND has the same three texts as a tutorial, and all three must pass ReadEntry, but only
        // the first two are handed to the model.
        tutorial.SetMissionInfo(entry.text[0].c_str(), entry.text[1].c_str());
    }
    return S_OK;
}

}  // namespace talvenia::game::slg
