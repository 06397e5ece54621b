// Sequence mode: up to five tracks scheduled by entries.
#include <algorithm>

#include "engine/eso/EsoPlay.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

// Runs a flat list of entries against one frame counter. Kind 14 entries cut the list into steps:
// on each frame UpdateSequence marks the tracks of earlier steps done, runs the entries of the
// current one through RunEntry and stops at the next. Tracks are matched to kind 4 entries by
// order alone, the first being track 0. RunEntry leaves flags in trackPlay_, which then decide
// which tracks advance, loop or are hidden, and whether finished_ is set.
constexpr int kEntrySoundSlots = 100;

}  // namespace

// soundSlots_ must already hold at least 100 entries, or the subtraction wraps around; callers
// check slot against 0..99 first.
int& CTestESOPlay::EntrySound(int slot) {
    const std::size_t first = soundSlots_.size() - kEntrySoundSlots;
    return soundSlots_[first + static_cast<std::size_t>(slot)];
}

int CTestESOPlay::TrackCount() const {
    return single_ || tracks_.empty() ? 1
                                      : std::min(static_cast<int>(tracks_.size()), kEsoMaxTracks);
}

// Outside single mode an index out of range is drawn to the nearest track.
EsoTrack& CTestESOPlay::TrackAt(int t) {
    if (single_ || tracks_.empty())
        return embedded_;
    return tracks_[static_cast<std::size_t>(std::clamp(t, 0, TrackCount() - 1))];
}

void CTestESOPlay::BeginSequence() {
    single_ = false;
    playing_ = true;
    endReported_ = false;
}

// Takes the start of the nth kind 14 entry as the frame; with fewer than n, the last one met
// counts. With steps starting at 40 and 90, n = 2 gives frame 90, so a track starting at 60 stands
// at 30 and one starting at 100 at 0.
void CTestESOPlay::JumpToStep(int n) {
    int frame = 0;
    int met = 0;
    for (const EsoSequenceEntry& e : entries_) {
        if (e.kind != 14 || met >= n)
            continue;
        frame = e.start;
        ++met;
    }
    frame_ = n > 0 ? frame : 0;
    step_ = n;
    jump_ = true;
    // Each track's own frame stands where the play's frame puts it.
    for (int t = 0; t < TrackCount() && !single_; ++t) {
        EsoTrack& track = TrackAt(t);
        track.frame = std::max(0, frame_ - track.startFrame);
    }
}

void CTestESOPlay::RunEntry(const EsoSequenceEntry& e) {
    const auto flagTrack = [this](int t) -> EsoTrackPlay* {
        return t >= 0 && t < TrackCount() ? &trackPlay_[static_cast<std::size_t>(t)] : nullptr;
    };
    switch (e.kind) {
        case 5:
            if (frame_ == e.start && e.soundSlot >= 0 && e.soundSlot < kEntrySoundSlots)
                if (const int s = EntrySound(e.soundSlot); s >= 0)
                    AudioPlay(s);
            return;
        case 8: {
            Layer& l = layers_[static_cast<std::size_t>(e.layer & 1)];
            // Taken once, at the window's start, because colour is overwritten on each frame. From
            // 0 to 200 over frames 10 to 30, frame 15 gives k = 0.25 and a value of 50.
            if (frame_ == e.start)
                std::copy(std::begin(l.colour), std::end(l.colour), std::begin(l.saved));
            const float k = e.End() == e.start ? 1.0f
                                               : static_cast<float>(frame_ - e.start) /
                                                     static_cast<float>(e.End() - e.start);
            for (int i = 0; i < 4; ++i)
                l.colour[i] = static_cast<std::uint8_t>(
                    static_cast<float>(l.saved[i]) +
                    (static_cast<float>(e.colour[i]) - static_cast<float>(l.saved[i])) * k);
            return;
        }
        case 9:
            if (frame_ == e.start)
                EsoCameraSetShake(e.interval, e.amplitudeXY, e.amplitudeXY * 2, e.amplitudeZ,
                                  e.amplitudeZ * 2, 0, e.End() - frame_ + 1);
            return;
        case 10:
            if (EsoTrackPlay* tp = flagTrack(e.track))
                tp->loop = true;
            return;
        case 11:
            if (EsoTrackPlay* tp = flagTrack(e.track))
                tp->keep = true;
            return;
        case 12:
            if (EsoTrackPlay* tp = flagTrack(e.track))
                tp->done = true;
            return;
        case 14:
            ++step_;
            mirrorReset_ = true;
            return;
        default:
            return;
    }
}

