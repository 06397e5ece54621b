#pragma once
// The text history's ruby list of a line, over the text code's ruby buffer,
// and the scene's current window for the message info packs, over the local
// scene parameters. Start-up installs both.
#include <cstdint>

#include "engine/save/TextHistory.h"
#include "engine/text/AdvTextInfoPack.h"
#include "engine/text/TextInfoBuffers.h"

namespace talvenia::engine {

class CHistoryRubyList final : public IHistoryRubyList {
public:
    std::uint32_t GetCount() const override;
    std::uint32_t GetLine(std::uint32_t i) const override;
    std::uint32_t GetColumn(std::uint32_t i) const override;
    // Takes annotation i of another history ruby list; the copy is saved
    // with the line (it counts as committed).
    HRESULT AddMoved(const IHistoryRubyList& from, std::uint32_t i, std::uint32_t line,
                     std::uint32_t column) override;
    HRESULT WriteSave(lib::IRWFile* file) const override;
    HRESULT ReadSave(lib::IRFile* file) override;

    CTextRubyInfoBuffer& Buffer() { return buffer_; }
    const CTextRubyInfoBuffer& Buffer() const { return buffer_; }

private:
    CTextRubyInfoBuffer buffer_;
};

// The local scene parameters' current window, as the message info packs ask.
const ISceneWindowParam& LocalSceneWindowParam();

// Installs the history's ruby factory and the packs' window source.
void InstallMessageTextSaveLinks();

}  // namespace talvenia::engine
