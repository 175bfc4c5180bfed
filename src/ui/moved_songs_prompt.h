#pragma once
// When a show is opened: songs that are no longer where the show says are looked for beside
// the show (storage/moved_songs.h), and when some are found the user is asked once whether
// the show should point to them. Nothing is written unless the user says "更新".

#include <QString>
#include <QStringList>
#include <functional>

#include "ui/prompts.h"

class QWidget;

namespace ovax::ui {

// How the question and the messages reach the user.
struct MovedSongsDialogs {
    std::function<int(const QString& text, const QString& title, const QStringList& buttons)>
        choose;
    std::function<void(const QString& text, const QString& title, Icon icon)> message;
};

// Runs before the show at path is opened (it must not be open in the engine yet). A file
// that does not open or is not a show is left to the open that follows.
void OfferMovedSongs(const QString& path, const MovedSongsDialogs& dialogs);
// The same, with the dialogs of prompts() over parent.
void OfferMovedSongs(const QString& path, QWidget* parent);

}  // namespace ovax::ui
