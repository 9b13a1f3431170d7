/*
 * Holds the two key buffers every device shares, and the default queries, which treat any nonzero
 * byte as down.
 */
#include "input/key_state_base.h"

#include <cstring>

namespace tobikumoGameSDK3rd {

// Both buffers start zeroed, so no key reads pressed before the first poll.
CKeyStateBase::CKeyStateBase() { std::memset(KeyStates, 0, sizeof KeyStates); }

bool CKeyStateBase::IsKeyDown(std::int32_t key) { return IsKeyCode(key) && CurrentKeyStates()[key] != 0; }

bool CKeyStateBase::IsKeyPressed(std::int32_t key) {
    return IsKeyCode(key) && CurrentKeyStates()[key] != 0 && PreviousKeyStates()[key] == 0;
}

std::uint8_t* CKeyStateBase::GetKeyStates() { return CurrentKeyStates(); }

void CKeyStateBase::ClearKeyStates() { std::memset(KeyStates, 0, sizeof KeyStates); }

}  // namespace tobikumoGameSDK3rd
