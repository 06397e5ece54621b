/*
 * Loads an eso file, loose or from an archive, into an EsoTrack and picks out one composition.
 * EsoSourceRead chooses the route; both routes set the source's window and hand over to
 * EsoSourceParse, which reads strictly forward without seeking. Data then passes through
 * ReadComposition and ReadCommand, after which Renumber and EsoCountRoleMarkers work on the
 * finished lists. The steps share the handle's file position, which Remaining and Position query,
 * and the track's search and replace lists, which must be filled before a read because names are
 * substituted as they arrive.
 */
#include "engine/eso/EsoFile.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// Matches the size of EsoTrack's search and replace arrays, so a token holds at most 255 bytes
// plus a terminator.
constexpr std::size_t kListCapacity = 256;

// Reads exactly count bytes. Only a failed read (-2) or a short one (-5)
// is a failure: the thread's last system error says nothing about a read
// that returned every byte.
int ReadExact(EsoSource* s, void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    if (!os::ReadFile(s->Handle(), buffer, count, &done))
        return ESO_READERR_READ;
    return done == count ? ESO_READERR_NONE : ESO_ERROR_SIZENOMATCH;
}

// Copies raw file bytes straight into the value, so T must be a plain type and the host must be
// little-endian like the file.
template <class T>
int ReadValue(EsoSource* s, T* out) {
    return ReadExact(s, out, sizeof(T));
}

// Bytes left in the source's window; 0 when the position is unknown.
std::uint64_t Remaining(const EsoSource* s) {
    std::uint64_t pos = 0;
    if (!os::GetFilePointer(s->Handle(), &pos))
        return 0;
    const std::uint64_t end = s->base + s->size;
    // The comparison keeps the unsigned subtraction from wrapping once the position has passed the
    // window: base 100, size 50 and position 160 give 0, not a huge count.
    return pos < end ? end - pos : 0;
}

bool AtEnd(const EsoSource* s) {
    return Remaining(s) == 0;
}

// Counted from the start of the underlying file, not from the source's base, so results may be
// compared with each other but not with size.
std::uint64_t Position(const EsoSource* s) {
    std::uint64_t pos = 0;
    (void)os::GetFilePointer(s->Handle(), &pos);  // an unknown position ends the reading
    return pos;
}

// The base name and extension of a path (either separator).
std::string BaseName(const char* path) {
    const std::string_view p(path ? path : "");
    // With no separator the whole path is the name; a path ending in a separator gives an empty
    // one, as does null.
    const std::size_t cut = p.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? p : p.substr(cut + 1));
}

void RecordFileName(EsoTrack* track, const char* path) {
    const std::string base = BaseName(path);
    // Longer names are cut to 262 bytes, leaving room for the terminator.
    const std::size_t n = std::min(base.size(), sizeof(track->fileName) - 1);
    std::memcpy(track->fileName, base.data(), n);
    track->fileName[n] = '\0';
}

// Splits at ASCII spaces (double-byte characters keep their trail byte);
// consecutive spaces give empty tokens, each token at most 255 bytes.
std::vector<std::string> SplitTokens(std::string_view list) {
    // Starting with one token means an empty list still yields one empty token, and "a  b" yields
    // "a", "" and "b". The search and replace lists are paired by position, so empty tokens have
    // to be kept.
    std::vector<std::string> tokens(1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto c = static_cast<unsigned char>(list[i]);
        if (c == ' ') {
            tokens.emplace_back();
            continue;
        }
        const std::size_t width = text::IsLeadByte(c) && i + 1 < list.size() ? 2 : 1;
        // A double-byte character that would pass the limit is dropped whole, so no token ends in
        // half a character.
        if (tokens.back().size() + width <= kListCapacity - 1)
            tokens.back().append(list.substr(i, width));
        i += width - 1;
    }
    return tokens;
}

