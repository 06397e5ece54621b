/*
 * Controls the volume of one mixer line per object, over a mixer handle that all objects share.
 * The first Init opens the mixer and fills a ring of lines, headed by LineList(), with speaker
 * destinations and some of their sources. Init then takes a line of the wanted type out of the
 * ring, and Term puts it back. When the last user ends, Term frees the ring and closes the mixer.
 * GetVolume and SetVolume need an Init that found a volume control.
 */
#include "lib/sound/MixerHandy.h"

#include <new>
#include <vector>

#include "lib/base/TryAllocate.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

// instances counts the Inits not yet undone by Term; the handle stays open while it is above zero.
struct SMixerState {
    audio::MixerHandle handle = 0;
    std::uint32_t instances = 0;
};

SMixerState& State() {
    static SMixerState s;
    return s;
}

constexpr std::uint32_t kFlags = audio::kMixerObjectHandle;

// Null means the code has no text here, and ReportMixerResult then prints the number in hex.
const char* ResultText(std::uint32_t code) {
    switch (code) {
        case 2:
            return text::Cp932("hmxobj パラメータで指定したデバイス識別子は無効です。");
        case 4:
            return text::Cp932(
                "指定されたリソースは、割り当て可能な最大数のクライアントに既に割り当てられてい"
                "ます。");
        case 5:
            return text::Cp932("hmxobj パラメータで指定したハンドルは無効です。");
        case 6:
            return text::Cp932(
                "hmxobj "
                "パラメータで指定したオブジェクトは利用可能なミキサーデバイスがありません。");
        case 7:
            return text::Cp932("リソースを割り当てることが出来ません。");
        case 10:
            return text::Cp932("１つ以上のフラグが無効です。");
        case 11:
            return text::Cp932("１つ以上のパラメータが無効です。");
        case 1024:
            return text::Cp932("オーディオライン参照は無効です。");
        case 1025:
            return text::Cp932("コントロール参照は無効です。");
        default:
            return nullptr;
    }
}

// The kept controls of a line, added to it; -1 when the query failed.
std::int32_t CheckControls(audio::MixerHandle handle, std::uint32_t lineId, std::uint32_t count,
                           std::uint32_t lineChannels, CMixerLine* line) {
    std::vector<audio::MixerControlInfo> controls(count);
    if (ReportMixerResult(
            audio::MixerGetLineControls(handle, lineId, count, controls.data(), kFlags),
            "CheckControls") != 0)
        return -1;
    std::int32_t kept = 0;
    for (const audio::MixerControlInfo& c : controls) {
        if (c.controlType != audio::kControlVolume && c.controlType != audio::kControlMute)
            continue;
        auto* control = new (std::nothrow) CMixerControl2();
        // A failed allocation ends the loop but keeps what was added: after one control the result
        // is 1, and MakeLine still keeps the line.
        if (control == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            break;
        }
        control->id = c.controlId;
        control->type = c.controlType;
        control->items = c.items;
        control->SetName(c.name);
        control->minimum = c.minimum;
        control->maximum = c.maximum;
        // On a line with 2 channels the volume control gets 2 and the mute control 1. Init sizes
        // its value buffer from the volume control's count.
        control->channels = c.controlType == audio::kControlMute ? 1 : lineChannels;
        line->AddControl(control);
        ++kept;
    }
    return kept;
}

// Returns a line not yet in the ring, or null when it has no volume or mute control or the query
// failed (0 and -1 both fail the test below).
CMixerLine* MakeLine(audio::MixerHandle handle, const audio::MixerLineInfo& info) {
    auto* line = new (std::nothrow) CMixerLine();
    if (line == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    line->id = info.lineId;
    line->type = info.componentType;
    line->SetName(info.name);
    if (CheckControls(handle, info.lineId, info.controls, info.channels, line) > 0)
        return line;
    line->ClearControls();
    delete line;
    return nullptr;
}

// 0 means a null list or a failed query. 1 means only that the source was read: it is also
// returned when the source is passed over or MakeLine gives no line.
std::int32_t GetSrcLine(audio::MixerHandle handle, std::uint32_t destination, std::uint32_t source,
                        CMixerLine* list) {
    if (list == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 0;
    }
    audio::MixerLineInfo info;
    info.destination = destination;
    info.source = source;
    if (ReportMixerResult(audio::MixerGetLineInfo(handle, &info, kFlags | audio::kLineInfoBySource),
                          "mixerGetLineInfo( - source - )") != 0)
        return 0;
    if (info.controls == 0 || (info.componentType != audio::kLineSynthesizer &&
                               info.componentType != audio::kLineCompactDisc &&
                               info.componentType != audio::kLineWaveOut))
        return 1;
    if (CMixerLine* line = MakeLine(handle, info); line != nullptr)
        list->AppendToRing(line);
    return 1;
}

// Unlinks first, so that no neighbour in the ring is left pointing at freed memory.
void DeleteLine(CMixerLine* line) {
    line->Unlink();
    line->ClearControls();
    delete line;
}

}  // namespace

