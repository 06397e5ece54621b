// Writes the fuzzers' seed inputs from the fixture writers, one folder per
// target, so the seeds change with the formats:
//   make_fuzz_corpus <folder>
// Inputs made of several files are joined as the fuzzers split them
// (fuzz/FuzzParts.h); a leading byte chooses a fuzzer's mode where it has
// one. scripts/make-fuzz-corpus.sh runs this into fuzz/corpus/.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzParts.h"
#include "TextFieldInput.h"
#include "fixtures/BattleArt.h"
#include "fixtures/BattleArtHud.h"
#include "fixtures/BattleControlWriter.h"
#include "fixtures/AniWriter.h"
#include "fixtures/Bytes.h"
#include "fixtures/BattleWordWriter.h"
#include "fixtures/CompiledTableWriter.h"
#include "fixtures/DebugLayoutWriter.h"
#include "fixtures/DefFileWriter.h"
#include "fixtures/EffectChunkWriter.h"
#include "fixtures/EsoWriter.h"
#include "fixtures/EudcWriter.h"
#include "fixtures/FontFiles.h"
#include "fixtures/MessageTextWriter.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/LocalSaveFiles.h"
#include "fixtures/MosaicWriter.h"
#include "fixtures/MovieWriter.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/MapMoveAIWriter.h"
#include "fixtures/RoleChangeAIWriter.h"
#include "fixtures/ObjectSceneWriter.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/SampleArt.h"
#include "fixtures/SampleData.h"
#include "fixtures/SampleGameData.h"
#include "fixtures/ArtSheet.h"
#include "fixtures/SkillArt.h"
#include "fixtures/SaveFiles.h"
#include "fixtures/SceneFileWriter.h"
#include "fixtures/SoundSceneWriter.h"
#include "fixtures/SlgWindowArt.h"
#include "fixtures/StatusArt.h"
#include "fixtures/TrainingArt.h"
#include "fixtures/StatusArt.h"
#include "fixtures/StoryRoom.h"
#include "fixtures/StorySaveWriter.h"
#include "fixtures/UserValueStoreWriter.h"
#include "fixtures/ScenarioAssembler.h"
#include "fixtures/SkinWriter.h"
#include "fixtures/SlgMapBuilder.h"
#include "fixtures/SlgSampleMap.h"
#include "fixtures/SlgSaveWriter.h"
#include "fixtures/SlgTurnSave.h"
#include "fixtures/TableWriter.h"
#include "fixtures/TempDir.h"
#include "fixtures/VoskWriter.h"
#include "platform/input/InputScript.h"
#include "platform/text/Cp932.h"

namespace talvenia {

namespace {

using fixtures::Bytes;
namespace fs = std::filesystem;

// The seeds of every target: target -> seed name -> bytes.
using Corpus = std::map<std::string, std::map<std::string, Bytes>>;

// Copies the view byte for byte, so a NUL inside it survives. A plain C literal turned into a view
// stops at its first NUL, though, so texts that hold one are passed as std::string with an
// explicit length.
Bytes FromText(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A mode byte, then the file.
Bytes WithMode(std::uint8_t mode, const Bytes& file) {
    // The braces make a list of one byte holding mode; round brackets would ask for that many zero
    // bytes instead. WithMode(2, {7, 8}) gives 2, 7, 8, and an empty file gives the mode byte
    // alone, as the "arrows" cursor seed uses it.
    Bytes out{mode};
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

// The order of parts is part of the format: a target tells its files apart by position, so callers
// keep optional parts last or pass empty ones in their place, as the "bad-capture" seed does.
Bytes Joined(const std::vector<Bytes>& parts) {
    return FromText(JoinFuzzParts(parts));
}

// The caller keeps n at or below bytes.size(), since the end iterator is computed without a check.
// The cast is there because iterator arithmetic is signed while n is not.
Bytes Prefix(const Bytes& bytes, std::size_t n) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// Colour type 2 at 8 bits takes three bytes a pixel, so the pixel buffer must be w * h * 3 long: 5
// by 4 needs 60 bytes. The second PatternBytes argument follows the size (9 here), so it varies
// between pictures whose sides add up differently.
Bytes RgbPng(std::uint32_t w, std::uint32_t h) {
    return fixtures::EncodePng(
        {w, h, 2, 8, false, {}, {}, fixtures::PatternBytes(w * h * 3, w + h)});
}

// Colour type 0 at 8 bits takes one byte a pixel, so 9 by 6 needs 54 bytes. The containers use
// this for their EXAL chunks, at the size of the picture it goes with.
Bytes GreyPng(std::uint32_t w, std::uint32_t h) {
    return fixtures::EncodePng({w, h, 0, 8, false, {}, {}, fixtures::PatternBytes(w * h, w * h)});
}

// Three components go to both the encoder and GradientPixels, and the two must agree or the pixel
// buffer has the wrong length. The flag defaults to a baseline file; one "jpegloader" seed sets it
// to get the progressive scan order from the same pixels.
Bytes RgbJpeg(std::uint32_t w, std::uint32_t h, bool progressive = false) {
    return fixtures::EncodeJpeg({w, h, 3, 90, progressive, fixtures::GradientPixels(w, h, 3)});
}

// The files of the cursor folder as WriteCursorFolder leaves them.
std::map<std::string, Bytes> CursorFolder(bool binary) {
    // The writer works on disk, so its output goes to a temporary folder and is read back into
    // memory before dir leaves scope. The binary flag decides which list is written: FolderSeeds
    // looks for "cur.def" after false and "cur.bin" after true.
    fixtures::TempDir dir;
    fixtures::WriteCursorFolder(dir.path().string() + "/", fixtures::SampleCursorFiles(), binary);
    std::map<std::string, Bytes> files;
    // Directory iteration has no fixed order. Keying by file name in a sorted map makes the result
    // independent of it, and lets the caller pick the list file by name from among the cursors.
    for (const auto& entry : fs::directory_iterator(dir.path() / "cur"))
        files[entry.path().filename().string()] = fixtures::ReadFileBytes(entry.path().string());
    return files;
}

// Archive members named as the fuzzers look them up.
std::vector<fixtures::VoskMember> ArchiveMembers(std::size_t n) {
    // The order matters because callers take a prefix of this list: a count of 1 gives just
    // "a.bin", and the member with a folder and a backslash in its name appears from a count of 3
    // on.
    std::vector<fixtures::VoskMember> members = {
        {"a.bin", fixtures::PatternBytes(40, 1)},
        {"M", FromText("member M")},
        {"zz\\deep.def", FromText("file \"x\" \"y\" ;\n")},
    };
    // Cuts the list to its first n members. Keep n at 3 or below, because resize would fill a
    // larger count with default members that have neither name nor content.
    members.resize(n);
    return members;
}

// A container of entries with names, an origin, a comment, mosaic data
// and an alpha picture, keyed by the name the fuzzers use.
Bytes NamedContainer() {
    // Three entries that differ in what they carry, so a walk over them meets a picture with an
    // origin, a picture with separate alpha, and an entry with no picture. The "gaf4contents" and
    // "picture" seeds both use it, so a change here alters both targets.
    fixtures::Gaf4Container c;
    c.fileName = "fuzz.4ag";
    fixtures::Gaf4Entry first;
    // The origin has a negative x of -7 and a positive y of 12, which shows up a reader that takes
    // the offset as unsigned. In these containers the second argument of Gaf4Picture is 0 with PNG
    // data and 1 with JPEG data, and the two have to be changed together.
    first.chunks = {fixtures::Gaf4Picture("PICT", 0, RgbPng(5, 4), fixtures::Gaf4Origin{-7, 12}),
                    fixtures::Gaf4Text("FTAG", "chara\\Face01.PNG"),
                    fixtures::Gaf4Text("CMNT", "memo"),
                    fixtures::Gaf4Raw("MOZ_", fixtures::MosaicStream(0, 1, 2, 3, 4))};
    // JPEG has no alpha channel, so the alpha comes as a grey PNG in its own chunk. It is made at
    // the JPEG's 9 by 6, and both calls need the same size if one is edited.
    fixtures::Gaf4Entry second;
    second.chunks = {fixtures::Gaf4Picture("PICT", 1, RgbJpeg(9, 6)),
                     fixtures::Gaf4Picture("EXAL", 0, GreyPng(9, 6)),
                     fixtures::Gaf4Text("FTAG", "bg\\Sky.jpg")};
    // An entry holding nothing but a comment. It sits last, so code that expects a picture in an
    // entry has handled two ordinary ones before it meets this.
    fixtures::Gaf4Entry noPicture;
    noPicture.chunks = {fixtures::Gaf4Text("CMNT", "no picture")};
    c.entries = {first, second, noPicture};
    return c.Build();
}

// Two entries, each with its picture: PNG with alpha, JPEG with mosaic data.
Bytes TwoPictureContainer() {
    // Unlike NamedContainer, no entry here lacks a picture, which suits the seeds that load a
    // whole container: "gaf4loader" and the array mode of "picture". The alpha chunk is again the
    // size of its picture, 6 by 5.
    fixtures::Gaf4Container c;
    c.fileName = "fuzz.4ag";
    c.entries = {
        fixtures::Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng(6, 5)),
                             fixtures::Gaf4Picture("EXAL", 0, GreyPng(6, 5)),
                             fixtures::Gaf4Text("FTAG", "two\\first.png")}},
        fixtures::Gaf4Entry{{fixtures::Gaf4Picture("PICT", 1, RgbJpeg(8, 8)),
                             fixtures::Gaf4Raw("MOZ_", fixtures::MosaicStream(0, 1, 1, 4, 4))}}};
    return c.Build();
}

// The smallest container with a picture: no name, no alpha, no comment. It wraps the same PNG that
// the plain "png" seeds use, so "4ag-into" and "png-into" load equal pixels by two routes.
Bytes OneEntryContainer(const Bytes& png) {
    fixtures::Gaf4Container c;
    c.fileName = "fuzz.4ag";
    c.entries = {fixtures::Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, png)}}};
    return c.Build();
}

