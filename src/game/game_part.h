#pragma once

namespace tobikumoGameSDK3rd {

// The base of every piece of the game that keeps state and draws itself.
// The game manager owns the parts as members, switches their active flags
// per game state and draws them in a fixed order, so the destructor is
// deliberately not virtual: a part is never deleted through this base.
class CGamePart {
public:
    CGamePart() = default;

    // Puts the part into its start state; 1.
    virtual int Reset() { return 1; }
    // Draws the part onto the game's draw target; 1.
    virtual int Draw() { return 1; }

    // Draw when active; 1 without drawing otherwise.
    int DrawIfActive() { return Active ? Draw() : 1; }

    // Read and written by the game manager only.
    bool Active = false;

protected:
    ~CGamePart() = default;
    CGamePart(const CGamePart&) = default;
    CGamePart& operator=(const CGamePart&) = default;
};

}  // namespace tobikumoGameSDK3rd
