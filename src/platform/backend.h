#pragma once

// The device backend is chosen once, at start-up, before any platform service
// is used. The SDK never asks which one runs; only the platform's own service
// files do.
namespace platform {

enum class BackendKind {
    Headless,  // virtual desktop, captured audio, scripted input, virtual clock
    Sdl,       // a real SDL2 window, audio device, keyboard and joystick
};

void SelectBackend(BackendKind kind);
BackendKind CurrentBackend();

}  // namespace platform
