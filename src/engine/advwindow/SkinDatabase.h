#pragma once
// Window skins: how the message window and the speaker-name window look
// (picture set, sizes, text settings, frame layers, name window placement,
// wait icons). Read once from "skin.def" by the skin job on the worker;
// afterwards only read.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "lib/base/HResult.h"
#include "platform/os/File.h"

namespace talvenia::engine::AdvWindow {

constexpr std::size_t kSkinMaxName = 260;
constexpr std::size_t kSkinStatusCount = 8;
constexpr std::size_t kSkinWaitIconCount = 7;

constexpr std::int32_t kSkinOriginBegin = 0;
constexpr std::int32_t kSkinOriginCenter = 1;
constexpr std::int32_t kSkinOriginEnd = 2;

constexpr std::int32_t kSkinLayerVariable = 0;
constexpr std::int32_t kSkinLayerFixed = 1;

// Sizing of a frame piece: horizontal in bits 0-1, vertical in bits 4-5.
constexpr std::int32_t kSkinSizingFixed = 0;
constexpr std::int32_t kSkinSizingStretch = 1;
constexpr std::int32_t kSkinSizingWrap = 2;
constexpr std::int32_t kSkinSizingVerticalShift = 4;

constexpr std::int32_t kSkinOpacityBase = 0;
constexpr std::int32_t kSkinOpacityFrame = 1;

// Skin option flags.
constexpr std::uint32_t kSkinNameExist = 1;
constexpr std::uint32_t kSkinFaceExist = 2;

struct SSkinOriginPos {
    std::int32_t origin;
    std::int32_t offset;
};

struct SSkinPoint {
    std::int32_t x;
    std::int32_t y;
};

struct SSkinSize {
    std::int32_t width;
    std::int32_t height;
};

struct SSkinPart {
    std::int32_t x;
    std::int32_t y;
    std::int32_t sizing;
};

// Picture index, source position and size of a picture piece.
struct SSkinImage {
    std::int32_t index;
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

struct SSkinTextInfo {
    std::int32_t marginLeft;
    std::int32_t marginTop;
    std::int32_t marginRight;
    std::int32_t marginBottom;
    std::int32_t fontFace;
    std::int16_t textFontSize;
    std::int16_t textFontWeight;
    std::int16_t rubyFontSize;
    std::int16_t rubyFontWeight;
    std::int16_t lineSpace;
    std::int16_t lineHeight;  // -1: from the font
    std::int16_t charSpace;
    std::int16_t charAlign;
};

// Frame piece order of SSkinVariableLayer::parts.
enum SkinPartIndex : std::size_t {
    kPartTopLeft,
    kPartTopRight,
    kPartBottomLeft,
    kPartBottomRight,
    kPartTop,
    kPartBottom,
    kPartLeft,
    kPartRight,
    kPartCenter,
    kPartCount
};

// Piece sizes of SSkinVariableLayer::frame.
enum SkinFrameIndex : std::size_t {
    kFrameLeft,
    kFrameRight,
    kFrameTop,
    kFrameBottom,
    kFrameHCenter,
    kFrameVCenter,
    kFrameCount
};

struct SSkinVariableLayer {
    std::int32_t kind;
    SSkinOriginPos margin[4];  // left, top, right, bottom
    SSkinSize maxSize;         // -1: not given
    SSkinSize minSize;
    std::int32_t opacity;
    std::int32_t blend;
    std::int32_t image;
    SSkinPoint status[kSkinStatusCount];
    std::int32_t frame[kFrameCount];
    SSkinPart parts[kPartCount];
};

struct SSkinFixedLayer {
    std::int32_t kind;
    SSkinOriginPos margin[2];  // left, top
    std::int32_t opacity;
    std::int32_t blend;
    SSkinPoint status[kSkinStatusCount];
    SSkinImage image;
};

struct SSkinWaitIcon {
    std::uint32_t option;
    SSkinOriginPos margin[2];  // left, top
    std::int32_t opacity;
    std::int32_t blend;
    SSkinImage image;  // the first cell
    std::uint16_t frameCount;
    std::uint16_t interval;
    SSkinPoint nextCell;
};

// Whether an icon may be stored: blend below 7, a known opacity, a size
// that is not negative, a frame count and an interval.
bool IsStorableWaitIcon(const SSkinWaitIcon& icon);

using SkinLayer = std::variant<SSkinVariableLayer, SSkinFixedLayer>;

class CWindowSkinInfo {
public:
    CWindowSkinInfo();
    virtual ~CWindowSkinInfo() = default;
    CWindowSkinInfo(const CWindowSkinInfo&) = default;
    CWindowSkinInfo& operator=(const CWindowSkinInfo&) = default;

    // A null size stores (-1, -1).
    void SetMaxSize(const SSkinSize* size);
    void SetMinSize(const SSkinSize* size);
    // A null size stores (100, 100).
    HRESULT SetDefaultSize(const SSkinSize* size);
    HRESULT GetDefaultSize(SSkinSize* out) const;
    const SSkinSize& GetMaxSize() const { return maxSize_; }
    const SSkinSize& GetMinSize() const { return minSize_; }

    HRESULT AddLayer(const SSkinVariableLayer* layer);
    HRESULT AddLayer(const SSkinFixedLayer* layer);
    void ClearLayers() { layers_.clear(); }
    const std::vector<SkinLayer>& GetLayers() const { return layers_; }