// One file of one format each.
void FormatSeeds(Corpus& corpus) {
    using fixtures::Id;
    using fixtures::Num;
    using fixtures::Str;

    // Four steps are played from three frames, with frame 1 shown twice (0, 1, 2, 1), so the step
    // count and the frame count differ. The last frame is 8 by 8 where the others are 16 by 16.
    // Entries of sequence index frames, so they must stay below 3.
    fixtures::AniFile sequence;
    sequence.frames = {fixtures::SolidAniFrame(16, 16, 0xFF336699, 8),
                       fixtures::SolidAniFrame(16, 16, 0xFFCC9933, 4),
                       fixtures::SolidAniFrame(8, 8, 0xFF000000, 1)};
    sequence.rates = {5, 10, 15};
    sequence.sequence = {0, 1, 2, 1};
    sequence.infoList = false;
    // Takes the third sample arrow by index without a check, so the sample list must keep at least
    // three entries. The seed beside it has a play order of its own.
    corpus["anicursor"] = {{"sample", fixtures::SampleArrowCursors()[2].second},
                           {"sequence", fixtures::AniBytes(sequence)}};

    corpus["bootscript"] = {
        {"session", FromText("window; mode=800x600@60; vsync=1; tnl=0; settings; dontshow; ok")}};

    // Uses the three label kinds, :j, :c and :r, once each. The line starting with 12 names
    // "entry" and "back", which are the :c and :r labels defined above it, so renaming a label
    // means changing that line as well.
    corpus["cd3reader"] = {{"labels.cd3", fixtures::ScenarioAssembler::AssembleFile(
                                              ":j start\n"
                                              "0\n"
                                              ":c entry\n"
                                              "33 v0x8001 \"text\" +3\n"
                                              ":r back\n"
                                              "12 \"entry\" \"sub\" i1 \"back\"\n"
                                              "103\n")}};

    // The statements cover the awkward tokens: a semicolon inside a string, which must not end the
    // statement, hexadecimal and negative numbers, the form "0r12", and a statement with no
    // tokens. The keyword "a" occurs twice, so a lookup by the first word meets a duplicate.
    const std::vector<fixtures::DefStatement> statements = {
        {{Id("a"), Str("s;"), Num("0x1F")}, 1}, {{Id("a"), Num("-1")}, 0}, {{}, 2},
        {{Id("b"), Str("x"), Num("0r12")}, 0},  {{Id("c"), Num("7")}, 0},
    };
    // "fewer" carries one value in each of the two lists where "three" carries three. "huge"
    // repeats the lists of "three" and changes just the size, from 400 by 300 to 262144 by 262144,
    // so any difference in behaviour comes from the size. The second list holds indexes into the
    // first, so {1, 2, 0} has to stay below 3.
    corpus["debuglayout"] = {
        {"three", fixtures::DebugLayoutBytes({10, 20, 400, 300, {70, 80, 90}, {1, 2, 0}})},
        {"fewer", fixtures::DebugLayoutBytes({0, 0, 100, 100, {33}, {0}})},
        {"huge", fixtures::DebugLayoutBytes({10, 20, 0x40000, 0x40000, {70, 80, 90}, {1, 2, 0}})},
    };
    // The same statements are written in both forms, and the mode byte tells the target which
    // parser to use: 0 for text, 1 for binary. The eudc, subanim and skindef seeds below keep to
    // the same two values.
    corpus["deffile"] = {{"text", WithMode(0, FromText(fixtures::WriteDefText(statements)))},
                         {"binary", WithMode(1, fixtures::WriteDefBinary(statements))}};

    // The two records have opposite flags and codes of different width: 0x8140 takes two bytes in
    // code page 932 and 0x41 takes one. That brings both lengths of character into the text form
    // and the binary form.
    const auto eudc = fixtures::EudcStatements(
        {{true, "3", "00112233445566778899aabbccddeeff", {{"[h]", "0x8140", "0"}}},
         {false, "4", "00112233445566778899aabbccddeeff", {{"[o]", "0x41", "0"}}}});
    corpus["eudc"] = {{"text", WithMode(0, FromText(fixtures::WriteDefText(eudc)))},
                      {"binary", WithMode(1, fixtures::WriteDefBinary(eudc))}};

    // The two skins name the same picture in different letter case, so a lookup that compares
    // names exactly treats them as two pictures and one that ignores case treats them as one.
    const std::vector<fixtures::SkinRecord> skins = {fixtures::SampleSkin("Normal", "wnd_normal"),
                                                     fixtures::SampleSkin("Other", "WND_NORMAL")};
    const auto pan = fixtures::StoryRoomPanStatements();
    // Mode 2 feeds the same text as mode 0, so "looping" differs from "text" in its first byte
    // alone.
    corpus["subanim"] = {{"text", WithMode(0, FromText(fixtures::WriteDefText(pan)))},
                         {"binary", WithMode(1, fixtures::WriteDefBinary(pan))},
                         {"looping", WithMode(2, FromText(fixtures::WriteDefText(pan)))}};

    corpus["skindef"] = {{"text", WithMode(0, FromText(fixtures::WriteSkinText(skins)))},
                         {"binary", WithMode(1, fixtures::WriteSkinBinary(skins))}};

    corpus["skinimagelist"] = {
        {"two",
         fixtures::MakeSkinPictureSet("wnd_normal.4ag", {{300, 120}, {20, 20}}).container.Build()}};

    // One short file with a comment line, a face name that contains a space, a comment after a
    // value, and a name written in UTF-8 bytes beyond ASCII. Together they pass through the
    // trimming, the comment and the multi-byte cases.
    corpus["facemap"] = {
        {"sample", FromText("# map\nStory Face = IPAMincho # note\n\xEF\xBC\xAD\xEF\xBC\xB3 = "
                            "IPAGothic\n")}};

    corpus["gaf4loader"] = {{"two.4ag", TwoPictureContainer()}};

    // The fresh save declares the variables "album" and "clear"; the lines below then change it
    // into one that has been played. Setting "clear" to 9 therefore replaces a declared value and
    // adds no new name.
    fixtures::GlobalSaveContent played =
        fixtures::FreshGlobalSave({{"album", 0}, {"clear", 0}}, 0x01DA000000000000);
    // The bits go into the element at index 1, for pictures and scenes alike, so a reader that
    // handles just the first element of these tables would not see them.
    played.picturesUnlocked[1] = 1u << 1;
    played.scenesViewed[1] = 1u << 8;
    played.progressFlags = 0x41;
    played.nameForSquares = "ab";
    played.variables["clear"] = 9;
    // Two shapes of read marks: a scenario with none, and one with 64 words. Setting word 2 to 1
    // marks bit 64, counting 32 bits to a word from the low end, so the mark lies beyond the first
    // two words.
    played.readMarks["s001"] = {};
    played.readMarks["s002"] = std::vector<std::uint32_t>(64);
    played.readMarks["s002"][2] = 1;
    played.spareMarks["t"] = std::vector<std::uint32_t>(64);
    played.spareMarks["t"][0] = 1;
    corpus["globalsave"] = {{"played.bin", fixtures::GlobalSaveFile(played)}};

    // The pixel buffers must match the picture headers: 4 by 3 at four bytes a pixel is 48, and 8
    // by 6 at three bytes is 144. The small picture has alpha and the large one has none, so the
    // two take different paths in a decoder.
    fixtures::LocalSaveContent local;
    local.title = "title";
    local.comment = "comment";
    local.smallThumb = fixtures::EncodePng({4, 3, 6, 8, false, {}, {}, fixtures::Bytes(48, 0x7F)});
    local.largeThumb = fixtures::EncodePng({8, 6, 2, 8, false, {}, {}, fixtures::Bytes(144, 0x30)});
    local.scene = {'S', 'C', 'N', '1'};
    // Copied after the fields are filled, so the two saves differ in the version number alone and
    // the loader's handling of the older number is seen in isolation.
    fixtures::LocalSaveContent old = local;
    old.version = 0x00010000;
    corpus["localsave"] = {{"slot.bin", fixtures::LocalSaveFile(local)},
                           {"old.bin", fixtures::LocalSaveFile(old)}};
    // The save screen's slot: pictures of the thumbnails' sizes, a title
    // that fills its field, the hardest clear-count colour.
    fixtures::LocalSaveContent shown = local;
    shown.title = std::string(36, 'T');
    shown.clearCount = 2;
    shown.difficulty = 2;
    // Larger than a signed 32-bit number can hold (2147483647) yet within the unsigned range, so
    // it shows up code that reads or divides the play time as a signed value.
    shown.playTime = 3596400000;
    shown.smallThumb =
        fixtures::EncodePng({100, 75, 2, 8, false, {}, {}, fixtures::Bytes(100 * 75 * 3, 0x40)});
    shown.largeThumb =
        fixtures::EncodePng({400, 300, 2, 8, false, {}, {}, fixtures::Bytes(400 * 300 * 3, 0x50)});
    corpus["saveslottext"] = {{"slot.bin", fixtures::LocalSaveFile(local)},
                              {"shown.bin", fixtures::LocalSaveFile(shown)}};

    fixtures::SceneParamContent params;
    params.title = "title";
    params.titleCount = 2;
    // The file is two chunks in a row with nothing between them: first the scene parameters, then
    // the call stack of two frames. They are appended in that order, and a reader finds the second
    // by the length of the first.
    fixtures::Bytes sceneParams = fixtures::SceneParamChunk(params);
    const fixtures::Bytes calls =
        fixtures::CallStackChunk({{"main", "back", 3, 1}, {"sub", "r", 9, 0}});
    sceneParams.insert(sceneParams.end(), calls.begin(), calls.end());
    corpus["sceneparam"] = {{"two-calls.bin", sceneParams}};

    // Lines with the fuzz target's stand-in ruby chunk: "RUBY", a count of
    // 12-byte entries.
    fixtures::Bytes history = fixtures::HistoryRecordChunk(3, 1, 2);
    // The first element spells out std::pair so that the list's type can be deduced; the bare
    // braces after it then convert to that type. The two lines differ in kind and text and share
    // serial 2, so the serial cannot be used to tell them apart.
    for (const auto& [kind, text] : {std::pair{1, "first"}, {0, "second"}}) {
        fixtures::HistoryLineContent line;
        line.kind = static_cast<std::uint16_t>(kind);
        line.serial = 2;
        line.text = text;
        // Twenty bytes: the four letters, a little-endian count of 1, then one 12-byte entry
        // holding the words 0, 1 and 9. Raising the count means adding 12 more bytes for each
        // entry, because the count is what says how much follows.
        line.ruby = {'R', 'U', 'B', 'Y', 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0};
        const fixtures::Bytes chunk = fixtures::HistoryLineChunk(line);
        history.insert(history.end(), chunk.begin(), chunk.end());
    }
    corpus["texthistory"] = {{"two-lines.bin", history}};

    // The first scene has one preset and one object, each with a single module. The preset's
    // module keeps the record's default values, since push_back({}) adds a default one. The same
    // preset record is used again in the second scene below.
    fixtures::SceneRecords scene;
    fixtures::SceneObjectRecord preset;
    preset.id = 30;
    preset.modules.push_back({});
    scene.presets.push_back(preset);
    fixtures::SceneObjectRecord bustup;
    bustup.id = 12;
    bustup.flags = 0x110;
    bustup.imageId = 20000007;
    bustup.width = 400;
    bustup.height = 600;
    bustup.name = "bustup";
    fixtures::SceneModuleRecord null;
    null.id = 4;
    bustup.modules.push_back(null);
    scene.objects.push_back(bustup);
    // One object carrying every module type with parameters that start.
    fixtures::SceneRecords moving;
    fixtures::SceneObjectRecord plate;
    plate.id = 1;
    plate.flags = 0x100;
    plate.imageId = 60000000;
    plate.width = 64;
    plate.height = 48;
    plate.name = "bg-1";
    // The first key keeps the record's defaults and the second differs from it in time, position
    // and opacity. The motion therefore has something to interpolate over its 500 units of time;
    // two equal keys would leave the plate still.
    fixtures::MotionKeyRecord first, last;
    last.time = 500;
    last.x = 100;
    last.positionKind = 2;
    last.opacity = 128;
    last.opacityKind = 3;
    fixtures::ShakeModuleRecord swing;
    swing.rangeX = 8;
    swing.time = 100;
    swing.cycle = 4;
    // The modules carry different ids (1, 2, 3, 4 and 11), so the second number in each row must
    // stay unique if a row is added. The parameter block has to be the one for the type in the
    // first column, since the type is what tells a reader how to take the bytes.
    plate.modules = {
        {1, 1, 0, 0, fixtures::PresetModuleParams(30)},
        {102, 2, 0, 0, fixtures::ColourFilterParams(255, 0, 0x0000FF)},
        {104, 3, 0, 1, fixtures::VibrateParams({0, 300, 10, 125, {4, 4, 10, 10, 30}, {}})},
        {105, 4, 0, 2, fixtures::ShakeParams(swing)},
        {103, 11, 0, 3, fixtures::KeyFrameMotionParams(0x240, {first, last})}};
    // The plate's first module refers to preset 30, which is the id given to preset above. Without
    // this push the reference would have nothing to resolve to, and the module would not run as
    // the seed intends.
    moving.presets.push_back(preset);
    moving.objects.push_back(plate);
    corpus["objectscene"] = {
        {"empty", fixtures::ObjectSceneChunk(fixtures::ObjectSceneBytes({}))},
        {"bustup", fixtures::ObjectSceneChunk(fixtures::ObjectSceneBytes(scene))},
        {"modules", fixtures::ObjectSceneChunk(fixtures::ObjectSceneBytes(moving))}};

    // One sound object with two modules: a fade with parameters, and one of type 0 with an empty
    // parameter block, so the zero-length case sits right after a filled one. The id and the
    // number are set in one assignment to keep them equal.
    fixtures::SoundSceneRecords sound;
    fixtures::SoundObjectRecord bgm;
    bgm.id = bgm.number = 4;
    bgm.name = "BGM-4";
    bgm.modules = {{100, 1, 0, fixtures::SoundFadeParams(64, 256, 1000, 0)}, {0, 2, 0, {}}};
    sound.objects.push_back(bgm);
    sound.padding = 4;
    const fixtures::Bytes soundChunk = fixtures::ObjectSceneChunk(fixtures::SoundSceneBytes(sound));
    // A saved fade between the extremes of its 32-bit volumes.
    fixtures::SoundSceneRecords far = sound;
    // The distance between these volumes is 4294967295, which a signed 32-bit number cannot hold,
    // so the fade's arithmetic has to be done in a wider type. The change is made to a copy, so
    // the plain "bgm" seed keeps its ordinary fade.
    far.objects[0].modules[0].params =
        fixtures::SoundFadeParams(INT32_MIN, INT32_MAX, 0xFFFFFFFFu, 1);
    // The "stack" seed holds the same finished chunk twice, which puts two scenes with equal
    // object ids behind one another. The "empty" one has a valid chunk around a scene with no
    // objects.
    corpus["soundscene"] = {{"empty", fixtures::ObjectSceneChunk(fixtures::SoundSceneBytes({}))},
                            {"bgm", soundChunk},
                            {"farfade", fixtures::ObjectSceneChunk(fixtures::SoundSceneBytes(far))},
                            {"stack", fixtures::SoundStackChunk({soundChunk, soundChunk})}};

    std::string session = "# a click at frame 30 skips the logo\n";
    using input::EventType;
    // Events are listed in rising frame order, with two of them at frame 50 so that more than one
    // falls due in the same frame. Presses and releases are a frame apart. No line break is added
    // here: the text from FormatInputEvent is appended as it comes, directly after the comment
    // line.
    for (const input::InputEvent& e :
         std::vector<input::InputEvent>{{0, EventType::FocusGained, 0, 0, 0, 0},
                                        {12, EventType::MouseMove, 0, 0, 400, 300},
                                        {30, EventType::ButtonDown, 0, 1, 400, 300},
                                        {31, EventType::ButtonUp, 0, 1, 400, 300},
                                        {40, EventType::KeyDown, 0, 0x0D, 0, 0},
                                        {41, EventType::KeyUp, 0, 0x0D, 0, 0},
                                        {50, EventType::PadButton, 0, 3, 1, 0},
                                        {50, EventType::PadAxis, 0, 1, -4096, 0},
                                        {60, EventType::PadHat, 0, 0, 4500, 0},
                                        {70, EventType::Wheel, 0, 0, -120, 0},
                                        {90, EventType::Quit, 0, 0, 0, 0}})
        session += input::FormatInputEvent(e);
    // FolderSeeds reads this seed back for its "runoptions" input, so the target and seed names
    // here are used in two places. A misspelled name would not fail there: operator[] on the map
    // quietly makes an empty seed.
    corpus["inputscript"] = {{"session", FromText(session)}};

    // The pixel count has to follow the component count: 16 by 16 with one component for the grey
    // picture, and 8 * 8 * 4 = 256 bytes for the four-component one. The two RGB files share their
    // pixels and differ in scan order.
    corpus["jpegloader"] = {
        {"rgb.jpg", RgbJpeg(16, 16)},
        {"progressive.jpg", RgbJpeg(16, 16, true)},
        {"grey.jpg",
         fixtures::EncodeJpeg({16, 16, 1, 80, false, fixtures::GradientPixels(16, 16, 1)})},
        {"cmyk.jpg", fixtures::EncodeJpeg({8, 8, 4, 75, false, fixtures::PatternBytes(256, 11)})}};

    corpus["moz0"] = {{"two", fixtures::BuildMoz0({{0, {10, 10, 20, 20}}, {0, {5, 5, 30, 40}}})}};

    // At 16 bits a grey sample takes two bytes, so 4 by 3 pixels need 24 bytes.
    fixtures::PngSpec grey16{4, 3, 0, 16, false, {}, {}, fixtures::PatternBytes(4 * 3 * 2, 16)};
    // A palette picture at 4 bits packs two pixels into a byte, and PNG rows start on a byte
    // boundary: five pixels take 2.5 bytes, rounded up to 3, so five rows take 15. The 16 possible
    // indexes need 48 palette bytes and up to 16 alpha bytes; both tables are full here, so no
    // index falls outside them.
    fixtures::PngSpec palette4{5,
                               5,
                               3,
                               4,
                               false,
                               fixtures::PatternBytes(3 * 16, 4),
                               fixtures::PatternBytes(16, 5),
                               fixtures::PatternBytes(3 * 5, 6)};
    // Colour type 6 has four samples a pixel, which makes 64 bytes for 4 by 4. The two pictures
    // written inline below follow the same rule: 3 by 3 grey with alpha is 18 bytes, and 2 by 3
    // RGB at 16 bits is 36.
    fixtures::PngSpec rgba{4, 4, 6, 8, true, {}, {}, fixtures::PatternBytes(4 * 4 * 4, 7)};
    corpus["pngloader"] = {
        {"grey16.png", fixtures::EncodePng(grey16)},
        {"palette4.png", fixtures::EncodePng(palette4)},
        {"rgba.png", fixtures::EncodePng(rgba)},
        {"grey-alpha.png",
         fixtures::EncodePng({3, 3, 4, 8, false, {}, {}, fixtures::PatternBytes(18, 9)})},
        {"rgb16.png",
         fixtures::EncodePng({2, 3, 2, 16, true, {}, {}, fixtures::PatternBytes(36, 10)})}};

    fixtures::EsoFileRecord eso;
    fixtures::EsoCompositionRecord main;
    main.name = "main";
    main.length = 2;
    // This object is given the name "part", which is also the name of the second composition
    // below. That makes one composition reach into the other, so the two strings must stay equal.
    fixtures::EsoObjectPayload nested;
    nested.kind = 7;
    nested.name = "part";
    // A short mixed list: objects, a name, a visibility switch, a marker and keys. The marker's
    // entry starts with -1 and uses fractional times, so the list is not purely made of whole,
    // non-negative numbers.
    main.commands = {{0, 0, 1, 0, fixtures::EsoObject({})},
                     {0, 0, 2, 0, fixtures::EsoName("se0001")},
                     {0, 0, 57, 2, fixtures::EsoVisibility(true)},
                     {1, 0, 1, 0, fixtures::EsoObject(nested)},
                     {-1, 0.5f, 60, 0.5f, fixtures::EsoMarker()},
                     {0, 0, 3, 1, fixtures::EsoKeys({0, 0, 0}, {100, 50, 0})}};
    main.blocks = {2, 2};
    fixtures::EsoCompositionRecord part;
    part.name = "part";
    // Gives each operation number from 1 to 62 one command with a payload made for that number.
    // The first field cycles through 0, 1 and 2 by remainder, so operation 1 gets 1, operation 2
    // gets 2 and operation 3 gets 0.
    for (std::int32_t op = 1; op <= 62; ++op)
        part.commands.push_back({op % 3, 0, op, 1, fixtures::EsoPatternPayload(op)});
    eso.compositions = {main, part};
    {
        // The inner block gives the name old a second meaning: it hides the save record declared
        // earlier in this function. The older scene file is the usual quad with a lower version
        // number and a top level cut down to two chunk names, so it differs from "quad.wed" in
        // those two points.
        fixtures::SceneFile old = fixtures::QuadSceneFile();
        old.version = 0x10001;
        old.topLevel = {"SURF", "INFO"};
        corpus["scenefile"] = {{"quad.wed", fixtures::QuadSceneFile().Build()},
                               {"old.wed", old.Build()}};
    }

    // "one.eso" holds the first composition alone. Its nested object is still called "part", which
    // then matches no composition in the file, so a reader meets a name it cannot look up.
    corpus["esoreader"] = {{"two.eso", fixtures::EsoFileBytes(eso)},
                           {"one.eso", fixtures::EsoFileBytes({0x004F5345, 1, {}, {main}, 0})}};

    {
        // One command for each of the numbers 2, 4, 5, 8, 9, 12 and 14, with arguments shaped for
        // that number; the first has no arguments at all. The fixture's own control file goes in
        // beside it as a more ordinary input.
        fixtures::ControlFileRecord control;
        control.commands = {{2, 4, {}, {}, {}},
                            {4, 0, {fixtures::ControlEso("in.eso", "main", 0, 1, 2, 3)}, {}, {}},
                            {5, 0, {{3, fixtures::ControlText{"se", {}}, 2}}, {}, {}},
                            {8, 0, {{1, 0, 10, 20, 30, 40, 5}}, {}, {}},
                            {9, 0, {{2, 1, 2, 3, 4}}, {}, {}},
                            {12, 0, {{0, 6}}, {}, {}},
                            {14, 0, {fixtures::ControlStep(3)}, {}, {}}};
        corpus["battlecontrol"] = {{"every.CD", fixtures::ControlFileBytes(control)},
                                   {"sample.CD", fixtures::BattleControlFile()}};
    }

    corpus["systeminf"] = {{"default.bin", fixtures::DefaultSettingsFile({})}};

    // The effect chunks: a usual record and one at the edges of its ranges.
    corpus["vibratechunk"] = {
        {"endless", fixtures::VibrateChunk({8 << 16, 2 << 16, 4 << 16, 2 << 16, 6553, 1 << 16, 6553,
                                            1 << 16, 1820, 1 << 16, 30 << 16, 0, 4})
                        .Build()},
        {"timed", fixtures::VibrateChunk(
                      {-8 << 16, 50 << 16, 0, 0, 0, 0, 0, 0, 0, 0, -(5 << 16), 2000000, 0})
                      .Build()},
        // Scale and rotation at the ends of the 32-bit range.
        {"full-scale",
         fixtures::VibrateChunk({8 << 16, 0, 4 << 16, 0, 0x7FFFFFFF, 0,
                                 static_cast<std::int32_t>(0x80000000u), 0,
                                 static_cast<std::int32_t>(0x80000000u), 0, 1 << 16, 0, 4})
             .Build()}};
    // 0x90000008 does not fit a signed 32-bit number, so the cast keeps its bits and the amplitude
    // becomes -1879048184. The other axis is the largest positive value, so the two axes sit near
    // opposite ends of the range in one record.
    corpus["shakechunk"] = {
        {"counted", fixtures::ShakeChunk({12, 8, 400, 4, 0, 1}).Build()},
        {"short-period", fixtures::ShakeChunk({12, -8, 1, 0, 1, 0}).Build()},
        // An amplitude past the pixel range on the shortest half-swing.
        {"wide-amplitude",
         fixtures::ShakeChunk({static_cast<std::int32_t>(0x90000008u), 0x7FFFFFFF, 2, 0, 0, 0})
             .Build()}};
    // "wide" puts numbers of unusual size or sign where "preset0" has modest ones: -5000 for 400,
    // -2 for 0.3, one billion for 0.6 and -40 for 4. Converting such floats to integers or using
    // the negative counts unchecked is what this record brings out.
    corpus["focuslinechunk"] = {
        {"preset0",
         fixtures::FocusLineChunk({1, 400, 300, 2, 2, 200, 0.3f, 0.6f, 4, 10, 128, 0, 128})
             .Build()},
        {"wide", fixtures::FocusLineChunk(
                     {3, -5000, 9000, 1, 100, 1000, -2.0f, 1e9f, -40, 400, 255, 0xFFFFFF, 255})
                     .Build()}};
    // In the second record the middle value has all 32 bits set and the last one, 0x1FFFF, needs
    // 17 bits. Code that narrows the last value to a byte or to 16 bits gets another number than
    // the one stored.
    corpus["smoothchunk"] = {{"level3", fixtures::SmoothChunk({3, 2, 255}).Build()},
                             {"level10", fixtures::SmoothChunk({10, 0xFFFFFFFF, 0x1FFFF}).Build()}};

    // The first text is exactly 16 characters long and the second is empty. The second row also
    // has a negative first number and the largest signed 32-bit last number, so one table covers
    // the usual row and the edges.
    corpus["testtable"] = {
        {"two", fixtures::BuildTable(0, 0,
                                     {fixtures::TestTableRecord(1, 2, "sixteen chars ok", 3),
                                      fixtures::TestTableRecord(-1, 0, "", 0x7FFFFFFF)})}};

    // Two rows with strings of length four and zero. The empty string still has to be stored and
    // skipped correctly, since whatever follows it in the file depends on that.
    corpus["tablerecord"] = {
        {"two", fixtures::BuildTable(0x54534554, 1,
                                     {fixtures::TableRecordWriter().U32(5).String("four").Finish(),
                                      fixtures::TableRecordWriter().U32(9).String("").Finish()})}};

    {
        // Cells 0 and 8 are filled and the ones between them keep their defaults, so a reader
        // meets gaps in the grid. The selections include -1 between two ordinary values. The
        // finished beast save is then embedded whole in the character's save below.
        fixtures::GodBeastPlay beast;
        beast.selections = {0, -1, 2};
        beast.sorvanes = {2, 1};
        beast.cells[0] = fixtures::SkillRefSave(1, 3, 0.5f);
        beast.cells[8] = fixtures::SkillRefSave(3, 1);
        fixtures::CharaPlay play;
        play.beastNumber = 1;
        play.beastSave = fixtures::GodBeastSave({}, beast);
        play.orihalcon = {1, 0, 2, 0, 0};
        play.placeName = "place";
        Bytes bullet;
        // Three skill references, with ids 1, 2 and 3, laid end to end with no count in front. The
        // reader therefore goes by its own fixed number or by the end of the data.
        for (const std::uint8_t id : {1, 2, 3}) {
            const Bytes ref = fixtures::SkillRefSave(id, 2);
            bullet.insert(bullet.end(), ref.begin(), ref.end());
        }
        fixtures::BuildingRow building;
        building.manaCost = {1, 2, 3, 4, 5, 6};
        corpus["gamedatasave"] = {
            {"chara", fixtures::CharaSave({}, play)},
            {"bullet", bullet},
            {"sorvane", fixtures::TableRecordWriter().U32(3).String("s").Finish()},
            {"building", fixtures::BuildingRecord(building)}};
        // Four points joined in a ring, 0 to 1 to 2 to 3 and back to 0, so a path search meets a
        // cycle. The third point has an empty name. Link takes the points by the order they were
        // added, so the links come after the loop.
        fixtures::SlgMapBuilder square;
        for (const char* name : {"a", "b", "", "d"}) {
            square.AddPoint({name, 1, 4, 500});
        }
        square.Link(0, 1);
        square.Link(1, 2);
        square.Link(2, 3);
        square.Link(3, 0);
        {
            // Every condition, destination and route once, a switch to
            // another routine and a chain back to the first.
            std::vector<fixtures::MapMoveAIRow> rows;
            // Twenty rows cover conditions 0 to 19, while the remainders run through destinations
            // 0 to 7 and routes 0 to 4 several times. Row 13, for example, has destination 5 and
            // route 3. Raising a modulus above 20 would leave some of its values unused.
            for (std::uint16_t i = 0; i < 20; ++i) {
                fixtures::MapMoveAIRow row;
                row.condition = i;
                row.conditionParam = 50;
                row.destination = static_cast<std::uint16_t>(i % 8);
                row.destinationParam = i % 8;
                row.route = static_cast<std::uint16_t>(i % 5);
                rows.push_back(row);
            }
            // push_back stores a copy, so next can be changed and added again: the table ends with
            // routine 2, whose next is -3, and routine 3, whose next is 2. The "chain" seed is
            // made from the last state alone, so its next names routine 2 while the file has no
            // row for it.
            fixtures::MapMoveAIRow next;
            next.routine = 2;
            next.next = -3;
            rows.push_back(next);
            next.routine = 3;
            next.next = 2;
            rows.push_back(next);
            corpus["mapmoveai"] = {{"all-stages", fixtures::MapMoveAIFile(rows)},
                                   {"chain", fixtures::MapMoveAIFile({next})}};
        }
        {
            // Every condition kind and practice kind once, over two routines.
            std::vector<fixtures::RoleChangeRow> rows;
            // Row i has conditions i % 13 and i % 47, and since i stays below 33 the second is
            // simply i. The practices are i, i + 1 and i + 2, wrapped at 33: row 32 gets 32, 0 and
            // 1, so each of the three columns runs through 0 to 32 once. The loop limit and that
            // modulus have to change together.
            for (std::uint16_t i = 0; i < 33; ++i) {
                fixtures::RoleChangeRow row;
                row.routine = static_cast<std::uint16_t>(1 + i % 2);
                row.conditions[0] = {static_cast<std::uint16_t>(i % 13),
                                     static_cast<std::uint16_t>(i % 47), i};
                row.conditions[1] = {0, 0, 0};
                for (std::uint16_t r = 0; r < 3; ++r)
                    row.practices[r] = {r, static_cast<std::uint16_t>((i + r) % 33), 1};
                rows.push_back(row);
            }
            corpus["rolechangeai"] = {{"every-kind", fixtures::RoleChangeAIFile(rows)},
                                      {"one", fixtures::RoleChangeAIFile({{}})}};
        }
        corpus["slgscene"] = {{"sample.wed", fixtures::SampleMapSceneFile().Build()},
                              {"quad.wed", fixtures::QuadSceneFile().Build()}};
        corpus["placelist"] = {{"square", fixtures::EncodeSlgMap(square.Scene())},
                               {"random", fixtures::EncodeSlgMap(fixtures::RandomSlgMap(7, 5))}};
        // A place a word a field: kind, owner, owner state, mouse x and y,
        // button state, progress, value, the eight slots (type, level,
        // count, limit), the node values.
        const auto placeWords = [](const std::vector<std::int32_t>& words) {
            // The words are copied as they lie in memory, four bytes each, so the byte order in
            // the seed is the host's. With sixteen words, as in "summoning", the seed is 64 bytes:
            // eight header words and two slots of four. "button" has one slot and "bare" stops
            // after the header.
            Bytes out(words.size() * 4);
            std::memcpy(out.data(), words.data(), out.size());
            return out;
        };
        // The literal is above the signed range, so the cast keeps the bits and gives -2147483645:
        // the top bit set, with 3 in the low bits.
        constexpr auto kSummoning = static_cast<std::int32_t>(0x80000003u);
        corpus["slgplaceinfo"] = {{"summoning", placeWords({1, 1, 1, 400, 300, 0, 128, 3, 8, 14, 0,
                                                            0, kSummoning, 0, 1, 4})},
                                  {"button", placeWords({2, 2, 4, 399, 299, 2, 0, 7, 12, 3, 0, 0})},
                                  {"bare", placeWords({0, 47, 0, 10, 10, 0, 0, 0})}};
        // A copy of the map seeds as they stand now, so this has to come after "placelist" is
        // filled, and later additions to that target would not show up here.
        corpus["slgplacedraw"] = corpus["placelist"];
        // Two events follow one another in a single seed, so the reader has to consume the first
        // exactly to find the second. The first has an empty name and an empty target list; the
        // second has a name and two targets, one of them unnamed.
        Bytes events = fixtures::EncodeSlgEvent(0x10080, 0x10010, {1, 5, ""}, {});
        const Bytes contact = fixtures::EncodeSlgEvent(0x20100, 0x20001, {2, 5, "party"},
                                                       {{0x100, 4, "gate"}, {0x20, 0, ""}});
        events.insert(events.end(), contact.begin(), contact.end());
        corpus["slgevents"] = {
            {"turns-and-contact", events},
            {"battle", fixtures::EncodeSlgEvent(0x88000, 0x40001, {8, 4, "hero"},
                                                {{0x40, 0, ""}, {0x10, 1, ""}})},
            {"hp", fixtures::EncodeSlgEvent(0x81000, 0x10004, {1, 50, ""}, {{4, 1, ""}})}};
        fixtures::SlgRun run = fixtures::SlgMinimalRun();
        // Starts as a copy of the minimal run, then has its version, places and tutorials
        // replaced. The run itself is not touched, so "minimal" stays the smallest save while both
        // share the parts not changed here.
        fixtures::SlgRun rich = run;
        rich.version = fixtures::SlgVersionBlock(fixtures::SlgCurrentVersionValues());
        rich.places = fixtures::SlgPlaceListHead(1);
        {
            // One PLCC chunk and then two PLCD chunks, whose order is kept on joining. The first
            // of the pair also carries the text "b", which is the text the second one starts with,
            // so the two refer to each other by name and must be renamed together.
            fixtures::ByteWriter w;
            w.Append(
                fixtures::SlgChunk("PLCC", fixtures::SlgRecord(328, {{0, "map01"}}, {{260, 2}})));
            w.Append(fixtures::SlgChunk("PLCD", fixtures::SlgRecord(848, {{0, "a"}, {272, "b"}})));
            w.Append(fixtures::SlgChunk("PLCD", fixtures::SlgRecord(848, {{0, "b"}})));
            // Appended, not assigned, because places already holds the list head made above;
            // assigning would drop the head that comes before these chunks. The tutorials below
            // are built whole in the writer and can be assigned.
            rich.places.insert(rich.places.end(), w.bytes().begin(), w.bytes().end());
        }
        {
            fixtures::ByteWriter w;
            w.Append(fixtures::SlgChunk("TURL", fixtures::SlgWords({1})));
            w.Append(fixtures::SlgChunk("TUDA", fixtures::SlgTexts("lbl", "scn", "tut")));
            w.Append(fixtures::SlgChunk("MINF", fixtures::SlgWords({1})));
            w.Append(fixtures::SlgChunk("MIND", fixtures::SlgTexts("m", "s", "")));
            rich.tutorials = w.bytes();
        }
        // This assignment replaces the whole set of seeds for the target, so it must come before
        // the loop below, which adds to that set. The other way round, the saves from the turn
        // loop would be thrown away.
        corpus["slgsave"] = {{"minimal", run.Join()}, {"places-and-tutorials", rich.Join()}};
        // The turn loop's story saved by the model part-way through its
        // first turn.
        for (const auto& [name, stage] :
             {std::pair{"turn-command-start", fixtures::SlgTurnStage::CommandStart},
              std::pair{"turn-after-capture", fixtures::SlgTurnStage::AfterCapture}}) {
            // An empty result means that the model never reached the asked stage. Throwing stops
            // the program before main writes its first file, so a change that breaks the turn loop
            // shows up as an error and not as an empty seed that nobody notices.
            Bytes save = fixtures::SlgTurnSave(stage);
            if (save.empty())
                throw std::runtime_error(std::string("the model did not save ") + name);
            corpus["slgsave"][name] = std::move(save);
        }
        // Copied after the loop so that the turn target gets all four saves: the minimal one, the
        // one with places and tutorials, and the two taken from the turn loop.
        corpus["slgturn"] = corpus["slgsave"];
        fixtures::SkillRow skill;
        skill.name = "cut-here";
        skill.fieldAttributes = {150, 0, 0, 0, 0};
        // The tables differ in row count as well as in kind: two characters, one skill, three
        // parties. The two rows of "trid" start with the same number, 1, and differ in the second,
        // so a lookup by the first number alone finds two.
        corpus["gametable"] = {
            {"chara", fixtures::GameTable({fixtures::CharaRecord({}), fixtures::CharaRecord({})})},
            {"skills", fixtures::GameTable({fixtures::SkillRecord(skill)})},
            {"party", fixtures::GameTable({fixtures::PartyRecord({}), fixtures::PartyRecord({}),
                                           fixtures::PartyRecord({})})},
            {"training", fixtures::BuildTable(0x464E4954, 1,
                                              {fixtures::TrainerRecord(1, 5, {1, 2, 3, 4, 5}),
                                               fixtures::TrainerRecord(2, 6, {1, 2, 3, 4, 5})})},
            {"trid", fixtures::BuildTable(
                         0x44495254, 1,
                         {fixtures::TrainerIdRecord(1, 2), fixtures::TrainerIdRecord(1, 3)})}};
        // The same code units and data go into two containers, one that finds its entries by name
        // and one by a list of offsets. Both lists use the offsets 0 and 8, in opposite order in
        // the indexed form, so the entries need not come in rising order.
        fixtures::CompiledTableParts table;
        table.entries = {{0, "start"}, {8, "next"}};
        table.code =
            fixtures::CodeUnits({fixtures::CodeUnit(1, 2, 0), fixtures::CodeUnit(3, 4, -1)});
        // A little-endian length of 3 followed by exactly three characters, without a closing NUL.
        // Changing the text means changing the length in front of it.
        table.data = {3, 0, 0, 0, 'a', 'b', 'c'};
        fixtures::IndexedFileParts indexed;
        indexed.index = {8, 0};
        indexed.code = table.code;
        indexed.data = table.data;
        // The leading byte selects the container: 0 for the table with named entries and 1 for the
        // indexed one. Since the rest of each seed is a whole file of its form, swapping these
        // bytes would send both files to the wrong reader.
        Bytes tableInput = {0};
        const Bytes tableFile = fixtures::CompiledTableFile(table);
        tableInput.insert(tableInput.end(), tableFile.begin(), tableFile.end());
        Bytes indexedInput = {1};
        const Bytes indexedFile = fixtures::IndexedFile(indexed);
        indexedInput.insert(indexedInput.end(), indexedFile.begin(), indexedFile.end());
        corpus["compiledtable"] = {{"table", tableInput}, {"indexed", indexedInput}};
    }

    {
        // Entry 0, choice 1, then a member of two groups, one referring.
        fixtures::BattleWordParts words;
        // The second group holds a referring unit followed by an ordinary message, and the first
        // group holds that same message alone. A reader that follows references thus has another
        // group to go to, and one that does not still finds a message. The message has a voice
        // number and an empty second line.
        words.entries = {{{0, 1}, {}}};
        fixtures::BattleWordUnit message;
        message.message.voice = 3;
        message.message.lines = {"line", ""};
        fixtures::BattleWordUnit reference;
        reference.operation = 4;
        words.groups = {{message}, {reference, message}};
        Bytes input = {0, 1};
        const Bytes member = fixtures::BattleWordFile(words);
        input.insert(input.end(), member.begin(), member.end());
        corpus["battlewords"] = {{"member", input}};
        // The line window: the general show of that member, and skipped.
        Bytes shown = {0, 0};
        // Both inputs for the line window reuse the member built above and differ from each other
        // in the first byte, 0 against 0x80. Any change to the groups above therefore reaches this
        // target as well.
        shown.insert(shown.end(), member.begin(), member.end());
        Bytes skipped = {0x80, 0};
        skipped.insert(skipped.end(), member.begin(), member.end());
        corpus["battlemessage"] = {{"general", shown},
                                   {"skipped", skipped},
                                   {"sample", [] {
                                        Bytes b = {3, 0};
                                        // The content is copied into m so that its bytes stay
                                        // valid even if the call returns a temporary list. The
                                        // index needs the fixture to have at least one member.
                                        const Bytes m = fixtures::BattleWordMembers()[0].content;
                                        b.insert(b.end(), m.begin(), m.end());
                                        return b;
                                    }()}};
    }

    corpus["variabletable"] = {
        {"small.vr3", fixtures::VariableTableFile(fixtures::NumberedVariables(2, 3))}};

    // Just the index of the split archive is used in this target, so it describes members whose
    // bytes lie in a volume that the input does not hold. The volumes themselves are fed to
    // "splitarchive".
    const fixtures::VoskSplit split =
        fixtures::BuildSplitVoskArchive(ArchiveMembers(1), "fuzz", "dat", 3, {1});
    corpus["voskindex"] = {{"one", fixtures::BuildVoskArchive(ArchiveMembers(1)).bytes},
                           {"three", fixtures::BuildVoskArchive(ArchiveMembers(3)).bytes},
                           {"splitindex", split.index.bytes}};
}

