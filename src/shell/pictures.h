#pragma once
// The program's own pictures: the window icon and the banners, rendered from their drawings
// (assets/shell) when the program is built.

#include <QIcon>
#include <QPixmap>
#include <thread>

namespace ovax::shell {

QIcon programIcon();
QPixmap topBanner();
QPixmap bottomBanner();

// The first picture a program reads makes the toolkit load every image plug-in it has
// (some ten libraries); this reads one on a thread of its own while the window is being
// built, so that neither the window nor its first paint waits for that.
class ImagePluginsWarmUp {
public:
    ImagePluginsWarmUp();
    ~ImagePluginsWarmUp();  // waits for the thread
    ImagePluginsWarmUp(const ImagePluginsWarmUp&) = delete;
    ImagePluginsWarmUp& operator=(const ImagePluginsWarmUp&) = delete;

private:
    std::thread thread_;
};

}  // namespace ovax::shell
