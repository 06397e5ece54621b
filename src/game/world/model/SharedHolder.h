#pragma once
// A unit several battle requests share: each holder counts once, and the
// last one to let it go releases its role characters and deletes it. Such
// units stand on no side list.
namespace talvenia::game::slg {

class CSLGUnit;

class CSharedHolder {
public:
    CSharedHolder() = default;
    // Takes a new unit (count 1); null holds nothing.
    explicit CSharedHolder(CSLGUnit* unit);
    CSharedHolder(const CSharedHolder& other) { Assign(other); }
    CSharedHolder& operator=(const CSharedHolder& other) {
        if (this != &other) {
            Assign(other);
        }
        return *this;
    }
    ~CSharedHolder() { Release(); }

    // Takes other's unit; its own block goes first. The same block: nothing.
    void Assign(const CSharedHolder& other);
    void Release();
    CSLGUnit* Get() const { return block_ ? block_->object : nullptr; }
    int Count() const { return block_ ? block_->count : 0; }

private:
    struct SBlock {
        int count;
        CSLGUnit* object;
    };
    SBlock* block_ = nullptr;
};

// The story's counted reference to an event battle's enemy unit.
using CSLGUnitRef = CSharedHolder;

// Releases the unit's three roles when holder is the last that holds it.
void ResetUnitRoleLinks(const CSharedHolder& holder);

}  // namespace talvenia::game::slg