// The data folder's files, start-up settings, scripts and names.
void FolderSeeds(Corpus& corpus) {
    {
        fixtures::TempDir dir;
        // The fixture chooses where in the folder the settings go, so the tree is searched instead
        // of naming a path.
        fixtures::WriteSampleInstallConfig(dir.path().string(), "/opt/talvenia/data");
        // The seed has a single name, so each regular file found overwrites the last one. This
        // relies on the fixture writing one file; with more, the result would depend on the
        // iteration order, which is unspecified.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file())
                corpus["installconfig"]["sample"] = fixtures::ReadFileBytes(entry.path().string());
        // Lines with carriage returns, a value that ends in a backslash, a key with no value, a
        // line that is just the equals sign, and a line without one. The keys also differ in
        // letter case, so case handling is covered too.
        corpus["installconfig"]["odd"] =
            FromText("# comment\r\nInstall=/opt/x\r\nhd=C:\\data\\\r\nCD=\r\n=\nnoequals\n");
    }

    // The first path contains an equals sign and a percent sign, which are the characters the
    // format itself uses, so they have to survive being written and read. The second value is
    // empty. "damaged" has an escape cut to one digit and a line with no separator.
    corpus["uservaluestore"] = {
        {"scheme",
         FromText(fixtures::UserValueStoreText(
             {{"AppEvents\\Schemes\\Apps\\.Default\\MailBeep\\.current", "/home/a/x=1%.wav"},
              {"AppEvents\\Schemes\\Apps\\.Default\\SystemStart\\.current", ""}}))},
        {"damaged", FromText("a=%4\nb\n")}};

    const std::map<std::string, Bytes> text = CursorFolder(false);
    const std::map<std::string, Bytes> binary = CursorFolder(true);
    // at() throws when the name is absent, so a change in the fixture's file names ends the run
    // with a message. operator[] could not be used on these const maps, and on others it would
    // make an empty seed unnoticed.
    corpus["md5list"] = {{"text", WithMode(0, text.at("cur.def"))},
                         {"binary", WithMode(1, binary.at("cur.bin"))}};

    // The names are dropped and just the contents are kept, in the order of the fixture, because
    // the target receives the cursors as numbered parts.
    std::vector<Bytes> files;
    for (const auto& [name, bytes] : fixtures::SampleCursorFiles())
        files.push_back(bytes);
    // The flags byte and the list share the first part, and each cursor is a part of its own after
    // it. The "arrows" seed passes an empty list, so its first part is one byte long and the
    // cursors still start at the second.
    auto cursorInput = [&](std::uint8_t flags, const Bytes& list, const std::vector<Bytes>& anis) {
        std::vector<Bytes> parts = {WithMode(flags, list)};
        parts.insert(parts.end(), anis.begin(), anis.end());
        return Joined(parts);
    };
    std::vector<Bytes> arrows;
    for (const auto& [name, bytes] : fixtures::SampleArrowCursors())
        arrows.push_back(bytes);
    corpus["cursortable"] = {{"text-list", cursorInput(0, text.at("cur.def"), files)},
                             {"binary-list", cursorInput(1, binary.at("cur.bin"), files)},
                             {"arrows", cursorInput(2, {}, arrows)}};

    const Bytes glyphs = fixtures::TinyFontBytes("x-glyph [dorv-a68s]");
    corpus["fonttable"] = {{"both", Joined({glyphs, fixtures::TinyFontBytes("Talvenia文字")})},
                           {"one", glyphs}};

    // Text fields: a style record, then operations (TextFieldInput.h).
    const auto textField = [](const TextFieldRecord& style, const std::vector<TextFieldRecord>& ops,
                              const std::string& text, const char* ruby) {
        // Three parts in fixed order: style and operations, the text, the ruby. The text is taken
        // as finished bytes, so callers can pass broken code page 932, while the ruby is given in
        // UTF-8 and converted here. An empty ruby still makes a part and keeps the count at three.
        return Joined(
            {TextFieldOps(style, ops), FromText(text), FromText(text::Utf8ToCp932(ruby))});
    };
    // In the last seed the literal is split after \x40 because a hexadecimal escape takes as many
    // digits as follow, and the letter B is one of them. The text ends in 0x82, the first half of
    // a two-byte character with no second half, so a reader must not step past the end.
    corpus["textfield"] = {
        {"shadow-ruby",
         textField({6, 0x1, 100, 0x10, 2, 2, 0, 16},
                   {{kTextOpRuby, 0, 1, 2, 1, 4, 0, 0}, {kTextOpColour, 0, 3, 1, 0, 0, 0, 0}},
                   text::Cp932("今日は漢字を読む。\n「次の行」"), "かんじ")},
        {"outline-indent", textField({3, 0x2 | 0x4, 40, 0x13, 0, 0, 5, 20},
                                     {{kTextOpIndent, 0, 1, 0, 0, 0, 0, 0},
                                      {kTextOpAttribute, 0, 2, 4, 0x08 | 0x02, 0, 1, 12},
                                      {kTextOpSpacing, 2, 3, 50, 100, 0, 0, 0}},
                                     text::Cp932("「括弧の中の長い文は字下げする」"), "")},
        {"external-lead", textField({0, 0x1 | 0x2 | 0x8, 200, 0x2A, 1, 1, 1, 8}, {},
                                    "A\xF0\x40"
                                    "B\x82",
                                    "")},
    };

    corpus["gaf4contents"] = {{"named", NamedContainer()}};

    const Bytes container = NamedContainer();
    const Bytes png = RgbPng(20, 10);
    // The low three bits are the mode, 0 to 7, and the higher bits hold further choices from bits
    // 3 and 5 up. Shifts bind tighter than the bar, so 0 | 1 << 3 | 2 << 5 is 72 and 3 | 3 << 5 is
    // 99. The modes starting with "4ag" get a container and the "png" ones a bare picture.
    corpus["picture"] = {
        {"4ag-create", WithMode(0, container)},
        {"4ag-jpeg-16bit", WithMode(0 | 1 << 3 | 2 << 5, container)},
        {"4ag-into", WithMode(1 | 1 << 3, OneEntryContainer(png))},
        {"png-create", WithMode(2, png)},
        {"png-into", WithMode(3 | 3 << 5, png)},
        {"png-surface",
         WithMode(4 | 1 << 5,
                  fixtures::EncodePng({3, 2, 6, 8, false, {}, {}, fixtures::PatternBytes(24, 8)}))},
        {"png-into-surface", WithMode(5, png)},
        {"4ag-array", WithMode(6, TwoPictureContainer())},
        {"4ag-mosaic", WithMode(7, container)}};

    // The index is the first part and each volume follows with its number in front, low byte
    // first: 1 becomes 1, 0 and 258 would become 2, 1. numbers needs an entry for each volume, and
    // the callers pass the same list that they gave to the archive builder.
    auto splitInput = [](const fixtures::VoskSplit& s, const std::vector<std::uint16_t>& numbers) {
        std::vector<Bytes> parts = {s.index.bytes};
        for (std::size_t k = 0; k < s.volumes.size(); ++k) {
            Bytes volume = {static_cast<std::uint8_t>(numbers[k]),
                            static_cast<std::uint8_t>(numbers[k] >> 8)};
            volume.insert(volume.end(), s.volumes[k].bytes.begin(), s.volumes[k].bytes.end());
            parts.push_back(volume);
        }
        return Joined(parts);
    };
    corpus["splitarchive"] = {
        {"two-volumes",
         splitInput(fixtures::BuildSplitVoskArchive(ArchiveMembers(3), "fuzz", "dat", 3, {1, 2}),
                    {1, 2})},
        {"no-extension",
         splitInput(fixtures::BuildSplitVoskArchive(ArchiveMembers(2), "Part", "", 0, {0}), {0})}};

    // The base folder is optional, and the NUL comes only with it, so an input without a base has
    // no separator at all. member(0, "a", "b") gives 0, a, NUL, b, and member(0, "a") gives 0, a.
    auto member = [](std::uint8_t archive, std::string_view name, std::string_view base = {}) {
        Bytes out = WithMode(archive, FromText(name));
        if (!base.empty()) {
            out.push_back(0);
            out.insert(out.end(), base.begin(), base.end());
        }
        return out;
    };
    // The names cover letter case, climbing out of a folder, a drive, a network path, single and
    // triple dots, and forward slashes. In "lead-byte" both Japanese characters end in 0x5C in
    // code page 932, the same byte as a backslash, so a scan that goes byte by byte sees a folder
    // separator inside a character.
    corpus["memberpath"] = {
        {"plain", member(0, "logo.png", "gd")},
        {"case", member(1, "MAIN.cd3")},
        {"climb", member(0, "..\\gd\\..\\..\\outside.txt", "a\\b")},
        {"drive", member(2, "C:\\cur01.ani", "\\\\server\\share")},
        {"dots", member(3, "sub dir\\.\\x.txt\\", "x\\...\\y")},
        {"lead-byte", member(6, text::Utf8ToCp932("表\\..\\..\\x"), text::Utf8ToCp932("ソ\\"))},
        {"slashes", member(4 | 8, "a/../../dataX/outside.txt")}};

    // The target takes the first 52 bytes of the settings followed by an optional extra byte.
    // "default" is 52 bytes long and "full-screen" is 53, so both the absent and the present case
    // are covered.
    Bytes head = Prefix(fixtures::DefaultSettingsBody({}), 52);
    Bytes fullScreen = Prefix(fixtures::DefaultSettingsBody({1920, 1080, 144}), 52);
    // Written into the copy cut to 52 bytes, where offset 32 still exists; a shorter prefix would
    // put this write out of range.
    fullScreen[32] = 22;  // a screen format: full screen
    fullScreen.push_back(1);
    corpus["displayhead"] = {{"default", head}, {"full-screen", fullScreen}};

    using fixtures::ScenarioAssembler;
    // The called file for the "call-file" seed below. The caller reaches it by the labels "entry"
    // and "jump", so these two names must match the ones used there, while "back" is a label of
    // the caller itself.
    const Bytes sub = ScenarioAssembler::AssembleFile(
        ":c entry\n"
        "33 v0x8001 a4\n"
        "103\n"
        "10\n"
        ":j jump\n"
        "34 v0x8001 1\n"
        "10\n");
    // In "flow" the labels that the commands name ("target", "ret", "def" and "start") are all
    // defined in the same script, so the jumps resolve. "call-file" joins two scripts, the caller
    // first, and names the second one as "sub" in its call and its jump.
    corpus["scenariorun"] = {
        {"flow", ScenarioAssembler::AssembleFile(":j start\n"
                                                 "33 v0x8001 3\n"
                                                 "34 v0x8001 v0x8001\n"
                                                 ":r ret\n"
                                                 "17/2 v0x8001 10 \"target\" 0 \"ret\"\n"
                                                 "22/1 v0x8000 \"def\" 0 3 \"target\" 0\n"
                                                 "103\n"
                                                 ":j def\n"
                                                 "53 v0x8002 100\n"
                                                 "13 \"start\" 0\n"
                                                 ":j target\n"
                                                 "49:2 2 v0x8003 0 31\n"
                                                 "102 100 0\n"
                                                 "10\n")},
        {"call-file",
         Joined({ScenarioAssembler::AssembleFile(":r back\n"
                                                 "12 \"entry\" \"sub\" i1 i2 i3 i4 i5 \"back\"\n"
                                                 "23/2 \"back\" \"jump\" \"sub\"\n"
                                                 "334 5 1200\n"
                                                 "103\n"
                                                 "10\n"),
                 sub})},
        {"math", ScenarioAssembler::AssembleFile("41 v0x8001 1 2 3\n"
                                                 "37 v0x8001 0\n"
                                                 "54 \"text\" 2\n"
                                                 "103\n")}};

    // Two texts with a NUL between them, both turned into code page 932 first. The NUL separates
    // without doubt, because no two-byte character of that code page contains a zero byte.
    auto two = [](const std::string& a, const std::string& b) {
        Bytes out = FromText(text::Utf8ToCp932(a));
        out.push_back(0);
        const std::string cb = text::Utf8ToCp932(b);
        out.insert(out.end(), cb.begin(), cb.end());
        return out;
    };
    // "path" mixes two-byte characters, one of which ends in the backslash byte, with half-width
    // kana, which take one byte each. "cut" has no NUL, so there is no second text, and it ends in
    // 0x81, a first half without its second half.
    corpus["cp932"] = {{"path", two("表示\\名前.4ag", "ｶﾅ\\file.PNG")},
                       {"save-names", two("ソフト", "ABCDEFGH")},
                       {"cut", FromText("\x95\\\x81")}};

    // Six parts, read by position, so the damaged seed passes empty ones to keep the count. The
    // third part is a list of frame and file pairs; the damaged one has a pair without a file and
    // one without a frame. The fourth is the session made by FormatSeeds, which therefore has to
    // run first.
    corpus["runoptions"] = {
        {"all",
         Joined({FromText("120"), FromText("50"), FromText("30=shot-30.png;60=/tmp/b.png"),
                 corpus["inputscript"]["session"], FromText("6,7,x1"), FromText("boot\nignored")})},
        {"bad-capture",
         Joined({FromText("-1"), FromText("x"), FromText("0=a;5=;=b"), {}, {}, {}})}};
}