    HRESULT GetTextInfo(SSkinTextInfo* out) const;
    HRESULT SetTextInfo(const SSkinTextInfo* info);
    const SSkinTextInfo& TextInfo() const { return text_; }

private:
    SSkinSize maxSize_{};
    SSkinSize minSize_{};
    SSkinSize defaultSize_{};
    std::vector<SkinLayer> layers_;
    SSkinTextInfo text_{};
};

class CSkinInfo {
public:
    CSkinInfo() = default;
    virtual ~CSkinInfo() = default;
    CSkinInfo(const CSkinInfo&) = default;
    CSkinInfo& operator=(const CSkinInfo&) = default;

    const char* GetImageSetName() const { return imageSet_.c_str(); }
    HRESULT SetImageSetName(const char* name);

    CWindowSkinInfo& GetMessageWindow() { return message_; }
    const CWindowSkinInfo& GetMessageWindow() const { return message_; }
    CWindowSkinInfo& GetNameWindow() { return name_; }
    const CWindowSkinInfo& GetNameWindow() const { return name_; }

    HRESULT GetNamePosition(SSkinOriginPos* horizontal, SSkinOriginPos* vertical) const;
    HRESULT SetNamePosition(const SSkinOriginPos* horizontal, const SSkinOriginPos* vertical);

    std::int32_t GetNameLeftMargin() const { return nameLeftMargin_; }
    std::int32_t GetNameRightMargin() const { return nameRightMargin_; }
    std::int32_t GetNameWidthMin() const { return nameWidthMin_; }
    std::int32_t GetNameWidthMax() const { return nameWidthMax_; }
    std::int32_t GetNameHeight() const { return nameHeight_; }
    void SetNameLeftMargin(std::int32_t v) { nameLeftMargin_ = v; }
    void SetNameRightMargin(std::int32_t v) { nameRightMargin_ = v; }
    void SetNameWidthMin(std::int32_t v) { nameWidthMin_ = v; }
    void SetNameWidthMax(std::int32_t v) { nameWidthMax_ = v; }
    void SetNameHeight(std::int32_t v) { nameHeight_ = v; }

    const SSkinWaitIcon* GetWaitIcons() const { return waitIcons_; }
    const SSkinWaitIcon* GetHiddenWaitIcons() const { return hiddenWaitIcons_; }
    // plain: Push .. Voice, else the hidden kinds.
    HRESULT GetWaitIcon(bool plain, std::uint32_t index, SSkinWaitIcon* out) const;
    HRESULT SetWaitIcon(bool plain, std::uint32_t index, const SSkinWaitIcon* icon);

    std::uint32_t GetOptionFlags() const { return optionFlags_; }
    void SetOptionFlags(std::uint32_t flags) { optionFlags_ = flags; }

private:
    std::string imageSet_;
    CWindowSkinInfo message_;
    CWindowSkinInfo name_;
    SSkinOriginPos nameHorizontal_{};
    SSkinOriginPos nameVertical_{};
    std::int32_t nameLeftMargin_ = 0;
    std::int32_t nameRightMargin_ = 0;
    std::int32_t nameWidthMin_ = 0;
    std::int32_t nameWidthMax_ = 0;
    std::int32_t nameHeight_ = 0;
    SSkinWaitIcon waitIcons_[kSkinWaitIconCount]{};
    SSkinWaitIcon hiddenWaitIcons_[kSkinWaitIconCount]{};
    std::uint32_t optionFlags_ = 0;
};

struct SSkinParseState;

class CSkinDatabase {
public:
    class CSkinData : public CSkinInfo {
    public:
        explicit CSkinData(const CSkinInfo& look, const char* name);
        // A copy that cannot get its memory throws std::runtime_error.
        CSkinData(const CSkinData& other);
        CSkinData& operator=(const CSkinData& other);
        ~CSkinData() override = default;

        const char* GetName() const { return name_.c_str(); }

    private:
        std::string name_;
    };

    CSkinDatabase();
    virtual ~CSkinDatabase();
    CSkinDatabase(const CSkinDatabase&) = delete;
    CSkinDatabase& operator=(const CSkinDatabase&) = delete;

    // Parses length bytes from file's position, text or compiled. Skins made
    // before a failing statement stay until Clear.
    HRESULT Load(os::FileHandle file, std::uint32_t length, bool compiled);
    void Clear();

    CSkinData* CreateSkin(const char* name, std::int32_t* outIndex = nullptr);
    // Exact names; -1 when none.
    std::int32_t FindSkin(const char* name, CSkinData** outSkin = nullptr);
    std::size_t GetSkinCount() const { return skins_.size(); }
    const CSkinData* GetSkin(std::size_t index) const;

    // Picture-set names, compared without letter case.
    std::int32_t RegisterImageSet(const char* name);
    std::int32_t FindImageSet(const char* name) const;
    const char* GetImageSetName(std::size_t index) const;
    std::size_t GetImageSetCount() const { return imageSets_.size(); }

    const CSkinInfo& Template() const { return template_; }
    // The keyword handlers' side: null outside a load.
    SSkinParseState* ParseState() { return state_.get(); }

private:
    std::vector<std::unique_ptr<CSkinData>> skins_;
    std::vector<std::string> imageSets_;
    CSkinInfo template_;
    std::unique_ptr<SSkinParseState> state_;
};

using CSkinData = CSkinDatabase::CSkinData;

// begin + offset, the middle + offset or end + offset.
std::int32_t ResolveSkinOrigin(std::int32_t begin, std::int32_t end, const SSkinOriginPos& rule);

}  // namespace talvenia::engine::AdvWindow
