#pragma once
// RowEditorDialog ("编辑"): all fields of the editor grid's current row at once, with a small
// preview player to listen to the song, take start and end points from it and hear the
// volumes. Its results go back into the grid only; the show file changes when it is saved.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ovax::audio {
class AudioChannel;
}
namespace ovax::ui {
class SpinEdit;
}

namespace ovax::editor {

class EditorWindow;
class RowPreview;
class WaveformView;

class RowEditorDialog : public QDialog {
    Q_OBJECT
public:
    // Works on window's current grid row. channel measures a newly chosen file (the
    // process-wide RowEditorChannel); preview is created inside the dialog and closed on
    // every way out of it.
    RowEditorDialog(EditorWindow& window, audio::AudioChannel& channel, RowPreview& preview);
    ~RowEditorDialog() override;

    // The spinners' upper limits. 循环 holds two characters, so the loop count stops at 99.
    static constexpr int kLoopLimit = 99;
    static constexpr int kFadeStep = 100;
    static constexpr int kFadeLimit = 5000;
    static constexpr int kVolumeLimit = 100;

    void done(int result) override;

public slots:
    void applyToCurrent();
    void applyToAll();
    void chooseFile();
    void takeStartPoint();
    void takeEndPoint();

private:
    void buildControls();
    void placeAtOpening();
    void listCatalogue();
    void copyRowIn();
    void writePlayDefaults();  // ShowRowDefaults into the boxes of columns 5 to 11
    void followVolumeBoxes();
    void followWaveform();
    QStringList rowTexts() const;  // the twelve controls, in grid column order
    void setPreviewVolume(const QString& text);
    void closePreview();
    void takePoint(QLineEdit* box);  // the preview's position, when it has one

    EditorWindow& window_;
    audio::AudioChannel& channel_;
    RowPreview& preview_;
    int row_ = -1;
    bool previewOpen_ = false;
    QMetaObject::Connection focusWatch_;

    QLabel* rowNumber_ = nullptr;
    QComboBox* segment_ = nullptr;
    QLabel* song_ = nullptr;
    QToolButton* chooseButton_ = nullptr;
    QLineEdit* cue_ = nullptr;
    ui::SpinEdit* loops_ = nullptr;
    QLineEdit* start_ = nullptr;
    QPushButton* takeStartButton_ = nullptr;
    QLineEdit* end_ = nullptr;
    QPushButton* takeEndButton_ = nullptr;
    QLabel* duration_ = nullptr;
    ui::SpinEdit* fadeIn_ = nullptr;
    ui::SpinEdit* fadeOut_ = nullptr;
    ui::SpinEdit* songVolume_ = nullptr;
    ui::SpinEdit* hostVolume_ = nullptr;
    WaveformView* waveform_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QPushButton* applyAllButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// The editor's row-editor opener: runs RowEditorDialog modally over window for its current
// row; does nothing while the grid has no current row.
void OpenRowEditor(EditorWindow& window, audio::AudioChannel& channel, RowPreview& preview);

}  // namespace ovax::editor