// Hands the code back unchanged so that callers can report and test in one expression. With the
// label "mixerOpen", code 3 has no text and prints as "mixerOpen( 0x00000003 )".
std::uint32_t ReportMixerResult(std::uint32_t code, const char* label) {
    if (code == 0)
        return 0;
    if (const char* text = ResultText(code); text != nullptr) {
        if (label != nullptr)
            Report(SRCLOC, ReportLevel::Error, "%s( %s )\n", label, text);
        else
            Report(SRCLOC, ReportLevel::Error, "MMRESULT( %s )\n", text);
    } else if (label != nullptr) {
        Report(SRCLOC, ReportLevel::Error, "%s( 0x%08x )\n", label, code);
    } else {
        Report(SRCLOC, ReportLevel::Error, "MMRESULT = 0x%08x\n", code);
    }
    return code;
}

// The head is a sentinel, not a real line: walks start after it and stop on reaching it again, and
// an unlinked head means an empty ring.
CMixerLine& CMixerHandy::LineList() {
    static CMixerLine head;
    return head;
}

void CMixerHandy::GetDstLine(audio::MixerHandle handle, std::uint32_t destinations,
                             CMixerLine* list) {
    for (std::uint32_t d = 0; d < destinations; ++d) {
        audio::MixerLineInfo info;
        info.destination = d;
        if (ReportMixerResult(
                audio::MixerGetLineInfo(handle, &info, kFlags | audio::kLineInfoByDestination),
                "CMixerHandy::GetDstLine()") != 0)
            continue;
        if (info.componentType != audio::kLineSpeakers)
            continue;
        CMixerLine* line = MakeLine(handle, info);
        // The sources of a speaker destination are read only if the destination itself was kept.
        if (line == nullptr)
            continue;
        list->AppendToRing(line);
        for (std::uint32_t s = 0; s < info.connections; ++s)
            (void)GetSrcLine(handle, d, s, list);  // a failed source is reported and skipped
    }
}

// Returns 1 at once on an object already initialised, whatever type is asked for. The device
// number selects a mixer only while no instance exists; later objects share the open handle.
std::int32_t CMixerHandy::Init(std::uint32_t componentType, std::uint32_t device) {
    SMixerState& s = State();
    if (device >= audio::MixerGetNumDevs()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 0;
    }
    if (initialised_ != 0)
        return 1;
    CMixerLine& list = LineList();
    if (s.instances == 0) {
        audio::MixerCaps caps{};
        if (ReportMixerResult(audio::MixerGetDevCaps(device, &caps), "mixerGetDevCaps") != 0)
            return 0;
        if (ReportMixerResult(audio::MixerOpen(&s.handle, device, kFlags), "mixerOpen") != 0)
            return 0;
        GetDstLine(s.handle, caps.destinations, &list);
        // instances is still 0 here, so after the close the next Init starts again from opening
        // the mixer.
        if (!list.IsLinked()) {
            (void)ReportMixerResult(audio::MixerClose(s.handle), "mixerClose");
            s.handle = 0;
            Report(SRCLOC, ReportLevel::Information, "%s",
                   text::Cp932("CMixerHandy::Init( ラインがありません )\n"));
            return 0;
        }
    }
    // Counted and marked before the search because the failure path below calls Term, which does
    // nothing unless initialised_ is set. For a sole instance the count then goes from 1 back to
    // 0, and Term frees the ring and closes the mixer.
    ++s.instances;
    initialised_ = 1;
    // Type 0 takes no line: the object only keeps the mixer open and the ring filled, for example
    // for CountLines.
    if (componentType == 0)
        return 1;
    // The head's own type is 0: a search for any other type finds a line.
    auto* line = static_cast<CMixerLine*>(list.FindLineByType(componentType));
    if (line == nullptr) {
        Term();
        Report(SRCLOC, ReportLevel::Information, "%s",
               text::Cp932("CMixerHandy::Init( 目的のタイプがありません )\n"));
        return 0;
    }
    // Out of the ring, the line belongs to this object until Term; searches by other objects no
    // longer meet it.
    line->Unlink();
    line_ = line;
    if (CMixerControl2* c = line->Controls(); c != nullptr) {
        mute_ = static_cast<CMixerControl2*>(c->FindByType(audio::kControlMute));
        volume_ = static_cast<CMixerControl2*>(c->FindByType(audio::kControlVolume));
    }
    // A line with only a mute still counts as success, but GetVolume and SetVolume will then
    // return 0.
    if (volume_ == nullptr)
        return 1;
    channels_ = TryAllocateArray<std::uint32_t>(volume_->channels);
    if (channels_ == nullptr) {
        // Without a buffer the line keeps only its mute.
        volume_ = nullptr;
        Report(SRCLOC, ReportLevel::Information, "%s",
               text::Cp932("CMixerHandy::Init( ヴォリューム用にメモリを確保できませんでした )\n"));
        return 1;
    }
    channelCount_ = volume_->channels;
    return 1;
}