// Small movies of each codec and container the player is tested with. Two
// frames still give mpeg4 a predicted picture after its key frame. PCM
// sound is most of a seed's bytes (a frame's time of it each), and each
// byte is time spent on every input made from the seed, so one seed has
// sound, and its frames are short.
void MovieSeeds(Corpus& corpus) {
    // One folder serves the three movies. They all use the same file name in it, which works
    // because each is read back into memory before the next one is written.
    const fixtures::TempDir dir;
    auto movie = [&](fixtures::MovieCodec codec, const char* container, bool audio) {
        // Two frames at 50 a second last 20 ms each, so the sound in the one seed that has it
        // covers about 40 ms. The file name says nothing about the format, so the container must
        // be given in the spec and cannot be taken from an extension.
        fixtures::MovieSpec spec;
        spec.codec = codec;
        spec.container = container;
        spec.width = 32;
        spec.height = 24;
        spec.frames = 2;
        spec.fps = 50;
        spec.audio = audio;
        const std::string path = dir.File("movie.bin");
        fixtures::WriteMovie(path, spec);
        return fixtures::ReadFileBytes(path);
    };
    corpus["movieopen"] = {{"mpeg4-pcm.mkv", movie(fixtures::MovieCodec::Mpeg4, "matroska", true)},
                           {"mpeg4.avi", movie(fixtures::MovieCodec::Mpeg4, "avi", false)},
                           {"ffv1.mkv", movie(fixtures::MovieCodec::Ffv1, "matroska", false)}};
}