// Every occurrence of from (at character starts, left to right, resuming
// after each insertion) replaced by to. An empty from changes nothing.
std::string ReplaceAll(const std::string& in, std::string_view from, std::string_view to) {
    if (from.empty())
        return in;
    std::string out;
    std::size_t i = 0;
    while (i < in.size()) {
        // Near the end of the text compare sees fewer bytes than from has, which counts as
        // unequal, so no separate length check is needed. Inserted text is not searched again:
        // replacing "a" by "aa" in "aba" gives "aabaa" and stops.
        if (in.compare(i, from.size(), from) == 0) {
            out.append(to);
            i += from.size();
            continue;
        }
        // Stepping over both bytes of a double-byte character keeps a match from starting at its
        // trail byte.
        const std::size_t width =
            text::IsLeadByte(static_cast<unsigned char>(in[i])) && i + 1 < in.size() ? 2 : 1;
        out.append(in, i, width);
        i += width;
    }
    return out;
}

// strnlen bounds the copy, so a list that fills its array without a terminator is not read past
// its end. The returned pointer belongs to keep and lasts only while keep is unchanged.
const char* ListText(const char* list, std::size_t capacity, std::string* keep) {
    keep->assign(list, strnlen(list, capacity));
    return keep->c_str();
}

// Reads the fixed header, lets the opcode decide how many payload bytes follow, then terminates
// the names. It expects a freshly constructed command, since bytes beyond the format's size are
// left as they were.
int ReadCommand(EsoSource* s, const EsoTrack& track, EsoCommand* c) {
    std::uint8_t header[kEsoCommandHeaderSize];
    if (const int r = ReadExact(s, header, sizeof header); r != ESO_READERR_NONE) {
        ReportBox(SRCLOC, nullptr, 0, nullptr, "%s",
                  text::Cp932("コマンドヘッダーの読み込みに失敗しました"));
        return r;
    }
    std::memcpy(&c->object, header + 0, 4);
    std::memcpy(&c->start, header + 4, 4);
    std::memcpy(&c->opcode, header + 8, 4);
    std::memcpy(&c->end, header + 12, 4);
    const EsoPayload format = EsoPayloadOf(c->opcode);
    // An unknown opcode is reported but does not stop the load. The command stays in the list with
    // an empty payload and counts towards the composition's total, and the next header is taken
    // from the byte right after this one.
    if (format == EsoPayload::None) {
        Report(SRCLOC, ReportLevel::Error, "%s%s", text::Cp932("不正な命令を読み込みました。"),
               c->opcode == 0 ? " ESO_COMMAND_NONE" : "UnKnown");
        return ESO_READERR_NONE;
    }
    // The largest format, Name, takes 260 bytes and exactly fills the payload array. A larger
    // format would need kEsoPayloadSize raised first.
    const int bytes = EsoPayloadBytes(format);
    if (const int r = ReadExact(s, c->payload.data(), static_cast<std::uint32_t>(bytes));
        r != ESO_READERR_NONE)
        return r;
    if (format == EsoPayload::Object) {
        // Byte 99, the last of the 64-byte name field at offset 36. Renumber later passes this
        // name to strcmp, which relies on the terminator.
        c->payload[eso_object::kName + eso_object::kNameSize - 1] = 0;
    } else if (format == EsoPayload::Name) {
        c->payload[kEsoPayloadSize - 1] = 0;
        EsoSubstituteName(track, reinterpret_cast<char*>(c->payload.data()), kEsoPayloadSize);
    }
    return ESO_READERR_NONE;
}

