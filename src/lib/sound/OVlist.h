#pragma once
// A list of decoded voices sharing one sound: the first decodes it, the
// others duplicate its buffer, and PlayNext plays them in turn so the sound
// can overlap itself. Operations return 1 or 0.
#include <cstdint>

#include "lib/sound/OVStatic.h"
#include "lib/sound/VoiceTurns.h"

namespace talvenia::lib {

class COVlist {
public:
    COVlist() = default;
    COVlist(const COVlist&) = delete;
    COVlist& operator=(const COVlist&) = delete;
    virtual ~COVlist() { Clear(); }

    // count new voices; 0 for a count of 0 or less or when they cannot be
    // made.
    int Create(std::int32_t count);
    // The first voice decodes (COVStatic::Open: the handle stays the
    // caller's), every other duplicates it. A failed open gives 0; a failed
    // duplicate clears the list and gives 0.
    int Load(os::FileHandle handle, std::uint32_t size);
    int LoadFile(const char* path);
    // Plays the next voice at the attenuation; a list of one voice that
    // still sounds is left alone. An empty list plays nothing.
    int PlayNext(std::int32_t attenuation, bool loop);
    int StopAll();
    void Clear();

    std::int32_t Count() const { return voices_.Count(); }
    COVStatic* Voice(std::int32_t i) { return voices_.At(i); }

private:
    int DuplicateFirst();

    CVoiceTurns<COVStatic> voices_;
};

}  // namespace talvenia::lib