void MessageTextSeeds(Corpus& corpus) {
    // The length of 3 is given so that the string holds exactly these three bytes. They are
    // appended to the middle line in the "marked" seed, so ordinary text stands before and after
    // them.
    const std::string ruby = std::string("\x01\x10\x20", 3);
    corpus["rbts"] = {
        {"empty", fixtures::EmptyRbtsChunk()},
        {"marked", fixtures::RbtsChunk({"one", text::Cp932("二行目") + ruby, "tail"}, 2, 6)},
        {"codes", fixtures::RbtsChunk({std::string("\x02\x01\x02\x03\x03\x01\x00a", 8)}, 1, 8)},
    };
    fixtures::AdvTextRecord fresh;
    // A page in mid-display, beside a fresh one that keeps the record's defaults. Its stream is
    // itself a whole chunk of the kind the "rbts" target reads, so one input nests the other
    // format. The second ruby entry has an empty text after a filled one.
    fixtures::AdvTextRecord page;
    page.nameFlags = 1;
    page.textNumber = 7;
    page.scenario = "main.cd3";
    page.textMode = 2 | 0x20;
    page.revealMode = 2;
    page.skin = "window";
    page.stream = fixtures::RbtsChunk({text::Cp932("名前"), text::Cp932("漢字の行"), "b"}, 3, 1);
    page.ruby0 = {{1, 0, 2, 1, 5, text::Cp932("かんじ"), {}}, {0, 0, 0, 0, 9, "", {}}};
    page.link0 = {{3, 2, 0, 1, 10, 20, "data", {}}};
    page.font0 = {{0xFFFFFFFF, 1, 1, 2, 4, 0x0000FF, 0xFF000001}};
    page.indents = {{1, 1}};
    page.colours = {{2, 0, 3}};
    corpus["advtextinfo"] = {{"fresh", fixtures::AdvTextChunk(fresh)},
                             {"page", fixtures::AdvTextChunk(page)}};
}

