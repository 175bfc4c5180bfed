/*
 * Runs one editing session as a single blocking call, handing the screen from the main window to
 * the editor and back; the editor lives only inside the inner block, so it is destroyed before the
 * main window returns.
 */
#include "editor/enter_editor.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "editor/editor_window.h"
#include "editor/row_editor_dialog.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"

namespace ovax::editor {

void EnterEditor(QWidget& mainWindow, const QString& dataFolder, audio::AudioChannel& importChannel,
                 audio::AudioChannel& rowEditorChannel, RowPreview& rowEditorPreview,
                 const std::function<void()>& resetPlayer) {
    // The alias switch comes first, so resetPlayer runs with the player's table current; an empty
    // callback is skipped.
    if (storage::TableEngine::instance().setCurrentAlias(storage::ALIAS_PLAYER) && resetPlayer) {
        resetPlayer();
    }
    mainWindow.showMinimized();
    {
        // Application-modal without a parent window: a window manager may hide the
        // transient children of a minimised window, and the editor must stay in sight.
        EditorWindow editor(dataFolder, importChannel);
        editor.setWindowModality(Qt::ApplicationModal);
        // The row argument is ignored because OpenRowEditor reads the grid's cursor row itself.
        // Capturing by reference holds because exec blocks here.
        editor.setRowEditorOpener([&](EditorWindow& window, int) {
            OpenRowEditor(window, rowEditorChannel, rowEditorPreview);
        });
        editor.exec();
    }
    mainWindow.showNormal();
    const QScreen* screen =
        mainWindow.screen() ? mainWindow.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The frame includes the title bar, and move places the frame's corner: 800x600 on a
        // 1920x1040 area at 0,0 lands at 560,220.
        QRect frame = mainWindow.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        mainWindow.move(frame.topLeft());
    }
}

}  // namespace ovax::editor
