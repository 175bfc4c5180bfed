#include "audio/output_news.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ovax::audio {
namespace {
OutputNews* news = nullptr;

void queueToUi(OutputRole output) {
    // After the application has gone (the engine closes its devices at exit) nobody listens.
    if (QCoreApplication::instance() == nullptr || news == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        news, [output] { emit news->reported(output); }, Qt::QueuedConnection);
}
}  // namespace

OutputNews& OutputNews::instance() {
    if (news == nullptr) {
        qRegisterMetaType<OutputRole>();
        news = new OutputNews;  // kept: the engine may report up to the end
        OutputRoute::setListener(&queueToUi);
    }
    return *news;
}

}  // namespace ovax::audio