// The screens' style byte: animation on (bit 0 clear), and the run's last
// frame writes its pixels. One seed of each screen target draws; the others
// leave the pixels out, as most of the fuzzers' inputs do.
constexpr std::uint8_t kScreenPixels = 2;

// The status screens' input (fuzz/StatusScreenFuzz.cpp): the characters
// and the request, frames of keys and mouse, then the sample "SG000.vosk".
Bytes StatusScreenInput(std::uint8_t style, std::uint8_t count, std::int32_t code,
                        std::int32_t value, const std::vector<std::array<std::uint8_t, 3>>& frames,
                        const std::vector<Bytes>& beastParts = {}) {
    // The first part is the request and the frames, the second the picture archive, and any beast
    // parts come after. The frames have no count in front: they run to the end of the first part,
    // three bytes each, so nothing may be written after them.
    fixtures::ByteWriter w;
    w.U8(style).U8(count);
    // Each character takes 56 bytes: three single bytes, thirteen 32-bit values and a closing
    // byte. The values that depend on n keep the characters apart, so the second one has 20 and
    // 120 where the first has 10 and 60. count must stay below 255, as the byte counter n could
    // never exceed it.
    for (std::uint8_t n = 1; n <= count; ++n) {
        // Flags A 0-2, "Chara0n"; the values end with the face and the badge row.
        w.U8(n).U8(7).U8(static_cast<std::uint8_t>(n - 1));
        for (const std::int32_t v : {10 * n, 200, 60 * n, 999, 500, 250, 120, 42, 1234, 3, 4, 1, 1})
            w.U32(static_cast<std::uint32_t>(v));
        w.U8(1);
    }
    // The request is twelve bytes of fixed layout, with code in its first byte and value in its
    // last four. Both are narrowed or converted without a check, so code has to fit in a byte to
    // arrive unchanged.
    w.U8(static_cast<std::uint8_t>(code)).U8(0);
    w.U32(0).U8(0).U8(6).U32(static_cast<std::uint32_t>(value));
    for (const auto& f : frames)
        w.U8(f[0]).U8(f[1]).U8(f[2]);
    std::vector<Bytes> parts = {w.bytes(), fixtures::StatusArchive()};
    parts.insert(parts.end(), beastParts.begin(), beastParts.end());
    return Joined(parts);
}

// The sample's "Info000.vosk", character 1's beast 1 holding sorvanes 1-13
// with a gap after 12, character 2's beast 2 one past the sorvane table.
std::vector<Bytes> StatusScreenBeasts() {
    // Fourteen words are written: 1 to 12, then 0x80000000 in thirteenth place as the gap, then
    // 14. The byte 14 in front is their count and has to follow the loop limit. The second record
    // holds one word, 99.
    fixtures::ByteWriter w;
    w.U8(1).U8(14);
    for (std::uint32_t n = 1; n <= 14; ++n)
        w.U32(n == 13 ? 0x80000000u : n);
    w.U8(2).U8(1).U32(99);
    return {fixtures::SampleInfoArchive(), w.bytes()};
}

