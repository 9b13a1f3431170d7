#pragma once

// SIGINT and SIGTERM ask the program to end. Caught, they only set a flag,
// so the program can close its window the way a user does and save what it
// must; the flag is read once per frame by whoever owns the window.
namespace platform {

// Installs the handlers; further calls change nothing.
void CatchTerminationSignals();
// True once a caught signal has come and the request was not taken yet.
bool IsTerminationRequested();
// Takes the request: true when there was one.
bool TakeTerminationRequest();

}  // namespace platform