int ReadComposition(EsoSource* s, const EsoTrack& track, EsoComposition* comp) {
    std::uint8_t h[kEsoCompositionHeaderSize];
    if (const int r = ReadExact(s, h, sizeof h); r != ESO_READERR_NONE)
        return r;
    std::memcpy(comp->name, h, sizeof comp->name);
    // A name using all 64 bytes loses its last one, because later lookups compare it as a
    // terminated string.
    comp->name[sizeof comp->name - 1] = '\0';
    std::memcpy(&comp->unused64, h + 64, 4);
    std::memcpy(&comp->commandCount, h + 68, 4);
    std::memcpy(comp->unused72, h + 72, 12);
    std::memcpy(&comp->length, h + 84, 4);
    std::memcpy(&comp->width, h + 88, 4);
    std::memcpy(&comp->height, h + 92, 4);
    // The count is outside input and the reading stops at the end of the
    // source: commands are stored as they are read, never sized by it.
    const std::uint64_t count = comp->commandCount;
    try {
        // Caps the reservation by what the source could hold, as a command takes at least 16
        // bytes: a stored count of four billion with 1600 bytes left reserves room for 100.
        comp->commands.reserve(
            static_cast<std::size_t>(std::min(count, Remaining(s) / kEsoCommandHeaderSize)));
        // Running out of data between blocks or commands is not an error: the result is still
        // ESO_READERR_NONE, with fewer commands than commandCount states. Use commands.size() for
        // the real number.
        while (comp->commands.size() < count && !AtEnd(s)) {
            // Taken before the length is read, because the length includes its own four bytes. A
            // block at 200 with two opcode 60 commands, 16 + 4 bytes each, has length 44 and ends
            // at 244. A length of 4 or less makes an empty block, and the outer loop goes on to
            // the next length.
            const std::uint64_t blockStart = Position(s);
            std::uint32_t length = 0;
            if (const int r = ReadValue(s, &length); r != ESO_READERR_NONE)
                return r;
            while (Position(s) < blockStart + length && comp->commands.size() < count &&
                   !AtEnd(s)) {
                // Added before it is read, so a failed read leaves a partial command here;
                // EsoSourceParse then empties the whole track.
                EsoCommand& c = comp->commands.emplace_back();
                if (const int r = ReadCommand(s, track, &c); r != ESO_READERR_NONE)
                    return r;
            }
        }
    } catch (const std::bad_alloc&) {
        return ESO_READERR_MEMORY;
    }
    return ESO_READERR_NONE;
}

// Object indexes become numbers from 0 per composition, shared through one
// table by the whole file; kind-7 objects find their composition by name.
void Renumber(EsoTrack* track) {
    std::vector<int> table(kEsoMaxFileObjects, -1);
    for (EsoComposition& comp : track->compositions) {
        int counter = 0;
        for (EsoCommand& c : comp.commands) {
            if (c.opcode == 1 && c.I(eso_object::kKind) == 7) {
                // Searches all compositions, including ones stored later in the file, so this must
                // run after the last one is loaded. The first match wins; with none, the field
                // keeps its value from the file.
                for (std::size_t j = 0; j < track->compositions.size(); ++j)
                    if (std::strcmp(track->compositions[j].name, c.Text(eso_object::kName)) == 0) {
                        c.SetI(eso_object::kComposition, static_cast<std::int32_t>(j));
                        break;
                    }
            }
            if (c.object < 0)
                continue;
            if (c.object >= kEsoMaxFileObjects) {
                Report(SRCLOC, ReportLevel::Error, "object index %d out of range", c.object);
                continue;  // kept as read: the player refuses it
            }
            // Numbers follow first use. If the first composition uses objects 40 and then 7, they
            // become 0 and 1. In the second the counter restarts, so a new object 12 becomes 0,
            // while 7 keeps the 1 it already has in the table.
            int& number = table[static_cast<std::size_t>(c.object)];
            if (number < 0)
                number = counter++;
            c.object = number;
        }
    }
}

}  // namespace

const char* EsoErrorName(int result) {
    switch (result) {
        case ESO_READERR_NONE:
            return "ESO_READERR_NONE";
        case ESO_READERR_OPEN:
            return "ESO_READERR_OPEN";
        case ESO_READERR_READ:
            return "ESO_READERR_READ";
        case ESO_READERR_TYPENONE:
            return "ESO_READERR_TYPENONE";
        case ESO_READERR_MEMORY:
            return "ESO_READERR_MEMORY";
        case ESO_ERROR_SIZENOMATCH:
            return "ESO_ERROR_SIZENOMATCH";
        case ESO_ERROR_SEEK_OVER:
            return "ESO_ERROR_SEEK_OVER";
        case ESO_ERROR_READMEMORY:
            return "ESO_ERROR_READMEMORY";
        case ESO_ERROR_PARAM_INVALID:
            return "ESO_ERROR_PARAM_INVALID";
        case ESO_ERROR_FILE_BREAK:
            return "ESO_ERROR_FILE_BREAK";
        case ESO_ERROR_NONE_COMP:
            return "ESO_ERROR_NONE_COMP";
        default:
            return "UNKNOWN";
    }
}