void StatusScreenSeeds(Corpus& corpus) {
    // Sixty frames with no key and the mouse at rest, to let the screen finish opening before the
    // first input arrives. browse starts as a copy of this, so its click falls on a screen that is
    // ready for it.
    std::vector<std::array<std::uint8_t, 3>> wait(60, {0, 128, 128});
    std::vector<std::array<std::uint8_t, 3>> browse = wait;
    browse.push_back({0, 171, 235});  // over the second icon
    browse.push_back({1, 171, 235});  // chosen
    browse.insert(browse.end(), 20, {0, 171, 235});
    browse.push_back({2, 128, 128});  // back
    // Just "browse" asks for pixels; the rest have style 0. "sorvane-screen" needs two characters
    // because its beast parts name characters 1 and 2, and "empty" has none, with the same waiting
    // frames.
    corpus["statusscreen"] = {
        {"browse", StatusScreenInput(kScreenPixels, 3, 0, 0, browse)},
        {"sorvane", StatusScreenInput(0, 2, 3, 99, wait)},
        {"sorvane-screen", StatusScreenInput(0, 2, 3, 0, browse, StatusScreenBeasts())},
        {"empty", StatusScreenInput(0, 0, 0, 0, wait)}};
}

// The map popups (fuzz/ScreenPopupFuzz.cpp): a count, blocks, frames of
// (kind, value): 0 keys (value << 3 the commands), 1 a hit, 2 cancel, 3 a
// scroll.
Bytes ScreenPopupInput(std::uint8_t count, const std::vector<Bytes>& blocks,
                       const std::vector<std::array<std::uint8_t, 2>>& frames) {
    // The block count is the second byte, and each block takes exactly 256 bytes after it, so the
    // frames begin at 2 + 256 * blocks.size(). With one title that is offset 258.
    fixtures::ByteWriter w;
    w.U8(count).U8(static_cast<std::uint8_t>(blocks.size()));
    for (const Bytes& b : blocks) {
        Bytes block = b;
        // Pads a short block with zeros and cuts a longer one, on a copy, so the caller's data is
        // unchanged. The eight-letter title gets 248 zeros behind it; the full blocks have no
        // closing zero at all, which tests a reader that looks for one.
        block.resize(256, 0);
        w.Append(block);
    }
    for (const auto& f : frames)
        w.U8(f[0]).U8(f[1]);
    return w.bytes();
}

void ScreenPopupSeeds(Corpus& corpus) {
    const Bytes title = {'L', 'e', 's', 's', 'o', 'n', ' ', '1'};
    const Bytes full(256, 'A');
    // "scroll" sends nine key steps for its nine entries, enough to go past the last one, and then
    // scrolls by 1 and by 255, which is -1 when read as a signed byte. "empty" has no entries but
    // two blocks, so the two counts are independent.
    corpus["screenpopup"] = {
        {"pick", ScreenPopupInput(12, {title}, {{0, 2}, {0, 2}, {0, 16}, {0, 16}, {1, 0x13}})},
        {"scroll", ScreenPopupInput(9, {},
                                    {{0, 2},
                                     {0, 2},
                                     {0, 2},
                                     {0, 2},
                                     {0, 2},
                                     {0, 2},
                                     {0, 2},
                                     {0, 2},
                                     {0, 2},
                                     {0, 16},
                                     {3, 1},
                                     {3, 255},
                                     {2, 0}})},
        {"empty", ScreenPopupInput(0, {full, full}, {{0, 1}, {0, 16}, {1, 0x02}, {2, 0}})}};
}

// Party 1 with characters 1 and 2, party 2 with 3, character 4 in none;
// the frames pick party 1's first card, drop it on party 2's and close.
Bytes PartyEditInput(bool parties, const std::vector<std::array<std::uint8_t, 3>>& frames) {
    // Opens with the style byte and the request flags, then six 32-bit words, the characters and
    // the frames. The archive follows as a part of its own, since the screen draws its cards from
    // it.
    fixtures::ByteWriter w;
    w.U8(parties ? kScreenPixels : 0).U8(0);  // no request flags
    for (int g = 0; g < 6; ++g)
        w.U32(1u << 25);
    // Each row is a character, its party and its place there, with party 0 for a character in
    // none. Without parties the loop starts at the last row, so the count byte is 1 and must stay
    // equal to the number of rows the loop writes.
    const std::uint8_t rows[4][3] = {{1, 1, 0}, {2, 1, 1}, {3, 2, 0}, {4, 0, 0}};
    w.U8(parties ? 4 : 1);
    for (int i = parties ? 0 : 3; i < 4; ++i)
        w.U8(rows[i][0]).U8(rows[i][1]).U8(rows[i][2]).U8(0).U32(100).U32(10);
    w.U8(4);
    for (const auto& f : frames)
        w.U8(f[0]).U8(f[1]).U8(f[2]);
    return Joined({w.bytes(), fixtures::StatusArchive()});
}

void PartyEditSeeds(Corpus& corpus) {
    // The mouse rests on party 1's first card from the start, so the click after the sixty waiting
    // frames needs no move before it. The later clicks have a frame of plain movement first, which
    // lets the card under the mouse be found before the press.
    std::vector<std::array<std::uint8_t, 3>> wait(60, {0, 48, 13});
    std::vector<std::array<std::uint8_t, 3>> exchange = wait;
    exchange.push_back({1, 48, 13});   // party 1's first card picked
    exchange.push_back({0, 147, 13});  // over party 2's
    exchange.push_back({1, 147, 13});  // dropped
    exchange.push_back({0, 244, 248});
    exchange.push_back({1, 244, 248});  // close
    exchange.insert(exchange.end(), 30, {0, 244, 248});
    corpus["partyedit"] = {{"exchange", PartyEditInput(true, exchange)},
                           {"reserve", PartyEditInput(false, wait)}};
}

// Character 1's beast 1 with the sample skills 1-3 in row 0 and 4 in row 1,
// the first column of each row selected; the screen's frames focus the
// first window, open its card, turn a page and close it, then the battle's
// card of row 0 turns a page and closes. The odd seed has a cell of local
// id 0 and one past the set, a selection beyond the grid and an empty row
// for the battle's card.
Bytes SkillCardInput(bool odd, std::uint8_t cardRow,
                     const std::vector<std::array<std::uint8_t, 3>>& screen,
                     const std::vector<std::array<std::uint8_t, 3>>& card) {
    fixtures::ByteWriter w;
    // The number of screen frames is stored in one byte, so there may be at most 255; beyond that
    // the count wraps and the rest would be taken as card frames. SkillCardSeeds builds 88. The
    // card's frames need no count, because they run to the end of the part.
    w.U8(odd ? 0 : kScreenPixels).U8(0).U8(cardRow).U8(static_cast<std::uint8_t>(screen.size()));
    for (const auto& f : screen)
        w.U8(f[0]).U8(f[1]).U8(f[2]);
    for (const auto& f : card)
        w.U8(f[0]).U8(f[1]).U8(f[2]);
    fixtures::GodBeastPlay play;
    // In the odd seed the second selection is 7, past the columns of its row. Both seeds leave the
    // third row unselected with -1, which is the row that the odd seed asks the battle's card to
    // show.
    play.selections =
        odd ? std::array<std::int32_t, 3>{0, 7, -1} : std::array<std::int32_t, 3>{0, 0, -1};
    play.cells[0] = fixtures::SkillRefSave(1, 3);
    play.cells[1] = fixtures::SkillRefSave(odd ? 0 : 2, 1);
    play.cells[2] = fixtures::SkillRefSave(odd ? 200 : 3, odd ? -1 : 2, 0.5f);
    play.cells[3] = fixtures::SkillRefSave(4, 1);
    fixtures::GodBeastRow beast;
    // Five parts in fixed order: the frames, the beast's save, then three archives for the status
    // art, the beast's skills and the pages of the card. The save refers to skills by local id, so
    // the skill archive must be the one of beast 1.
    return Joined({w.bytes(), fixtures::GodBeastSave(beast, play), fixtures::StatusArchive(),
                   fixtures::SampleBeast1SkillArchive(), fixtures::SkillPageArchive()});
}

void SkillCardSeeds(Corpus& corpus) {
    // The bits: 0x04 up, 0x08 down, 0x20 right, 0x40 decide, 0x80 cancel.
    std::vector<std::array<std::uint8_t, 3>> screen(40, {0, 0, 0});
    // One key a turn, down and then decide, with two empty frames after each so that the key is
    // seen to be released and the next press counts as new.
    for (const std::uint8_t keys : {0x08, 0x40}) {
        screen.push_back({keys, 0, 0});
        screen.insert(screen.end(), 2, {0, 0, 0});
    }
    // Waits for the card to open before turning its page, and again for ten frames before and
    // after the cancel. Shorter waits would let a key arrive while the card is still moving.
    screen.insert(screen.end(), 20, {0, 0, 0});
    screen.push_back({0x20, 0, 0});
    screen.insert(screen.end(), 10, {0, 0, 0});
    screen.push_back({0x80, 0, 0});
    screen.insert(screen.end(), 10, {0, 0, 0});
    std::vector<std::array<std::uint8_t, 3>> card(30, {0, 0, 0});
    card.push_back({0x20, 0, 0});
    card.insert(card.end(), 10, {0, 0, 0});
    card.push_back({0x80, 0, 0});
    card.insert(card.end(), 10, {0, 0, 0});
    // The same frames run on both data sets, so the seeds differ in the save, the card's row and
    // the drawing. Row 0 holds skills; row 2 is the empty one.
    corpus["skillcard"] = {{"cards", SkillCardInput(false, 0, screen, card)},
                           {"odd", SkillCardInput(true, 2, screen, card)}};
}

// Character 1's beast 1 with skill 1 in cell (0, 0) and sorvane 4 learned
// (skill 4, a candidate of row 0); the frames select the cell, the
// candidate and swap. The odd seed learns 0, -1 and a number past the list.
Bytes SkillSwapInput(std::uint8_t style, const std::vector<std::uint32_t>& learned,
                     const std::vector<std::array<std::uint8_t, 3>>& frames) {
    // Unlike the skill card's input, there is one run of frames without a count, ending where the
    // part ends. The learned list goes into the beast's save as it is, so numbers outside the
    // tables reach the screen unchanged.
    fixtures::ByteWriter w;
    w.U8(style).U8(0);  // no request flags
    for (const auto& f : frames)
        w.U8(f[0]).U8(f[1]).U8(f[2]);
    fixtures::GodBeastPlay play;
    play.sorvanes = learned;
    play.cells[0] = fixtures::SkillRefSave(1, 3);
    fixtures::GodBeastRow beast;
    return Joined({w.bytes(), fixtures::GodBeastSave(beast, play), fixtures::StatusArchive(),
                   fixtures::SampleBeast1SkillArchive()});
}

void SkillSwapSeeds(Corpus& corpus) {
    // Fifty waiting frames with the mouse already over cell (0, 0), so that the screen has opened
    // when the first click comes. The next two targets each get a frame of movement before the
    // click.
    std::vector<std::array<std::uint8_t, 3>> wait(50, {0, 160, 33});
    std::vector<std::array<std::uint8_t, 3>> swap = wait;
    swap.push_back({1, 160, 33});  // cell (0, 0)
    swap.push_back({0, 35, 53});
    swap.push_back({1, 35, 53});  // candidate 0
    swap.push_back({0, 92, 214});
    swap.push_back({1, 92, 214});  // swap
    swap.insert(swap.end(), 10, {0, 92, 214});
    // 0xFFFFFFFF is how -1 is written in the unsigned list. The odd seed sends the waiting frames
    // alone, so it tests how the candidates are built and shown, not the swap.
    corpus["skillswap"] = {{"swap", SkillSwapInput(kScreenPixels, {4}, swap)},
                           {"odd", SkillSwapInput(0, {4, 0xFFFFFFFFu, 999, 0}, wait)}};
}

