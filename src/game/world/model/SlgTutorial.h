#pragma once
// The tutorials the story has offered on the map (label, scenario and the
// tutorial's name each) and the mission information (label and scenario of
// the briefing event).
#include <array>
#include <string>
#include <vector>

#include "lib/base/HResult.h"

namespace talvenia::game::slg {

struct STutorialEntry {
    std::array<std::string, 3> text;
};

class CSLGTutorial {
public:
    void Clear();
    void SetMissionInfo(const char* label, const char* scenario);
    // 1 when an entry of that name exists (nothing added), else 0.
    HRESULT AddTutorial(const char* label, const char* scenario, const char* name);
    bool IsMissionInfoSet() const {
        return !missionInfo_.text[0].empty() && !missionInfo_.text[1].empty();
    }
    const STutorialEntry& GetMissionInfo() const { return missionInfo_; }
    // 1-based; null past the end.
    const STutorialEntry* GetTutorial(int n) const;
    int CountTutorials() const { return static_cast<int>(list_.size()); }

private:
    std::vector<STutorialEntry> list_;
    STutorialEntry missionInfo_;
};

CSLGTutorial& SLGTutorial();

}  // namespace talvenia::game::slg