// Covers opcodes 1 to 62 without a gap; 0, negative and larger values give None. The choice fixes
// how far the reader advances, so a wrong entry would misplace the headers of all following
// commands.
EsoPayload EsoPayloadOf(int opcode) {
    switch (opcode) {
        case 1:
            return EsoPayload::Object;
        case 2:
        case 25:
            return EsoPayload::Name;
        case 3:
        case 5:
        case 10:
        case 11:
        case 13:
        case 18:
        case 34:
        case 36:
        case 38:
        case 40:
        case 42:
        case 47:
        case 50:
        case 58:
            return EsoPayload::Keys8;
        case 4:
        case 12:
        case 14:
        case 35:
        case 37:
        case 39:
        case 41:
        case 43:
        case 51:
        case 59:
            return EsoPayload::Tangents;
        case 6:
        case 7:
        case 8:
        case 9:
        case 15:
        case 16:
        case 17:
        case 19:
        case 20:
        case 21:
        case 26:
        case 27:
        case 28:
        case 29:
        case 44:
        case 45:
        case 46:
        case 48:
        case 49:
        case 52:
            return EsoPayload::Keys6;
        case 22:
        case 23:
            return EsoPayload::Sound;
        case 24:
            return EsoPayload::Fourteen;
        case 30:
        case 31:
        case 32:
        case 33:
            return EsoPayload::Eighteen;
        case 53:
        case 54:
        case 55:
        case 56:
            return EsoPayload::PairedFive;
        case 57:
            return EsoPayload::Visibility;
        case 60:
            return EsoPayload::Marker;
        case 61:
        case 62:
            return EsoPayload::FiveIntegers;
        default:
            return EsoPayload::None;
    }
}

// For the key formats the size is four bytes per float plus an 8-byte trailer: Keys8 is 2 * 8 * 4
// + 8 = 72, Tangents adds two tangents of three floats for 64 + 24 + 8 = 96, and Keys6 is 48 + 8 =
// 56.
int EsoPayloadBytes(EsoPayload format) {
    switch (format) {
        case EsoPayload::Object:
            return 124;
        case EsoPayload::Name:
            return 260;
        case EsoPayload::Keys8:
            return 72;
        case EsoPayload::Tangents:
            return 96;
        case EsoPayload::Keys6:
            return 56;
        case EsoPayload::Sound:
            return 12;
        case EsoPayload::Fourteen:
            return 64;
        case EsoPayload::Eighteen:
            return 80;
        case EsoPayload::PairedFive:
            return 56;
        case EsoPayload::Visibility:
            return 8;
        case EsoPayload::Marker:
            return 4;
        case EsoPayload::FiveIntegers:
            return 20;
        case EsoPayload::None:
            break;
    }
    return 0;
}

// Resets everything, including the substitution lists and the player's fields, so call it before
// filling those in.
void EsoTrackInit(EsoTrack* track) {
    *track = EsoTrack{};
}

// Drops the compositions and the selection but keeps the file name, the substitution lists, the
// marker counts and the player's fields; a parse depends on the lists surviving this call.
// Pointers obtained from Selection are invalid afterwards.
void EsoTrackRelease(EsoTrack* track) {
    track->compositions.clear();
    track->compositions.shrink_to_fit();
    track->selected = -1;
}

EsoComposition* EsoTrackSelectComposition(EsoTrack* track, const char* name) {
    for (std::size_t j = 0; j < track->compositions.size(); ++j)
        if (std::strcmp(track->compositions[j].name, name ? name : "") == 0) {
            track->selected = static_cast<int>(j);
            break;
        }
    EsoCountRoleMarkers(track);
    return track->Selection();
}

