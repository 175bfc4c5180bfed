#pragma once
// Work that the window's first frame needs but the UI thread need not do itself, done on
// threads of their own while the toolkit starts and the window is built.

#include <functional>
#include <thread>

namespace ovax::shell {

// A thread running one piece of such work; destroying it waits for the work to end.
class WarmUp {
public:
    explicit WarmUp(const std::function<void()>& work) : thread_(work) {}
    ~WarmUp() { thread_.join(); }
    WarmUp(const WarmUp&) = delete;
    WarmUp& operator=(const WarmUp&) = delete;

private:
    std::thread thread_;
};

// fontconfig reads its configuration and caches (some 10 ms), which Qt's font database
// waits for at the window's first text. Needs no toolkit yet.
void warmUpFonts();
// The first picture a program reads makes Qt load every image plug-in it has (some ten
// libraries), which the banners and the style's group box frame would wait for. Needs
// the application object.
void warmUpPictures();

}  // namespace ovax::shell
