#pragma once
// Every test program runs in a home of its own: HOME and the XDG folders point into a
// fresh folder under the temp folder, removed when the program ends. Nothing a test or the
// code under it writes (Qt's QtProject.conf, GStreamer's registry, PulseAudio's cookie, the
// program's settings) reaches the real home of whoever runs the tests.
// XDG_RUNTIME_DIR moves too, unless the launcher says that the one it set holds a server of
// the test's own (OVAX_TEST_KEEP_RUNTIME_DIR=1, tests/run_with_pulseaudio.sh).

namespace ovax::testing {

void useOwnHome();

// Stops the program with a message when one test runs longer than the limit (240 s, or
// OVAX_TEST_LIMIT_SECONDS), naming the test, so a wait that has no deadline fails with
// its name rather than at ctest's timeout.
void limitEachTest();

}  // namespace ovax::testing