void EsoCountRoleMarkers(EsoTrack* track) {
    const EsoComposition* comp = track->Selection();
    // Without a selection the previous counts stay as they are rather than dropping to zero.
    if (track->compositions.empty() || !comp)
        return;
    track->roleMarkersA = track->roleMarkersB = 0;
    track->anyHitObject = false;
    // Commands are walked in stored order, and markers count for the object before them. With
    // objects flagged 0, 0x4, 0x4 and one marker after each, only the second object's marker
    // counts, giving roleMarkersA = 1. An object flagged 0x14 opens both roles, so its markers
    // count for both.
    bool seenA = false, seenB = false, openA = false, openB = false;
    for (const EsoCommand& c : comp->commands) {
        if (c.opcode == 1) {
            const std::uint32_t flags = c.U(eso_object::kFlags);
            if (flags & 0x800)
                track->anyHitObject = true;
            // A role opens at its first object and closes at the next one.
            const auto step = [](bool hit, bool* seen, bool* open) {
                *open = !*seen && hit;
                *seen = *seen || hit;
            };
            step((flags & 0xC) != 0, &seenA, &openA);
            step((flags & 0x10) != 0, &seenB, &openB);
        } else if (c.opcode == 60) {
            track->roleMarkersA += openA ? 1 : 0;
            track->roleMarkersB += openB ? 1 : 0;
        }
    }
}

void EsoSubstituteName(const EsoTrack& track, char* name, std::size_t capacity) {
    std::string keepSearch, keepReplace;
    const std::string search = ListText(track.search, sizeof track.search, &keepSearch);
    const std::string replace = ListText(track.replace, sizeof track.replace, &keepReplace);
    // With substitution off the name is left byte for byte, including its full-width spaces.
    if (search.empty() || capacity == 0)
        return;
    // Full-width spaces become ASCII spaces in the name even when no search text matches
    // afterwards.
    std::string out =
        ReplaceAll(std::string(name, strnlen(name, capacity)), text::Cp932("　"), " ");
    // A space in either list turns both into token lists. Search "a" with replace "b c" gives one
    // token against two, so the mismatch is reported and nothing but the space conversion is
    // applied.
    if (search.find(' ') != std::string::npos || replace.find(' ') != std::string::npos) {
        const std::vector<std::string> from = SplitTokens(search);
        const std::vector<std::string> to = SplitTokens(replace);
        if (from.size() != to.size()) {
            Report(SRCLOC, ReportLevel::Error, "error");
        } else {
            // Pairs run one after another on the same text, so a later pair sees earlier results:
            // search "a b" with replace "b c" turns "a" into "b" and then into "c".
            for (std::size_t i = 0; i < from.size(); ++i)
                out = ReplaceAll(out, from[i], to[i]);
        }
    } else {
        out = ReplaceAll(out, search, replace);
    }
    const std::size_t n = std::min(out.size(), capacity - 1);
    std::memcpy(name, out.data(), n);
    name[n] = '\0';
}

// Leaves the archive member alone; that is closed through EsoSourceRelease.
void EsoSourceInit(EsoSource* source) {
    source->file.Reset();
    source->base = source->size = 0;
    std::memset(source->prefix, 0, sizeof source->prefix);
    std::memset(source->path, 0, sizeof source->path);
}

void EsoSourceClose(EsoSource* source) {
    EsoSourceInit(source);  // the file was opened for reading only: its close loses nothing
}

// Closes only the archive member; the loose file is closed by EsoSourceClose.
void EsoSourceRelease(EsoSource* source) {
    (void)source->member.Close();  // never fails
}

int EsoSourceOpen(EsoSource* source, const char* path) {
    // Clears source->path before path is used, so path must not point into that field.
    EsoSourceClose(source);
    source->file.Reset(
        os::CreateFile(path, os::kAccessRead, os::kShareRead, os::FileDisposition::OpenExisting));
    if (!source->file.Valid())
        return ESO_READERR_OPEN;
    std::uint64_t size = 0;
    // The window of a loose file runs from the position right after opening to the file's full
    // size.
    if (!os::GetFilePointer(source->file.Get(), &source->base) ||
        !os::GetFileSize(source->file.Get(), &size)) {
        EsoSourceClose(source);
        return ESO_READERR_OPEN;
    }
    source->size = size;
    std::snprintf(source->path, sizeof source->path, "%s", path);
    return ESO_READERR_NONE;
}

