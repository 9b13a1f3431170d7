#pragma once

namespace tobikumoGameSDK3rd {

// The folder the game reads and writes its files in. They are named
// relative to the current directory, which the start-up object captures as
// the base directory; started from elsewhere, the game moves to the folder
// of its executable when only that holds the "image" folder. When neither
// does, one line on stderr says so and the game runs on where it was
// started. Called once, before the start-up object is built.
enum class GameDirectory {
    Current,     // the current directory holds the game's files
    Executable,  // the executable's folder does and became current
    Missing,     // neither does
};
GameDirectory ChooseGameDirectory();

}  // namespace tobikumoGameSDK3rd
