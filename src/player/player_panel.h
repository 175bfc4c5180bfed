#pragma once
// The dedicated player's panel, 选择夹1: a one-page tab control (page "专用播放器", its own tab
// hidden under the main window's tab bar) holding the player grid, the spectrum, the 播放信息
// group, the picture buttons, the clear-format button and the progress slider, plus the
// three timers of the player. Widgets only: the logic lives in the controller and its parts.

#include <QTabWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace ovax::audio {
class SpectrumView;
}

namespace ovax::ui {
class Grid;
class PictureButton;
}  // namespace ovax::ui

namespace ovax::player {

class InfoGroup;

// Faces of the picture buttons; the face shown is the player's state.
enum class PlayFace { Play = 0, Pause = 1 };
enum class HostFace { Off = 0, On = 1 };

// Columns of the player grid.
enum PlayerColumn { kColumnNumber = 0, kColumnSegment = 1, kColumnCue = 2, kColumnSong = 3 };
// The grid's width in the window of the default size; a wider grid gives its columns room.
constexpr int kGridDesignWidth = 495;

class PlayerPanel : public QTabWidget {
    Q_OBJECT
public:
    // The panel's size in the window of the default size.
    static constexpr QSize kDefaultSize{800, 441};
    // How much shorter than its default the panel can get: the spectrum's share.
    static constexpr int kSpectrumGive = 21;
    static constexpr int kMinimumWidth = 600;

    explicit PlayerPanel(QWidget* parent = nullptr);

    // Places the controls for the panel's size (done at every resize).
    void layOut(QSize size);

    QWidget* page() const { return page_; }
    ui::Grid* grid() const { return grid_; }                               // 高级表格1
    QGroupBox* spectrumGroup() const { return spectrumGroup_; }            // 分组框2
    audio::SpectrumView* spectrumBox() const { return spectrumBox_; }      // 图片框3
    InfoGroup* info() const { return info_; }                              // 分组框1
    ui::PictureButton* enterEditorButton() const { return enterEditor_; }  // 进入编辑器按钮
    ui::PictureButton* openButton() const { return open_; }                // 打开ovx文件按钮
    ui::PictureButton* playPauseButton() const { return playPause_; }      // 播放暂停按钮
    ui::PictureButton* stopButton() const { return stop_; }                // 停止按钮
    ui::PictureButton* hostModeButton() const { return hostMode_; }        // 主持模式按钮
    QPushButton* clearFormatButton() const { return clearFormat_; }        // 清除格式按钮
    QSlider* progressSlider() const { return progress_; }                  // 播放进度条
    QTimer* loopTimer() const { return loopTimer_; }                       // 循环播放时钟
    QTimer* progressTimer() const { return progressTimer_; }  // 更新播放进度条时钟
    QTimer* spectrumTimer() const { return spectrumTimer_; }  // 频谱时钟

    // The face shown, with the name a screen reader gives the button: what a click does now.
    void showPlayFace(PlayFace face);
    void showHostFace(HostFace face);

    // Paints 图片框3 black, erasing the last spectrum frame.
    void blankSpectrum();

    // What a row's play shows. The clocks: the loop timer every 100 ms, the progress every
    // 500 ms, the spectrum every 100 ms.
    void startClocks();
    // The progress and the spectrum stand still, the spectrum blank; the loop timer runs on.
    void stopDisplay();
    // All three clocks stop, the spectrum blank.
    void stopClocks();
    void showSongLength(int seconds);  // the slider's range
    void rewindProgress();             // the slider back at its start
    // The grid's current row coloured as played (yellow), and every row white again.
    void markCurrentRowPlayed();
    void clearColouring();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::PictureButton* pictureButton(const char* name, int x, const QStringList& faces);

    QWidget* page_;
    ui::Grid* grid_;
    QGroupBox* spectrumGroup_;
    audio::SpectrumView* spectrumBox_;
    InfoGroup* info_;
    ui::PictureButton* enterEditor_;
    ui::PictureButton* open_;
    ui::PictureButton* playPause_;
    ui::PictureButton* stop_;
    ui::PictureButton* hostMode_;
    QPushButton* clearFormat_;
    QLabel* progressCaption_;
    QSlider* progress_;
    QTimer* loopTimer_;
    QTimer* progressTimer_;
    QTimer* spectrumTimer_;
};

}  // namespace ovax::player
