/*
 * Adapts the ruby run buffer to the history's list interface, and connects the history and the
 * current-window lookup to these implementations. InstallMessageTextSaveLinks makes both
 * connections; ResetTextState drops the window one, so it must be installed again afterwards.
 */
#include "engine/text/HistoryRuby.h"

#include <memory>
#include <new>

#include "engine/save/LocalSceneParam.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

std::uint32_t CHistoryRubyList::GetCount() const {
    return static_cast<std::uint32_t>(buffer_.Entries().size());
}

std::uint32_t CHistoryRubyList::GetLine(std::uint32_t i) const {
    return i < GetCount() ? buffer_.Entries()[i].paragraph : 0;
}

std::uint32_t CHistoryRubyList::GetColumn(std::uint32_t i) const {
    return i < GetCount() ? buffer_.Entries()[i].column : 0;
}

HRESULT CHistoryRubyList::AddMoved(const IHistoryRubyList& from, std::uint32_t i,
                                   std::uint32_t line, std::uint32_t column) {
    // The interface does not expose whole entries, so only another CHistoryRubyList can be copied
    // from. Line and column must fit 16 bits: 65535 passes, 65536 is refused.
    const auto* source = dynamic_cast<const CHistoryRubyList*>(&from);
    if (source == nullptr || i >= source->GetCount() || line > 0xFFFF || column > 0xFFFF)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    STextRubyEntry entry = source->buffer_.Entries()[i];
    entry.paragraph = static_cast<std::uint16_t>(line);
    entry.column = static_cast<std::uint16_t>(column);
    entry.committed = true;
    return buffer_.AddEntry(entry);
}

HRESULT CHistoryRubyList::WriteSave(lib::IRWFile* file) const {
    std::uint32_t written = 0;
    return buffer_.Save(file, &written);
}

HRESULT CHistoryRubyList::ReadSave(lib::IRFile* file) {
    std::uint32_t read = 0;
    return buffer_.Load(file, &read);
}

namespace {

class CLocalSceneWindowParam final : public ISceneWindowParam {
public:
    std::int32_t GetCurrentWindow() const override { return LocalSceneParam().GetCurrentWindow(); }
};

}  // namespace

const ISceneWindowParam& LocalSceneWindowParam() {
    static const CLocalSceneWindowParam param;
    return param;
}

void InstallMessageTextSaveLinks() {
    // Without memory the factory hands out a null pointer instead of throwing.
    SetHistoryRubyFactory([]() -> std::unique_ptr<IHistoryRubyList> {
        return std::unique_ptr<IHistoryRubyList>(new (std::nothrow) CHistoryRubyList);
    });
    SetSceneWindowParam(&LocalSceneWindowParam());
}

}  // namespace talvenia::engine
