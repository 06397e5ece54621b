#pragma once
// The voices of a list and whose turn it is, shared by the lists that play
// one sound on several voices in turn (COVlist, CWavelist).
#include <cstdint>
#include <memory>
#include <new>

namespace talvenia::lib {

template <class Voice>
class CVoiceTurns {
public:
    // count new voices, replacing any; false for a count of 0 or less or
    // when they cannot be made.
    bool Create(std::int32_t count) {
        Clear();
        if (count <= 0)
            return false;
        voices_.reset(new (std::nothrow) Voice[static_cast<std::size_t>(count)]);
        if (voices_ == nullptr)
            return false;
        count_ = count;
        return true;
    }

    // The voice whose turn it is, stopped and rewound when it still plays;
    // null when there is none, or when the list's one voice still sounds.
    Voice* Next() {
        if (count_ == 0 || (count_ == 1 && voices_[0].IsPlaying()))
            return nullptr;
        if (next_ >= count_)
            next_ = 0;
        Voice& voice = voices_[next_++];
        if (voice.IsPlaying())
            voice.StopAndRewind();
        return &voice;
    }

    // Releases every voice from the last to the first and frees them.
    void Clear() {
        for (std::int32_t i = count_ - 1; i >= 0; --i)
            voices_[i].Release();
        voices_.reset();
        next_ = 0;
        count_ = 0;
    }

    std::int32_t Count() const { return count_; }
    Voice* At(std::int32_t i) { return i >= 0 && i < count_ ? &voices_[i] : nullptr; }

private:
    std::unique_ptr<Voice[]> voices_;
    std::int32_t next_ = 0;
    std::int32_t count_ = 0;
};

}  // namespace talvenia::lib
