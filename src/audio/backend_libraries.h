#pragma once
// FFmpeg and SDL2 are loaded by the program itself, not by the dynamic linker when the
// process starts: with their own dependencies they are well over a hundred libraries, and
// loading them takes longer than starting the whole toolkit. The player starts the load on
// a thread of its own once its window is on screen (startLoadingBackendLibraries); the
// first call into FFmpeg or SDL2 waits for it. Programs that never start it (ovx, the
// tests) load at their first call.
//
// The engine keeps calling FFmpeg and SDL2 by their own names: backend_libraries.cpp
// defines each function it uses and forwards it to the loaded library. A function used
// for the first time is added to the list there (the linker names it otherwise).

#include <functional>
#include <string>

namespace ovax::audio {

// Starts the load in the background and returns at once; a second start loads nothing
// again. done, when given, runs once the load has ended, well or not: on the loading
// thread, or at once on the caller's when the load ended before.
void startLoadingBackendLibraries(std::function<void()> done = {});
// Waits for the load, starting it first when nobody has; true when every library, of the
// major version the engine was built against, and every function it calls were found.
bool backendLibrariesLoaded();
// What was missing (a library, or a function and its library); empty after a good load.
std::string backendLoadError();

}  // namespace ovax::audio