void CTestESOPlay::UpdateSequence() {
    const int tracks = TrackCount();
    if (frame_ == 0 || jump_) {
        for (int t = tracks - 1; t >= 0; --t) {
            EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(t)];
            // Index 0 is the global root and -1 no object, so neither may go back to the pool.
            for (int* base : {&tp.firstBase, &tp.secondBase})
                if (CTest3DObject* o = EsoObjectPool().At(*base); o && *base > 0) {
                    EsoObjectPool().UnUseObject(o);
                    o->Release();
                }
            tp.firstBase = NewLinkedObject(root_, false);
            tp.secondBase = NewLinkedObject(0, false);
        }
        // A jump can land past the windows of loop and keep entries, so they are applied here; the
        // walk below clears them again for steps already passed.
        if (jump_)
            for (const EsoSequenceEntry& e : entries_)
                if (e.kind == 10 || e.kind == 11)
                    RunEntry(e);
    }
    enabled_.fill(false);
    // Held fixed during the walk: a kind 14 entry raises step_ on the way, and the entries after
    // it must wait for the next frame.
    const int stepAtStart = step_;
    int g = 0, s = 0;
    for (const EsoSequenceEntry& e : entries_) {
        if (e.kind == 4)
            ++g;
        if (frame_ == 0 && e.kind == 5) {
            if (e.soundSlot >= 0 && e.soundSlot < kEntrySoundSlots)
                EntrySound(e.soundSlot) = AudioLoad(e.soundName.c_str());
            else
                Report(SRCLOC, ReportLevel::Error, "sound slot %d out of range", e.soundSlot);
        }
        if (s > stepAtStart)
            break;
        if (s < stepAtStart) {
            if (g > 0 && g <= tracks) {
                EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(g - 1)];
                // With loop and keep cleared too, the end of this method hides the track even if
                // it was looping or kept.
                tp.done = true;
                tp.loop = tp.keep = false;
            }
        } else {
            if (e.kind == 4 && g > 0 && g <= tracks)
                enabled_[static_cast<std::size_t>(g - 1)] = true;
            // A step entry fires one frame early: with start 50 the counter rises at frame 49, so
            // an entry behind it starting at 50 runs on time.
            const int from = e.kind == 14 ? e.start - 1 : e.start;
            const int to = e.kind == 14 ? e.End() - 1 : e.End();
            if (from <= frame_ && frame_ <= to)
                RunEntry(e);
        }
        if (e.kind == 14)
            ++s;
    }
    bool unfinished = false;
    std::vector<int> collected;
    for (int t = tracks - 1; t >= 0; --t) {
        EsoTrack& track = TrackAt(t);
        EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(t)];
        const bool started = frame_ >= track.startFrame;
        if (enabled_[static_cast<std::size_t>(t)] && started && !tp.done)
            StepTrack(t, track.frame, track.mirror);
        if (!tp.done) {
            if (started)
                ++track.frame;
            // A track that has wrapped once no longer holds the play open.
            unfinished = unfinished || !tp.looping;
            continue;
        }
        track.frame = 0;
        if (tp.loop) {
            tp.done = false;
            if (!tp.looping) {
                tp.looping = true;
                unfinished = true;
            }
        }
        collected.push_back(t);
    }
    // Returning here skips the hiding, so the last tracks stay as their final step left them.
    finished_ = !unfinished;
    if (finished_)
        return;
    for (const int t : collected) {
        EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(t)];
        if (!tp.loop && !tp.keep && !tp.hiddenAfterEnd) {
            SetTrackShown(t, false);
            tp.hiddenAfterEnd = true;
        }
    }
}

}  // namespace talvenia::engine
