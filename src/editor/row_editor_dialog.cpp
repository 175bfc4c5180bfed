#include "editor/row_editor_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "audio/audio_channel.h"
#include "editor/audio_import.h"
#include "editor/catalogue_access.h"
#include "editor/editor_grid.h"
#include "editor/editor_message.h"
#include "editor/editor_texts.h"
#include "editor/editor_window.h"
#include "editor/row_preview.h"
#include "editor/waveform_view.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"
#include "ui/file_path.h"
#include "ui/path_label.h"
#include "ui/placement.h"
#include "ui/readable_colour.h"
#include "ui/spin_edit.h"
#include "ui/texts.h"
#include "ui/tr_text.h"

namespace ovax::editor {
namespace {

constexpr int kWidth = 355;
// The song's waveform sits above the preview; the preview and the buttons move down by it.
constexpr int kWaveformTop = 235;
constexpr int kWaveformHeight = 110;
constexpr int kHeight = 384 + kWaveformHeight;
constexpr int kLeft = 50;

constexpr int kPreviewLeft = 5;
constexpr int kPreviewTop = 235 + kWaveformHeight;
constexpr int kPreviewWidth = 340;
constexpr int kPreviewHeight = 68;

constexpr int kButtonLefts[] = {36, 136, 236};
constexpr int kButtonTop = 311 + kWaveformHeight;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 32;

// Seven lines of controls above the preview; two columns from the fourth line on.
constexpr int kLineHeight = 22;
constexpr int lineY(int line) {
    return 8 + 32 * line;
}
constexpr int kCaptionWidth = 66;
constexpr int kLeftCaption = 8;
constexpr int kLeftField = 74;
constexpr int kRightCaption = 184;
constexpr int kRightField = 250;
constexpr int kFieldWidth = 80;
constexpr int kPointWidth = 72;  // start and end boxes leave room for their "~" buttons
constexpr int kPointButtonWidth = 24;

// A press of a spinner that steps by one within 0 to limit. A press past an end does
// nothing; a typed value outside the range steps back into it.
QString stepWithin(const QString& text, int direction, int limit) {
    const int v = ui::leadingInt(text);
    if ((direction > 0 && v >= limit) || (direction < 0 && v <= 0)) {
        return text;
    }
    return QString::number(std::clamp(v + direction, 0, limit));
}

// The fade spinners test their limits on the value before the step only, so a typed
// value between two hundreds moves by a whole hundred (4950 goes up to 5050).
QString stepFade(const QString& text, int direction) {
    const int v = ui::leadingInt(text);
    if ((direction > 0 && v >= RowEditorDialog::kFadeLimit) || (direction < 0 && v <= 0)) {
        return text;
    }
    return QString::number(v + RowEditorDialog::kFadeStep * direction);
}

// The shows' own filter, then a second one over every format the audio engine decodes:
// "全部可播放格式(Mp3文件,...)|*.mp3;*.MP3;...". File names from Windows often carry
// upper-case extensions, which a Linux file dialog might otherwise hide.
QString audioFilter() {
    QStringList names;
    QStringList patterns;
    for (const QString& ext : AudioExtensions()) {
        names << ext.left(1).toUpper() + ext.mid(1) + OVAX_TR("RowEditor", "文件");
        patterns << QStringLiteral("*.") + ext << QStringLiteral("*.") + ext.toUpper();
    }
    return texts::kAudioFilter + QLatin1Char('|') + texts::kPlayableFilterName + QLatin1Char('(') +
           names.join(QLatin1Char(',')) + QStringLiteral(")|") + patterns.join(QLatin1Char(';'));
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, kLineHeight);
    return label;
}

template <typename Label = QLabel>
Label* valueLabel(QWidget* parent, const char* name, int x, int y, int width) {
    auto* label = new Label(parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(x, y, width, kLineHeight);
    label->setTextFormat(Qt::PlainText);
    ui::showAsValue(label);
    return label;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, int x, int y, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(x, y, width, kLineHeight);
    return edit;
}

ui::SpinEdit* spinEdit(QWidget* parent, const char* name, int x, int y) {
    auto* edit = new ui::SpinEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(x, y, kFieldWidth, kLineHeight);
    return edit;
}

QPushButton* pushButton(QWidget* parent, const char* name, const QString& text, QRect rect) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(rect);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

RowEditorDialog::RowEditorDialog(EditorWindow& window, audio::AudioChannel& channel,
                                 RowPreview& preview)
    : QDialog(&window, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      window_(window),
      channel_(channel),
      preview_(preview),
      row_(window.grid().cursorRow()) {
    setObjectName(QStringLiteral("RowEditorDialog"));
    setWindowTitle(texts::kRowEditorCaption);
    setModal(true);
    setFixedSize(kWidth, kHeight);
    buildControls();
    followVolumeBoxes();

    preview_.create(this, kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight);
    previewOpen_ = true;
    preview_.setAutoStart(false);
    preview_.setVolume(100);
    placeAtOpening();
    listCatalogue();
    copyRowIn();  // the volume boxes leave the preview at the song volume
    preview_.setUrl(song_->text());
    waveform_->load(song_->text());
}

RowEditorDialog::~RowEditorDialog() {
    // The boxes lose the focus while the base classes take them down.
    disconnect(focusWatch_);
    closePreview();
}

void RowEditorDialog::buildControls() {
    caption(this, OVAX_TR("RowEditor", "当前环节： 第"), kLeftCaption, lineY(0), 80);
    rowNumber_ = valueLabel(this, "序号标签", 88, lineY(0), 28);
    rowNumber_->setAlignment(Qt::AlignCenter);
    QLabel* segmentCaption = caption(this, OVAX_TR("RowEditor", "环节，名称:"), 118, lineY(0), 70);
    segment_ = new QComboBox(this);
    segment_->setObjectName(QStringLiteral("环节名称组合框"));
    segment_->setEditable(true);  // a row may name a segment the catalogue does not hold
    segment_->setInsertPolicy(QComboBox::NoInsert);
    segment_->setGeometry(188, lineY(0), kWidth - 8 - 188, kLineHeight);
    segmentCaption->setBuddy(segment_);  // a drop-down list is named by its label's relation
    segment_->setAccessibleName(tr("环节名称"));

    caption(this, OVAX_TR("RowEditor", "当前歌曲："), kLeftCaption, lineY(1), kCaptionWidth);
    song_ = valueLabel<ui::PathLabel>(this, "歌曲标签", kLeftField, lineY(1), 241);
    chooseButton_ = new QToolButton(this);
    chooseButton_->setObjectName(QStringLiteral("按钮3"));
    chooseButton_->setText(QStringLiteral("6"));
    chooseButton_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    chooseButton_->setIconSize(QSize(16, 16));
    chooseButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    chooseButton_->setGeometry(kLeftField + 241 + 6, lineY(1) - 1, 24, 24);
    chooseButton_->setToolTip(texts::kChooseFileTip);
    chooseButton_->setAccessibleName(tr("选择音频文件"));
    chooseButton_->setAccessibleDescription(texts::kChooseFileTip);
    connect(chooseButton_, &QToolButton::clicked, this, &RowEditorDialog::chooseFile);

    caption(this, OVAX_TR("RowEditor", "播放提示："), kLeftCaption, lineY(2), kCaptionWidth);
    cue_ = lineEdit(this, "播放提示编辑框", kLeftField, lineY(2), kWidth - 8 - kLeftField);
    cue_->setAccessibleName(tr("播放提示"));

    caption(this, OVAX_TR("RowEditor", "播放次数："), kLeftCaption, lineY(3), kCaptionWidth);
    loops_ = spinEdit(this, "播放次数编辑框", kLeftField, lineY(3));
    loops_->setAccessibleName(tr("播放次数"));
    caption(this, OVAX_TR("RowEditor", "总 长 度："), kRightCaption, lineY(3), kCaptionWidth);
    duration_ = valueLabel(this, "时长标签", kRightField, lineY(3), kFieldWidth);

    caption(this, OVAX_TR("RowEditor", "起    点："), kLeftCaption, lineY(4), kCaptionWidth);
    start_ = lineEdit(this, "起点编辑框", kLeftField, lineY(4), kPointWidth);
    start_->setAccessibleName(tr("起点"));
    takeStartButton_ =
        pushButton(this, "按钮4", QStringLiteral("~"),
                   QRect(kLeftField + kPointWidth + 2, lineY(4), kPointButtonWidth, kLineHeight));
    caption(this, OVAX_TR("RowEditor", "终    点："), kRightCaption, lineY(4), kCaptionWidth);
    end_ = lineEdit(this, "终点编辑框", kRightField, lineY(4), kPointWidth);
    end_->setAccessibleName(tr("终点"));
    takeEndButton_ =
        pushButton(this, "按钮5", QStringLiteral("~"),
                   QRect(kRightField + kPointWidth + 2, lineY(4), kPointButtonWidth, kLineHeight));
    takeStartButton_->setToolTip(texts::kTakeStartTip);
    takeEndButton_->setToolTip(texts::kTakeEndTip);
    takeStartButton_->setAccessibleName(tr("取当前位置为起点"));
    takeEndButton_->setAccessibleName(tr("取当前位置为终点"));
    connect(takeStartButton_, &QPushButton::clicked, this, &RowEditorDialog::takeStartPoint);
    connect(takeEndButton_, &QPushButton::clicked, this, &RowEditorDialog::takeEndPoint);

    caption(this, OVAX_TR("RowEditor", "淡入时间："), kLeftCaption, lineY(5), kCaptionWidth);
    fadeIn_ = spinEdit(this, "淡入时间编辑框", kLeftField, lineY(5));
    fadeIn_->setAccessibleName(tr("淡入时间（毫秒）"));
    caption(this, OVAX_TR("RowEditor", "淡出时间："), kRightCaption, lineY(5), kCaptionWidth);
    fadeOut_ = spinEdit(this, "淡出时间编辑框", kRightField, lineY(5));
    fadeOut_->setAccessibleName(tr("淡出时间（毫秒）"));

    caption(this, OVAX_TR("RowEditor", "歌曲音量："), kLeftCaption, lineY(6), kCaptionWidth);
    songVolume_ = spinEdit(this, "歌曲音量编辑框", kLeftField, lineY(6));
    songVolume_->setAccessibleName(tr("歌曲音量（%）"));
    caption(this, OVAX_TR("RowEditor", "主持音量："), kRightCaption, lineY(6), kCaptionWidth);
    hostVolume_ = spinEdit(this, "主持音量编辑框", kRightField, lineY(6));
    hostVolume_->setAccessibleName(tr("主持音量（%）"));

    for (ui::SpinEdit* fade : {fadeIn_, fadeOut_}) {
        connect(fade, &ui::SpinEdit::spinPressed, this, [fade](int direction) {
            const QString text = stepFade(fade->text(), direction);
            if (text != fade->text()) {
                fade->setText(text);
            }
        });
    }
    const std::pair<ui::SpinEdit*, int> byOne[] = {
        {loops_, kLoopLimit}, {songVolume_, kVolumeLimit}, {hostVolume_, kVolumeLimit}};
    for (const auto& [edit, limit] : byOne) {
        connect(edit, &ui::SpinEdit::spinPressed, this, [edit = edit, limit = limit](int d) {
            const QString text = stepWithin(edit->text(), d, limit);
            if (text != edit->text()) {
                edit->setText(text);
            }
        });
    }

    waveform_ = new WaveformView(this);
    waveform_->setGeometry(kPreviewLeft, kWaveformTop, kWidth - 2 * kPreviewLeft,
                           kWaveformHeight - 4);
    followWaveform();

    const auto& [applyLeft, applyAllLeft, cancelLeft] = kButtonLefts;
    applyButton_ = pushButton(this, "应用到当前按钮", OVAX_TR("RowEditor", "应用到当前"),
                              QRect(applyLeft, kButtonTop, kButtonWidth, kButtonHeight));
    applyAllButton_ = pushButton(this, "应用到全部按钮", OVAX_TR("RowEditor", "应用到全部"),
                                 QRect(applyAllLeft, kButtonTop, kButtonWidth, kButtonHeight));
    cancelButton_ = pushButton(this, "按钮2", OVAX_TR("RowEditor", "取消"),
                               QRect(cancelLeft, kButtonTop, kButtonWidth, kButtonHeight));
    connect(applyButton_, &QPushButton::clicked, this, &RowEditorDialog::applyToCurrent);
    connect(applyAllButton_, &QPushButton::clicked, this, &RowEditorDialog::applyToAll);
    connect(cancelButton_, &QPushButton::clicked, this, &RowEditorDialog::reject);
}

void RowEditorDialog::followVolumeBoxes() {
    // The host hears the song level while in the song box and the host level while in the
    // host box: on every change of either text and whenever either box takes the focus.
    for (ui::SpinEdit* box : {songVolume_, hostVolume_}) {
        if (auto* edit = box->findChild<QLineEdit*>()) {
            connect(edit, &QLineEdit::textChanged, this,
                    [this](const QString& text) { setPreviewVolume(text); });
        }
    }
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (ui::SpinEdit* box : {songVolume_, hostVolume_}) {
            if (now && (now == box || box->isAncestorOf(now))) {
                setPreviewVolume(box->text());
            }
        }
    });
}

// The boxes draw the played part on the waveform; its markers write the boxes back, and a
// click on it moves the preview.
void RowEditorDialog::followWaveform() {
    connect(start_, &QLineEdit::textChanged, waveform_,
            [this](const QString& text) { waveform_->setStartSeconds(StoredSeconds(text)); });
    connect(end_, &QLineEdit::textChanged, waveform_,
            [this](const QString& text) { waveform_->setEndSeconds(StoredSeconds(text)); });
    for (ui::SpinEdit* box : {fadeIn_, fadeOut_, songVolume_}) {
        connect(box, &ui::SpinEdit::textChanged, waveform_, [this] {
            waveform_->setFades(ui::leadingInt(fadeIn_->text()), ui::leadingInt(fadeOut_->text()));
            waveform_->setVolume(ui::leadingInt(songVolume_->text()));
        });
    }
    const auto stored = [](int seconds) {
        return QString::fromStdString(audio::TimeText(seconds));
    };
    connect(waveform_, &WaveformView::startDragged, start_,
            [this, stored](int seconds) { start_->setText(stored(seconds)); });
    connect(waveform_, &WaveformView::endDragged, end_,
            [this, stored](int seconds) { end_->setText(stored(seconds)); });
    connect(waveform_, &WaveformView::seekRequested, this,
            [this](double seconds) { preview_.seekSeconds(seconds); });
    waveform_->setPositionSource(
        [this] { return previewOpen_ ? preview_.positionSeconds() : -1.0; });
}

void RowEditorDialog::setPreviewVolume(const QString& text) {
    preview_.setVolume(std::clamp(ui::leadingInt(text), 0, kVolumeLimit));
}

void RowEditorDialog::placeAtOpening() {
    move(kLeft, std::max(0, ui::verticallyCentredTop(kHeight)));
}

void RowEditorDialog::listCatalogue() {
    auto& engine = storage::TableEngine::instance();
    OpenCatalogueTelling(this, window_.dataFolder());
    segment_->clear();
    if (!engine.setCurrentAlias(storage::ALIAS_CATALOGUE)) {
        return;
    }
    const int count = engine.recordCount();
    for (int r = 1; r <= count; ++r) {
        engine.goTo(r);
        segment_->addItem(QString::fromStdString(storage::fromStored(engine.readField(1))));
    }
}

void RowEditorDialog::copyRowIn() {
    const EditorGrid& grid = window_.grid();
    auto cell = [&](int column) { return grid.text(row_, column); };
    rowNumber_->setText(cell(0));
    segment_->setCurrentText(cell(1));
    cue_->setText(cell(2));
    song_->setText(cell(3));
    song_->setToolTip(cell(3));
    duration_->setText(cell(4));
    loops_->setText(cell(5));
    start_->setText(cell(6));
    end_->setText(cell(7));
    fadeIn_->setText(cell(8));
    fadeOut_->setText(cell(9));
    hostVolume_->setText(cell(10));
    songVolume_->setText(cell(11));
}

QStringList RowEditorDialog::rowTexts() const {
    return {rowNumber_->text(), segment_->currentText(), cue_->text(),        song_->text(),
            duration_->text(),  loops_->text(),          start_->text(),      end_->text(),
            fadeIn_->text(),    fadeOut_->text(),        hostVolume_->text(), songVolume_->text()};
}

void RowEditorDialog::applyToCurrent() {
    EditorGrid& grid = window_.grid();
    const QStringList texts = rowTexts();
    for (int c = 0; c < EditorGrid::kColumns; ++c) {
        grid.setText(row_, c, texts[c]);
    }
    accept();
}

// The play settings (columns 5 to 11) go to every row. What the dialog shows for the
// current row's own fields (segment, cue, file and its duration) goes to the current row,
// as Apply to current would put it there: nothing chosen in the dialog is dropped.
void RowEditorDialog::applyToAll() {
    EditorGrid& grid = window_.grid();
    const QStringList texts = rowTexts();
    for (int c = 1; c <= 4; ++c) {
        grid.setText(row_, c, texts[c]);
    }
    for (int r = 1; r <= grid.dataRows(); ++r) {
        for (int c = 5; c <= 11; ++c) {
            grid.setText(r, c, texts[c]);
        }
    }
    accept();
}

// Another file changes the song and its duration, and its play settings start again from
// those of a new row: points and fades set for the old song do not fit the new one (an end
// point of 00:05 would cut it short). The segment name and the cue stay.
void RowEditorDialog::chooseFile() {
    const QString path =
        EditorOpenFile(this, texts::kOpenDialogCaption,
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       audioFilter(), ui::FileKind::Songs);
    if (path.isEmpty() || path == song_->text()) {
        return;
    }
    // Field 文件位置 would keep only part of a longer path, and the row would name a file
    // that does not exist.
    if (!PathFitsShow(path)) {
        EditorMessage(this, texts::kChosenPathTooLong + path, ui::Icon::Warning,
                      texts::kTitleWarning);
        return;
    }
    // A file on a dead share or a sleeping disk may take seconds to open: the dialog
    // repaints meanwhile (and the show that plays goes on), but takes no input.
    setEnabled(false);
    const MeasuredSong measured = MeasureSong(channel_, path, [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    setEnabled(true);
    if (!measured.refusal.isEmpty()) {
        EditorMessage(this, texts::kRefusedSong.arg(path, measured.refusal), ui::Icon::Warning,
                      texts::kTitleWarning);
        return;
    }
    song_->setText(path);
    song_->setToolTip(path);
    duration_->setText(measured.duration);
    preview_.setUrl(path);
    waveform_->load(path);
    writePlayDefaults();
}

void RowEditorDialog::writePlayDefaults() {
    const auto text = [](int column) {
        return QString::fromStdString(storage::ShowRowDefaults[column - 5]);
    };
    loops_->setText(text(5));
    start_->setText(text(6));
    end_->setText(text(7));
    fadeIn_->setText(text(8));
    fadeOut_->setText(text(9));
    hostVolume_->setText(text(10));
    songVolume_->setText(text(11));  // last: the preview ends at the song's level
}

// A preview that has no song loaded (a file it cannot play) reports no position: the box
// keeps the point it had rather than an empty text that would be saved into the show.
void RowEditorDialog::takePoint(QLineEdit* box) {
    static const QRegularExpression kTimeText(QStringLiteral("^\\d{2,}:\\d{2}$"));
    const QString position = preview_.positionText().trimmed();
    if (kTimeText.match(position).hasMatch()) {
        box->setText(position);
    }
}

void RowEditorDialog::takeStartPoint() {
    takePoint(start_);
}

void RowEditorDialog::takeEndPoint() {
    takePoint(end_);
}

void RowEditorDialog::closePreview() {
    // Once only: the component may already belong to the next dialog.
    if (previewOpen_) {
        previewOpen_ = false;
        preview_.close();
    }
}

void RowEditorDialog::done(int result) {
    closePreview();
    QDialog::done(result);
}

void OpenRowEditor(EditorWindow& window, audio::AudioChannel& channel, RowPreview& preview) {
    if (window.grid().cursorRow() < 1) {
        return;
    }
    RowEditorDialog dialog(window, channel, preview);
    dialog.exec();
}

}  // namespace ovax::editor