int EsoSourceParse(EsoSource* source, EsoTrack* track, const char* composition) {
    if (!track)
        return ESO_ERROR_PARAM_INVALID;
    if (!source || source->Handle() == os::kInvalidFile)
        return ESO_READERR_OPEN;
    if (const int r = ReadExact(source, source->prefix, kEsoPrefixSize); r != ESO_READERR_NONE)
        return r;
    std::uint32_t magic = 0;
    if (const int r = ReadValue(source, &magic); r != ESO_READERR_NONE)
        return r;
    if (magic != kEsoMagic)
        return ESO_READERR_TYPENONE;
    std::uint32_t words[5] = {};
    if (const int r = ReadExact(source, words, sizeof words); r != ESO_READERR_NONE)
        return r;
    // The five words sit at offsets 37, 41, 45, 49 and 53, so this is the one at 45 and words[4]
    // below is the composition count.
    if (words[2] == 0)
        return ESO_READERR_READ;
    // Compositions are stored as they are read, like their commands.
    const std::uint64_t count = words[4];
    // Up to here a failure leaves the previously loaded compositions in place; from here on, a
    // failure leaves the track empty.
    EsoTrackRelease(track);
    const auto fail = [track](int r) {
        EsoTrackRelease(track);
        return r;
    };
    try {
        track->compositions.reserve(static_cast<std::size_t>(
            std::min(count, Remaining(source) / kEsoCompositionHeaderSize)));
        while (track->compositions.size() < count && !AtEnd(source)) {
            EsoComposition& comp = track->compositions.emplace_back();
            if (const int r = ReadComposition(source, *track, &comp); r != ESO_READERR_NONE)
                return fail(r);
            // The last composition of this name wins here, unlike EsoTrackSelectComposition, which
            // stops at the first. With a null composition nothing is selected and the parse ends
            // in ESO_ERROR_NONE_COMP.
            if (composition && std::strcmp(comp.name, composition) == 0)
                track->selected = static_cast<int>(track->compositions.size() - 1);
        }
    } catch (const std::bad_alloc&) {
        return fail(ESO_READERR_MEMORY);
    }
    // A file with a single composition keeps its object indexes exactly as stored.
    if (track->compositions.size() > 1)
        Renumber(track);
    EsoCountRoleMarkers(track);
    if (!track->Selection())
        return fail(ESO_ERROR_NONE_COMP);
    return ESO_READERR_NONE;
}

int EsoSourceReadFile(EsoSource* source, const char* path, EsoTrack* track,
                      const char* composition) {
    if (const int r = EsoSourceOpen(source, path); r != ESO_READERR_NONE)
        return r;
    if (track)
        RecordFileName(track, path);
    const int r = EsoSourceParse(source, track, composition);
    // Runs after success and failure alike; the track holds its own copies and does not need the
    // file any more.
    EsoSourceClose(source);
    return r;
}

int EsoSourceReadArchive(EsoSource* source, const char* archive, const char* path, EsoTrack* track,
                         const char* composition) {
    // Recorded before the member is opened, so the track's file name changes even if opening
    // fails. EsoSourceReadFile records it only after a successful open.
    if (track)
        RecordFileName(track, path);
    const std::string member = BaseName(path);
    // EsoSource::Handle prefers an open loose file, so without this reset the parser would read
    // that file instead of the member.
    source->file.Reset();  // the member is read, not a loose file left open
    int fromArchive = 0;
    if (Failed(OpenArchiveMember(&source->member, archive, member.c_str(), &fromArchive)))
        return ESO_READERR_READ;
    std::uint64_t size = 0;
    (void)source->member.GetSize(&size);  // an open member has a size
    // These only bound the reading; parsing begins wherever the member's handle currently stands.
    source->base = source->member.GetStart();
    source->size = size;
    const int r = EsoSourceParse(source, track, composition);
    (void)source->member.Close();  // never fails
    return r;
}

int EsoSourceRead(EsoSource* source, const char* path, EsoTrack* track, const char* composition,
                  const char* archive) {
    if (os::GetPathKind(path) == os::PathKind::File)
        return EsoSourceReadFile(source, path, track, composition);
    return EsoSourceReadArchive(source, archive && *archive ? archive : kEsoDefaultArchive, path,
                                track, composition);
}

}  // namespace talvenia::engine
