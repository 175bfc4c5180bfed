#pragma once
// EnterEditor: what the main window's 进入编辑器按钮 does.

#include <QString>
#include <functional>

class QWidget;

namespace ovax::audio {
class AudioChannel;
}

namespace ovax::editor {

class RowPreview;

// When a show is open in the player (the table "opened" can be made current), calls
// resetPlayer (the player's ResetPlayer, which also disables 清除格式按钮); minimises
// mainWindow; runs EditorWindow modally until it closes; then restores mainWindow and
// centres it on its screen. importChannel is the process-wide ImportChannel; the row editor
// measures with rowEditorChannel (RowEditorChannel) and previews through rowEditorPreview.
void EnterEditor(QWidget& mainWindow, const QString& dataFolder, audio::AudioChannel& importChannel,
                 audio::AudioChannel& rowEditorChannel, RowPreview& rowEditorPreview,
                 const std::function<void()>& resetPlayer);

}  // namespace ovax::editor
