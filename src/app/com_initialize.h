#pragma once

// COM start-up per thread, counted so that every DirectX wrapper can start
// and stop COM in balance on whichever thread it lives: only the first
// initialise of a thread starts COM and only the last uninitialise stops it.
namespace tobikumoGameSDK3rd {

// 0 COM is initialised on the calling thread, 1 CoInitialize failed (logged).
int InitializeComForThread();
// 0 done, 1 the calling thread has no initialise to undo (it never
// initialised, or its initialise failed).
int UninitializeComForThread();

}  // namespace tobikumoGameSDK3rd
