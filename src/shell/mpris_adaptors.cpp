/*
 * Passes property reads and method calls from the bus on to a single MprisService and keeps
 * nothing but the pointer to it. The root adaptor's texts and lists are fixed, while a player
 * property is read from the service anew at each request. Qt exports adaptor slots under their C++
 * names, which is why the methods are capitalised as MPRIS spells them: renaming one would change
 * the bus interface.
 */
#include "shell/mpris_adaptors.h"

#include "shell/mpris_service.h"

namespace ovax::shell {

// The service is the QObject parent as well: ExportAdaptors looks for adaptors among the
// registered object's children, and the parent deletes them.
MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisRootAdaptor::identity() const {
    return MprisService::kIdentity;
}

QString MprisRootAdaptor::desktopEntry() const {
    return MprisService::kDesktopEntry;
}

// Only file, because openUri() acts on nothing but local file URLs.
QStringList MprisRootAdaptor::supportedUriSchemes() const {
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const {
    return {QStringLiteral("application/x-ovax-show")};
}

void MprisRootAdaptor::Raise() {
    service_->raise();
}

void MprisRootAdaptor::Quit() {
    service_->quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return service_->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return service_->metadata();
}

double MprisPlayerAdaptor::volume() const {
    return service_->volume();
}

qlonglong MprisPlayerAdaptor::position() const {
    return service_->position();
}

bool MprisPlayerAdaptor::canGoNext() const {
    return service_->canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const {
    return service_->canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const {
    return service_->canPlay();
}

bool MprisPlayerAdaptor::canPause() const {
    return service_->canPause();
}

bool MprisPlayerAdaptor::canSeek() const {
    return service_->canSeek();
}

void MprisPlayerAdaptor::Next() {
    service_->next();
}

void MprisPlayerAdaptor::Previous() {
    service_->previous();
}

void MprisPlayerAdaptor::Pause() {
    service_->pause();
}

void MprisPlayerAdaptor::PlayPause() {
    service_->playPause();
}

void MprisPlayerAdaptor::Stop() {
    service_->stop();
}

void MprisPlayerAdaptor::Play() {
    service_->play();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    service_->seek(Offset);
}

// The object path is unwrapped to plain text, the form trackPath() yields and setPosition()
// compares with.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    service_->setPosition(TrackId.path(), Position);
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri) {
    service_->openUri(Uri);
}

}  // namespace ovax::shell