// A battle choice between two parties against one enemy, the sample art;
// the frames switch the candidate and press decide.
Bytes SlgWindowInput(std::uint8_t mode, std::uint8_t face) {
    fixtures::ByteWriter w;
    w.U8(mode).U8(12).U8(1).U8(0);  // turn, selected unit, options
    // A member takes 22 bytes: a byte saying that the position is filled, three more, four 32-bit
    // values and two closing bytes. The last one is n % 5 + 1, so member 1 gets 2, and member 11
    // gets 2 as well. The face is the same for all and is what "bad-face" puts at 200.
    const auto member = [&](std::uint8_t n) {
        w.U8(1).U8(n).U8(face).U8(n).U32(60).U32(100).U32(10).U32(5).U8(0).U8(n % 5 + 1);
    };
    // A unit has three positions: two members, whose numbers differ by ten, and an empty one. The
    // empty one is a single 0 where a filled one starts with 1, so a unit takes 48 bytes here and
    // a reader cannot assume a fixed size.
    const auto unit = [&](std::uint8_t id) {
        w.U8(id).U8(20).U8(0);
        member(id);
        member(static_cast<std::uint8_t>(id + 10));
        w.U8(0);  // the third position empty
    };
    // The count covers the two parties to choose from, and the enemy follows them uncounted. Mode
    // 3 adds two more units and three bytes after that, so the frames start at a different place
    // in each mode.
    w.U8(2);
    unit(1);
    unit(2);
    unit(3);  // the enemy
    if (mode == 3) {
        unit(4);
        unit(5);
        w.U8(0).U8(1).U8(100);
    }
    // Twenty frames without keys come before decide, to give the window time to open.
    for (int f = 0; f < 20; ++f)
        w.U8(0).U8(0).U8(0);
    w.U8(0x40).U8(0).U8(0);  // decide
    std::vector<fixtures::VoskMember> art;
    fixtures::AddSlgWindowArt(&art);
    return Joined({w.bytes(), fixtures::BuildVoskArchive(art).bytes});
}

void SlgWindowSeeds(Corpus& corpus) {
    corpus["slgwindow"] = {{"choice", SlgWindowInput(2, 3)},
                           {"sides", SlgWindowInput(3, 7)},
                           {"bad-face", SlgWindowInput(2, 200)}};
}

// One trainer and two trainees on the sample tables; the frames pick the
// trainer, then a trainee (trained at once), then cancel.
Bytes TrainingInput(std::uint8_t trainerLevel, std::uint8_t story) {
    // Three rows follow the count byte, and each is ten bytes: three single bytes, a 32-bit value
    // and three more bytes. A row added or removed has to be matched by the count, or the frames
    // would be read from the wrong place.
    fixtures::ByteWriter w;
    w.U32(700).U8(3);
    w.U8(1).U8(1).U8(40).U32(10).U8(1).U8(trainerLevel).U8(2);
    // story stands in both of the first two bytes of this row, so "bad-names" puts 200 in the two
    // places at once while the rows around it stay valid.
    w.U8(story).U8(story).U8(5).U32(300).U8(2).U8(0).U8(0);
    w.U8(3).U8(3).U8(99).U32(400).U8(6).U8(0).U8(1);
    w.U8(0);
    // Idle frames separate the steps: twelve while the screen opens and six after each choice. The
    // part has 28 frames in all. Down and decide follow in neighbouring frames, with no idle frame
    // between them.
    for (int f = 0; f < 12; ++f)
        w.U8(0).U8(0).U8(0);
    w.U8(0x40).U8(0).U8(0);  // decide on the trainer
    for (int f = 0; f < 6; ++f)
        w.U8(0).U8(0).U8(0);
    w.U8(0x08).U8(0).U8(0).U8(0x40).U8(0).U8(0);  // down, decide
    for (int f = 0; f < 6; ++f)
        w.U8(0).U8(0).U8(0);
    w.U8(0x80).U8(0).U8(0);  // cancel
    std::vector<fixtures::VoskMember> art;
    fixtures::AddTrainingArt(&art);
    return Joined({w.bytes(), fixtures::BuildVoskArchive(art).bytes,
                   fixtures::TrainingInfoArchive(30), fixtures::StatusArchive()});
}

void TrainingSeeds(Corpus& corpus) {
    // The second seed raises both arguments past the ordinary ones, 20 for the trainer's level and
    // 200 for the story number, so the lookups by those numbers are tried with values outside the
    // sample tables.
    corpus["training"] = {{"train-one", TrainingInput(2, 2)},
                          {"bad-names", TrainingInput(20, 200)}};
}

void ConstructionSeeds(Corpus& corpus) {
    // Both functions give a level for a row and a building. The first ignores the row: building 2
    // has level 2 and building 5 has none. The second knows just building 2 and falls with the
    // row, from 9 in row 0 to 5 in row 4, so levels do not always rise.
    const auto three = [](std::int32_t, std::int32_t b) { return b <= 3 ? b : 0; };
    const auto falling = [](std::int32_t row, std::int32_t b) { return b == 2 ? 9 - row : 0; };
    // The last two archives use the same levels as the first and change a length argument, 100 and
    // 121, so what differs is the size of the file and not its values.
    corpus["construction"] = {{"three-buildings", fixtures::ConstructionInfoArchive(three)},
                              {"falling-levels", fixtures::ConstructionInfoArchive(falling)},
                              {"short-file", fixtures::ConstructionInfoArchive(three, 100)},
                              {"long-file", fixtures::ConstructionInfoArchive(three, 121)}};
}

// Skill files as the editor saves them: a plain skill, one whose choices
// lie outside their tables, and a cut one.
void SkillFileSeeds(Corpus& corpus) {
    fixtures::SkillRow plain;
    plain.globalId = 101;
    plain.localId = 1;
    plain.name = "Blade";
    plain.type = 1;
    plain.timing = 2;
    plain.attribute = 2;
    plain.opponent.target = 0x1002;
    // A copy with three fields changed: an attribute and an ability outside their tables and a
    // negative duration. The rest stays valid, so a reader that rejects the file does so because
    // of these.
    fixtures::SkillRow odd = plain;
    odd.attribute = 9;
    odd.ability = 77;
    odd.opponent.duration = -51;
    // Half of a valid save, rounded down. The start is intact, so a reader gets past its first
    // checks and runs out of data in the middle of a field or a record.
    Bytes cut = fixtures::SkillSave(plain, 0, 0);
    cut.resize(cut.size() / 2);
    corpus["skillfile"] = {{"plain", fixtures::SkillSave(plain, 0, 0)},
                           {"odd-choices", fixtures::SkillSave(odd, 1, 0x10)},
                           {"cut", cut}};
}

// A height byte, then the text: the screens' own lines.
void KelTextSeeds(Corpus& corpus) {
    const auto seed = [](std::uint8_t height, const std::string& text) {
        // The height is one byte and the text runs to the end without a length. The first two
        // texts are converted to code page 932 by the caller; the third ends in 0x82, which opens
        // a two-byte character that never comes.
        Bytes out{height};
        out.insert(out.end(), text.begin(), text.end());
        return out;
    };
    corpus["keltext"] = {
        {"notice", seed(20, text::Cp932("ソルヴェイン <蒼き焔> を手に入れました。"))},
        {"lines", seed(14, text::Cp932("スキルを習得しますか？\nはい\n"))},
        {"lead-byte", seed(18, "skill 1" + std::string("\x82"))}};
}

void StorySeeds(Corpus& corpus) {
    // Only the fields set here differ from the default record, which serves as "quiet". "version2"
    // writes that same default with another version number, and "rows" puts the quiet chunk and a
    // variable chunk into one data block.
    fixtures::AdvStateRecord effects;
    effects.vibrate = 1;
    effects.vibratePriority = 0x4000010;
    effects.smooth = 1;
    effects.object3D = 1;
    effects.scene3D = "scene";
    const fixtures::Bytes quiet = fixtures::AdvStateChunk({});
    corpus["storyscene"] = {
        {"quiet", quiet},
        {"effects", fixtures::AdvStateChunk(effects)},
        {"version2", fixtures::AdvStateChunk({}, 2)},
        {"rows", fixtures::StorySceneData({quiet, fixtures::VariableChunk({{"g0", 5}})})}};
    corpus["textcommand"] = {
        {"plain", fixtures::ScenarioAssembler::AssembleFile("text 0 7 0 \"hello\"\n")},
        {"named", fixtures::ScenarioAssembler::AssembleFile(
                      "text 1 8 400001 \"name\" \"line\" y1,1,2,7\"rb\"\n")}};
    // A mask byte, then the format and the arguments, NUL-separated.
    const auto format = [](std::uint8_t mask, const std::vector<std::string>& parts) {
        // Separators go between the parts and not after the last one: a mask with "f" and "x"
        // gives mask, f, NUL, x. The format is always the first part.
        Bytes out{mask};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0)
                out.push_back(0);
            out.insert(out.end(), parts[i].begin(), parts[i].end());
        }
        return out;
    };
    // The number in "typed" is four raw bytes, 2A 01 00 00, which is 298 with the low byte first;
    // its length is given because a plain literal would end at the first zero. "mismatch" asks for
    // more arguments than it has. In "escapes" 0x82 stands right before a backslash, which can be
    // the second byte of a character.
    corpus["scriptformat"] = {
        {"typed", format(2, {"%s has %03d\\n\\q%%", "Ann", std::string("\x2a\x01\x00\x00", 4)})},
        {"mismatch", format(1, {"%s %n %*d", "x"})},
        {"escapes", format(0, {"a\\qb\\xc\x82\\\\"})}};
}

}  // namespace

}  // namespace talvenia

// main stays global; it names the program's parts through this.
using namespace talvenia;

// Returns 2 for a wrong call, 1 when building or writing fails and 0 on success, so the calling
// script can tell a usage error from a failed run.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        // The seeds are all built in memory before the first folder is made. An exception from a
        // fixture therefore leaves the target folder as it was, with no half-written set.
        Corpus corpus;
        // Runs before FolderSeeds, which reads the input session made here. With the two swapped
        // nothing would fail, but the "runoptions" seed would carry an empty session.
        FormatSeeds(corpus);
        FolderSeeds(corpus);
        MovieSeeds(corpus);
        MessageTextSeeds(corpus);
        StorySeeds(corpus);
        ScreenPopupSeeds(corpus);
        {
            // The screens cut their pictures wherever the pictures let them:
            // a sheet at an eighth a side runs the same paths, and its
            // decode no longer takes most of each input's time.
            const fixtures::ScopedArtShrink shrink(8);
            StatusScreenSeeds(corpus);
            PartyEditSeeds(corpus);
            SkillSwapSeeds(corpus);
            SkillCardSeeds(corpus);
            TrainingSeeds(corpus);
        }
        // The party window's sheets stay whole: shrunk, its seeds reach a
        // quarter fewer edges.
        SlgWindowSeeds(corpus);
        ConstructionSeeds(corpus);
        SkillFileSeeds(corpus);
        KelTextSeeds(corpus);
        for (const auto& [target, seeds] : corpus) {
            // An existing folder is accepted and files of the same name are written again. Nothing
            // is deleted, so a seed that has been renamed or dropped leaves its old file behind
            // from an earlier run.
            const fs::path folder = fs::path(argv[1]) / target;
            fs::create_directories(folder);
            for (const auto& [name, bytes] : seeds)
                fixtures::WriteFileBytes((folder / name).string(), bytes);
        }
        std::printf("seeds of %zu targets written to %s\n", corpus.size(), argv[1]);
    } catch (const std::exception& e) {
        // Failures from the fixtures, from at(), from the file system and from the turn-save check
        // all end here and are reported by their message. Files written before a failure in the
        // loop above stay where they are.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
