/*
 * Loads one sound into the first voice, gives the other voices duplicates of it, and plays them in
 * turn. Create must come before a load, which fails on an empty list.
 */
#include "lib/sound/OVlist.h"

namespace talvenia::lib {

int COVlist::Create(std::int32_t count) {
    return voices_.Create(count) ? 1 : 0;
}

int COVlist::DuplicateFirst() {
    for (std::int32_t i = 1; i < voices_.Count(); ++i)
        if (!voices_.At(i)->Duplicate(voices_.At(0))) {
            Clear();
            return 0;
        }
    return 1;
}

int COVlist::Load(os::FileHandle handle, std::uint32_t size) {
    COVStatic* first = voices_.At(0);
    if (first == nullptr || first->Open(handle, size) != 0)
        return 0;
    return DuplicateFirst();
}

int COVlist::LoadFile(const char* path) {
    COVStatic* first = voices_.At(0);
    if (first == nullptr || first->OpenFile(path) != 0)
        return 0;
    return DuplicateFirst();
}

// Returns 1 even when no voice was available or its Play failed.
int COVlist::PlayNext(std::int32_t attenuation, bool loop) {
    if (COVStatic* voice = voices_.Next()) {
        voice->SetVolume(attenuation);
        voice->Play(loop);
    }
    return 1;
}

int COVlist::StopAll() {
    for (std::int32_t i = 0; i < voices_.Count(); ++i)
        if (voices_.At(i)->IsPlaying())
            voices_.At(i)->StopAndRewind();
    return 1;
}

// Voices are stopped before the list lets go of them.
void COVlist::Clear() {
    StopAll();
    voices_.Clear();
}

}  // namespace talvenia::lib