void CMixerHandy::Term() {
    if (initialised_ == 0)
        return;
    initialised_ = 0;
    CMixerLine& list = LineList();
    // The line goes back before the count is checked, so that the last Term frees it with the rest
    // of the ring. mute_ and volume_ point at controls of that line and are only dropped, not
    // deleted.
    if (line_ != nullptr)
        list.AppendToRing(line_);
    line_ = nullptr;
    mute_ = nullptr;
    volume_ = nullptr;
    channels_.reset();
    channelCount_ = 0;
    SMixerState& s = State();
    if (s.instances > 0)
        --s.instances;
    if (s.instances == 0) {
        // The next line is read before this one is freed.
        for (CChain* n = list.NextInRing(); n != &list;) {
            CChain* next = n->NextInRing();
            DeleteLine(static_cast<CMixerLine*>(n));
            n = next;
        }
        (void)ReportMixerResult(audio::MixerClose(s.handle), "mixerClose");
        s.handle = 0;
    }
}

// Fills the request shared by GetVolume and SetVolume. values points into channels_ without owning
// it: a get writes its results there and a set takes its input from there.
bool CMixerHandy::BuildDetails(audio::MixerControlDetails* details) {
    if (volume_ == nullptr || channelCount_ == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    details->size = 24;
    details->controlId = volume_->id;
    details->channels = volume_->channels;
    details->items = volume_->items;
    details->valueSize = 4;
    details->values = channels_.get();
    return true;
}

// Reads all channels into channels_ but hands back only the first: with 100 and 200 the result is
// 100. On failure *value is left untouched.
std::int32_t CMixerHandy::GetVolume(std::uint32_t* value) {
    audio::MixerControlDetails details;
    if (value == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 0;
    }
    if (!BuildDetails(&details))
        return 0;
    if (ReportMixerResult(
            audio::MixerGetControlDetails(State().handle, &details, kFlags | audio::kDetailsValue),
            "GetVolume") != 0)
        return 0;
    *value = channels_[0];
    return 1;
}

// Gives every channel the same value, so a difference between channels is lost. The value is not
// compared with the control's minimum and maximum here.
std::int32_t CMixerHandy::SetVolume(std::uint32_t value) {
    audio::MixerControlDetails details;
    if (!BuildDetails(&details))
        return 0;
    for (std::uint32_t i = 0; i < channelCount_; ++i)
        channels_[i] = value;
    if (ReportMixerResult(
            audio::MixerSetControlDetails(State().handle, &details, kFlags | audio::kDetailsValue),
            "GetVolume") != 0)
        return 0;
    return 1;
}

// Counts only lines now in the ring: of two lines of a type, one held by an initialised object
// leaves a count of 1. Before the first Init the ring is empty and the result is 0.
std::uint32_t CMixerHandy::CountLines(std::uint32_t componentType) {
    CMixerLine& list = LineList();
    std::uint32_t count = 0;
    for (CChain* n = list.NextInRing(); n != &list; n = n->NextInRing())
        if (static_cast<CMixerControl*>(n)->type == componentType)
            ++count;
    return count;
}

}  // namespace talvenia::lib
