/*
 * Reads a battle control file from its archive and turns it into header records, loaded eso tracks
 * and the play's entry list. The script's code section is walked as pairs of id and argument; for
 * most ids the argument is an offset to a counted block in the data section, which is read through
 * a bounds-checked cursor. Once the records are complete, a second pass loads an eso track for
 * each record of id 4 and adds the playable records as sequence entries. The player's answers
 * about unreadable eso files are kept in the shared battle view state under its lock, so they
 * outlast a single read.
 */
#include "game/battle/view/BattleControlFile.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "engine/eso/EsoPlay.h"
#include "game/battle/view/BattleViewState.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/script/CompiledTable.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

constexpr const char* kControlArchive = "Info020.vosk";
constexpr const char* kEsoFileArchive = "Info010.vosk";
constexpr const char* kEsoFileFolder = "Info010\\";

// Copies the four bytes rather than casting the pointer, because script offsets need not be
// aligned. The bytes are taken in the machine's own order, and the caller must have checked that
// four are there.
std::int32_t Word(const std::uint8_t* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return static_cast<std::int32_t>(v);
}

// Reads a command's block; every read is checked against the section.
class CBlock {
public:
    // The offset comes from the file and is not checked here; the first Int refuses one that lies
    // past the end.
    CBlock(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset)
        : data_(data), size_(size), pos_(offset) {}
    // The position is compared with the size first, since the unsigned subtraction would wrap for
    // an offset beyond the section. On failure neither the position nor the output changes.
    bool Int(std::int32_t* v) {
        if (pos_ > size_ || size_ - pos_ < 4)
            return false;
        *v = Word(data_ + pos_);
        pos_ += 4;
        return true;
    }
    // Length 0 is no text: refused when required.
    bool Text(std::string* out, bool required, std::uint32_t limit) {
        std::int32_t length = 0;
        if (!Int(&length))
            return false;
        // A negative length becomes a huge unsigned number and so fails the size test below.
        const auto n = static_cast<std::uint32_t>(length);
        if (n == 0) {
            out->clear();
            return !required;
        }
        // The length must be below the limit, so a text of exactly limit bytes is refused. The
        // subtraction cannot wrap, because the Int that read the length left the position within
        // the section.
        if (n >= limit || n > size_ - pos_)
            return false;
        out->assign(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::uint32_t size_;
    std::uint32_t pos_;
};

// Leaves the remaining bytes of the section as the practical bound on a text's length.
constexpr std::uint32_t kNoLimit = 0xFFFFFFFFu;

// One entry of a command with a block; false ends the command.
bool ReadEntry(std::int32_t id, CBlock& b, SEsoControlRecord* r) {
    // The order of the reads in each case is the layout of the block, so reordering them changes
    // what every later field receives. Each accepted id consumes at least four bytes per entry.
    r->id = id;
    std::int32_t* v = r->values;
    switch (id) {
        case 4:
            if (!b.Text(&r->texts[0], true, kControlTextSize) ||
                !b.Text(&r->texts[1], true, kControlTextSize) || !b.Int(&r->start) ||
                !b.Int(&v[0]) || !b.Int(&v[1]) || !b.Int(&v[2]) || !b.Int(&v[3]) ||
                !b.Text(&r->texts[2], false, kControlTextSize) ||
                !b.Text(&r->texts[3], false, kControlTextSize))
                return false;
            r->span = r->start;
            return true;
        case 5:
            if (!b.Int(&v[0]) || !b.Text(&r->texts[0], true, kNoLimit) || !b.Int(&r->start))
                return false;
            r->span = r->start;
            return true;
        case 6:
            if (!b.Int(&v[0]) || !b.Int(&r->start))
                return false;
            r->span = r->start;
            return true;
        case 7:
            if (!b.Int(&v[0]))
                return false;
            // Only the start is taken from the value here; the span keeps its default.
            r->start = v[0];
            return true;
        case 8:
            if (!b.Int(&r->start))
                return false;
            for (int i = 0; i < 5; ++i)
                if (!b.Int(&v[i]))
                    return false;
            return b.Int(&r->span);
        case 9:
            if (!b.Int(&r->start) || !b.Int(&v[0]) || !b.Int(&v[1]) || !b.Int(&v[2]))
                return false;
            return b.Int(&r->span);
        case 10:
        case 11:
            if (!b.Int(&v[0]))
                return false;
            // Ids 10, 11 and 12 share one number range in blocks of 200, starting at 0, 200 and
            // 400. A 7 is stored as 7, 207 or 407, and EntryOf gets the 7 back with % 200, which
            // holds for file values 0 to 199.
            v[0] += id == 11 ? 200 : 0;
            return true;
        case 12:
            if (!b.Int(&v[0]) || !b.Int(&r->start))
                return false;
            v[0] += 400;
            r->span = r->start;
            return true;
        case 13:
        case 14:
            if (!b.Int(&r->start))
                return false;
            v[0] = r->start;
            return true;
        case 15:
            return b.Text(&r->texts[0], false, kNoLimit) && b.Text(&r->texts[1], false, kNoLimit) &&
                   b.Text(&r->texts[2], false, kNoLimit);
        default:
            return false;
    }
}

void ReadCommand(std::int32_t id, std::int32_t argument, const std::uint8_t* data,
                 std::uint32_t dataSize, SEsoControlHeader* header) {
    // For these two ids the argument is the value itself, not an offset, so negative numbers are
    // accepted. When a command is repeated, the header keeps the last value while every record is
    // kept.
    if (id == 2 || id == 3) {
        SEsoControlRecord r;
        r.id = id;
        r.values[0] = argument;
        (id == 2 ? header->valueA : header->valueB) = argument;
        header->records.push_back(std::move(r));
        return;
    }
    if (argument < 0)
        return;  // these commands need a block
    CBlock b(data, dataSize, static_cast<std::uint32_t>(argument));
    std::int32_t count = 0;
    if (!b.Int(&count) || count < 0)
        return;
    // Entries are gathered here first, so that a failure halfway leaves the header's records
    // untouched. An overlarge count ends the same way, when the block runs out of data.
    std::vector<SEsoControlRecord> read;
    for (std::int32_t i = 0; i < count; ++i) {
        SEsoControlRecord r;
        if (!ReadEntry(id, b, &r))
            return;  // the command adds nothing
        read.push_back(std::move(r));
    }
    for (SEsoControlRecord& r : read)
        header->records.push_back(std::move(r));
}

// The text goes in as an argument to "%s", so a percent sign in a file name is not taken as a
// format.
int Ask(const char* text) {
    return lib::MsgBox(platform::WindowHandle{},
                       dialog::MB_ABORTRETRYIGNORE | dialog::MB_ICONWARNING, nullptr, "%s", text);
}

// The eso files the player answered abort or ignore for: the player is
// asked once per file; later records of it take that answer at once.

int AnsweredEso(const std::string& file) {
    // The answer is returned by value, or 0 for a file without one. The lock is held just for the
    // lookup, never while a message box is open.
    SBattleViewState& state = BattleViewState();
    const std::lock_guard<std::mutex> lock(state.answeredLock);
    const auto at = state.answeredEso.find(file);
    return at != state.answeredEso.end() ? at->second : 0;
}

void RememberEsoAnswer(const std::string& file, int answer) {
    SBattleViewState& state = BattleViewState();
    const std::lock_guard<std::mutex> lock(state.answeredLock);
    state.answeredEso[file] = answer;
}

// Reads the record's eso file into track; false when abort was chosen.
bool LoadEsoForRecord(const SEsoControlRecord& r, engine::EsoTrack* track) {
    // Working copies, because an ignore answer swaps in the substitute file while the record keeps
    // the names it was read with.
    std::string file = r.texts[0];
    std::string composition = r.texts[1];
    if (const int answered = AnsweredEso(file); answered == dialog::IDABORT) {
        Report(SRCLOC, ReportLevel::Warning, "\"%s\" : abort", file.c_str());
        return false;
    } else if (answered == dialog::IDIGNORE) {
        Report(SRCLOC, ReportLevel::Warning, "\"%s\" : \"Dammy.eso\"", file.c_str());
        file = "Dammy.eso";
        composition = text::Cp932("出力");
    }
    for (;;) {
        // Each attempt starts from a fresh track, so nothing from a failed read carries over. The
        // search and replace texts are therefore written again after the initialisation and before
        // the read.
        engine::EsoTrackRelease(track);
        engine::EsoTrackInit(track);
        std::snprintf(track->search, sizeof track->search, "%s", r.texts[2].c_str());
        std::snprintf(track->replace, sizeof track->replace, "%s", r.texts[3].c_str());
        const std::string path = kEsoFileFolder + file;
        engine::EsoSource source;
        engine::EsoSourceInit(&source);
        const int result = engine::EsoSourceRead(&source, path.c_str(), track, composition.c_str(),
                                                 kEsoFileArchive);
        engine::EsoSourceRelease(&source);
        if (result == engine::ESO_READERR_NONE)
            return true;
        if (result == engine::ESO_ERROR_NONE_COMP) {
            lib::ReportBox(SRCLOC, platform::WindowHandle{}, dialog::MB_ICONSTOP,
                           "LoadEsoFileFromCtrl",
                           text::Cp932("存在しないコンポジション名を指定しています\n ESOCtrl "
                                       "FileName = %s\n Comp = %s\n"),
                           file.c_str(), composition.c_str());
            // The record still counts as loaded, so its track stays in the list and later track
            // numbers do not shift.
            track->selected = -1;
            return true;
        }
        // The member named in the log: missing, or damaged installed data.
        (void)lib::ReportMemberFailure(
            SRCLOC, result == engine::ESO_READERR_OPEN ? HR_FILE_NOT_FOUND : E_FAIL,
            kEsoFileArchive, file.c_str());
        char text[1024];
        std::snprintf(text, sizeof text,
                      text::Cp932("有効な .ESO が存在しません。\n\nESO: \"%s\"\nComp: \"%s\"\nHD "
                                  "Path: \"%s\"\nESO Path: \"%s\"\nErrorCode: %d(%s)"),
                      file.c_str(), composition.c_str(), "", kEsoFileFolder, result,
                      engine::EsoErrorName(result));
        // Any answer other than abort or ignore goes round the loop and reads the same file again;
        // it is not remembered.
        const int answer = Ask(text);
        if (answer == dialog::IDABORT || answer == dialog::IDIGNORE)
            RememberEsoAnswer(file, answer);
        if (answer == dialog::IDABORT)
            return false;
        if (answer == dialog::IDIGNORE) {
            // The missing-file eso itself failing: the record plays nothing, rather
            // than asking again for ever.
            if (file == "Dammy.eso") {
                track->selected = -1;
                return true;
            }
            file = "Dammy.eso";
            composition = text::Cp932("出力");
        }
    }
}

engine::EsoSequenceEntry EntryOf(const SEsoControlRecord& r) {
    engine::EsoSequenceEntry e;
    e.kind = r.id;
    e.start = r.start;
    e.length = r.span;
    switch (r.id) {
        case 5:
            e.soundSlot = r.values[0];
            e.soundName = r.texts[0];
            break;
        case 8:
            e.layer = r.values[0];
            // The colour takes values 1 to 4, as value 0 is the layer. Each is cut to its low
            // byte, so 256 becomes 0.
            for (int i = 0; i < 4; ++i)
                e.colour[i] = static_cast<std::uint8_t>(r.values[i + 1]);
            break;
        case 9:
            e.amplitudeXY = r.values[0];
            e.amplitudeZ = r.values[1];
            // Zero and negative intervals are raised to 1.
            e.interval = r.values[2] > 0 ? r.values[2] : 1;
            break;
        case 10:
        case 11:
        case 12:
            e.track = r.values[0] % 200;
            break;
        default:
            break;
    }
    return e;
}

// Records with other ids stay in the header alone and get no sequence entry.
bool PlaysAsEntry(std::int32_t id) {
    return id == 4 || id == 5 || (id >= 8 && id <= 12) || id == 14;
}

// The file name and extension of a path (code page 932: a trail byte may
// be a backslash).
std::string MemberName(const char* path) {
    const char* name = path;
    // In code page 932 the character 表 is the bytes 95 5C; stepping by characters keeps that 5C
    // from being taken for a separator. A path that ends in a separator gives an empty name, which
    // the caller refuses.
    for (const char* p = path; *p != '\0'; p = text::NextChar(p))
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

}  // namespace

void ParseControlCommands(const std::uint8_t* code, std::uint32_t codeSize,
                          const std::uint8_t* data, std::uint32_t dataSize,
                          SEsoControlHeader* header) {
    // The position moves on only after eight bytes were found, so it never passes the size and the
    // subtraction cannot wrap. With 20 bytes of code, commands at 0 and 8 are read and the last 4
    // bytes are ignored.
    for (std::uint32_t at = 0; code != nullptr && codeSize - at >= 8 && at < codeSize; at += 8) {
        const std::int32_t id = Word(code + at);
        // Other ids are skipped without ending the walk. A null data section is passed on with
        // size 0, so block commands add nothing while ids 2 and 3 still work.
        if (id >= 2 && id <= 15)
            ReadCommand(id, Word(code + at + 4), data, data != nullptr ? dataSize : 0, header);
    }
}

// Returns 0 on success, -2 when the name is empty or the member cannot be opened, and -1 when the
// script fails to load, yields no records or the player aborts. The old tracks and entries are
// gone in every case, and an abort leaves those built so far in place. The path may be null; play
// and header may not.
int ReadEsoControlFile(const char* path, engine::CTestESOPlay* play, SEsoControlHeader* header) {
    *header = SEsoControlHeader{};
    // The tracks are released one by one before the list is cleared.
    for (engine::EsoTrack& t : play->Tracks())
        engine::EsoTrackRelease(&t);
    play->Tracks().clear();
    play->Entries().clear();
    const std::string member = MemberName(path != nullptr ? path : "");
    lib::CArchiveReader file;
    if (member.empty() ||
        Failed(lib::OpenArchiveMember(&file, kControlArchive, member.c_str(), nullptr)))
        return -2;
    lib::CEsolumo script;
    const HRESULT hr = script.Load(&file, 0);
    (void)file.Close();
    if (Failed(hr)) {
        // Named in the log; the caller falls back to its default control file.
        (void)lib::ReportMemberFailure(SRCLOC, hr, kControlArchive, member.c_str());
        return -1;
    }
    ParseControlCommands(script.GetCodeStart(), script.GetCodeSize(), script.GetDataStart(),
                         script.GetDataSize(), header);
    // The script can be cleared now because the records hold their own copies of all numbers and
    // texts.
    script.Clear();
    if (header->records.empty()) {
        (void)lib::ReportMemberFailure(SRCLOC, HR_DAMAGED_DATA, kControlArchive, member.c_str());
        return -1;
    }
    for (SEsoControlRecord& r : header->records) {
        if (r.id == 4) {
            // The number goes up together with the emplace_back below, so it follows the order in
            // which tracks are added.
            r.track = header->esoCount++;
            engine::EsoTrack& track = play->Tracks().emplace_back();
            engine::EsoTrackInit(&track);
            if (!LoadEsoForRecord(r, &track))
                return -1;
            // Placement and timing are set after loading, since every load attempt initialises the
            // track again and could undo them.
            track.basePosition = {static_cast<float>(r.values[0]), static_cast<float>(r.values[1]),
                                  static_cast<float>(r.values[2])};
            track.baseScale = {1, 1, 1};
            track.startFrame = r.start;
            track.length = r.span;
            track.mirror = r.values[3] != 0;
        }
        if (PlaysAsEntry(r.id))
            play->Entries().push_back(EntryOf(r));
    }
    return 0;
}

}  // namespace talvenia::game::battle
