// The Qt implementation of Prompts: real message boxes, file dialogs and input dialogs.
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include "storage/repair_copy.h"
#include "ui/box_width.h"
#include "ui/byte_name_dialog.h"
#include "ui/file_dialog_setup.h"
#include "ui/file_path.h"
#include "ui/prompts.h"
#include "ui/repair_text.h"
#include "ui/window_flags.h"
#include "ui/tr_text.h"

namespace ovax::ui {
namespace {

QMessageBox::Icon boxIcon(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Error:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton boxButton(Answer answer) {
    switch (answer) {
        case Answer::Ok:
            return QMessageBox::Ok;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        case Answer::Save:
            return QMessageBox::Save;
        case Answer::Discard:
            return QMessageBox::Discard;
    }
    return QMessageBox::NoButton;
}

// Filters may come as "ovx文件|*.ovx|所有文件|*.*" (description and pattern pairs); Qt wants
// "ovx文件 (*.ovx);;所有文件 (*.*)". Filters already in Qt's form pass unchanged.
QString qtFilter(const QString& filter) {
    if (!filter.contains(u'|')) {
        return filter;
    }
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(QStringLiteral(";;"));
}

// "ovx" for a filter of one file type with one pattern, "ovx文件 (*.ovx)"; otherwise empty.
QString singleExtension(const QString& qtFilterText) {
    static const QRegularExpression kOnePattern(QStringLiteral("^[^;]*\\(\\*\\.([^ *?;()]+)\\)$"));
    const QRegularExpressionMatch match = kOnePattern.match(qtFilterText.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

// A window manager draws the title between the frame's icon and its three buttons, and a
// box as narrow as its short text ("保存成功", 121 pixels) leaves the title no room: it
// showed as "...". The box is made wide enough for its title beside them.
void keepTitleReadable(QMessageBox& box) {
    const int wanted = messageBoxWidthForTitle(box.windowTitle(), box.font());
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) {
        return;
    }
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// A box without an owner (those of start-up) stays on top: another copy of the program may
// hold its window on top of the others, and the box must not open behind it.
void keepOwnerlessBoxInFront(QWidget& box) {
    if (!box.parentWidget()) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
}

// The chosen files, or none when the dialog was cancelled; the folder of a choice is where
// the next dialog of its kind starts.
QStringList runFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                          const QString& filter, FileKind kind, QFileDialog::FileMode mode,
                          QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen,
                          bool takesFolders = false) {
    ChineseFileTypes types;
    ByteNameFileDialog dialog(parent, caption, startFolder(kind, folder), qtFilter(filter));
    prepareFileDialog(dialog, types);
    dialog.setFileMode(mode);
    dialog.setTakesFolders(takesFolders);
    dialog.setAcceptMode(accept);
    // A save dialog adds the file type's extension to a typed name before it asks about
    // replacing a file, so its question is about the file that will be written.
    if (accept == QFileDialog::AcceptSave) {
        dialog.setDefaultSuffix(singleExtension(qtFilter(filter)));
    }
    const QStringList chosen =
        dialog.exec() == QDialog::Accepted ? dialog.chosenPaths() : QStringList();
    if (chosen.isEmpty()) {
        return {};
    }
    rememberFolderOf(kind, chosen.constFirst());
    return chosen;
}

class QtPrompts final : public Prompts {
public:
    void message(QWidget* parent, const QString& text, const QString& title, Icon icon) override {
        messageWithDetails(parent, text, title, icon, QString());
    }

    void messageWithDetails(QWidget* parent, const QString& text, const QString& title, Icon icon,
                            const QString& details) override {
        OnTopPause pause(parent);
        QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent);
        keepOwnerlessBoxInFront(box);
        keepTitleReadable(box);
        if (!details.isEmpty()) {
            box.setDetailedText(details);
        }
        box.exec();
    }

    void notice(QWidget* parent, const QString& text, const QString& title, Icon icon) override {
        if (notice_) {
            notice_->close();
        }
        auto* box = new QMessageBox(boxIcon(icon), title, text, QMessageBox::Ok, parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        // The host's next key is for the player, not for the box's button.
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        keepOwnerlessBoxInFront(*box);
        keepTitleReadable(*box);
        notice_ = box;
        box->show();
    }

    Answer ask(QWidget* parent, const QString& text, const QString& title, Icon icon,
               const QList<Answer>& buttons, std::optional<Answer> defaultAnswer) override {
        OnTopPause pause(parent);
        QMessageBox box(boxIcon(icon), title, text, QMessageBox::NoButton, parent);
        keepOwnerlessBoxInFront(box);
        keepTitleReadable(box);
        for (Answer a : buttons) {
            box.addButton(boxButton(a));
        }
        if (defaultAnswer) {
            box.setDefaultButton(boxButton(*defaultAnswer));
        }
        const int result = box.exec();
        for (Answer a : buttons) {
            if (result == boxButton(a)) {
                return a;
            }
        }
        return Answer::Cancel;
    }

    int choose(QWidget* parent, const QString& text, const QString& title, Icon icon,
               const QStringList& buttons) override {
        OnTopPause pause(parent);
        QMessageBox box(boxIcon(icon), title, text, QMessageBox::NoButton, parent);
        keepOwnerlessBoxInFront(box);
        keepTitleReadable(box);
        QList<QAbstractButton*> added;
        for (const QString& label : buttons) {
            QPushButton* button = box.addButton(
                label, added.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
            if (added.isEmpty()) {
                box.setDefaultButton(button);
            }
            added.append(button);
        }
        box.exec();
        return int(added.indexOf(box.clickedButton()));
    }

    QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter, FileKind kind) override {
        OnTopPause pause(parent);
        return runFileDialog(parent, caption, folder, filter, kind, QFileDialog::ExistingFile)
            .value(0);
    }

    QStringList openFiles(QWidget* parent, const QString& caption, const QString& folder,
                          const QString& filter, FileKind kind) override {
        OnTopPause pause(parent);
        return runFileDialog(parent, caption, folder, filter, kind, QFileDialog::ExistingFiles);
    }

    QStringList openFilesAndFolders(QWidget* parent, const QString& caption,
                                    const QString& folder, const QString& filter,
                                    FileKind kind) override {
        OnTopPause pause(parent);
        return runFileDialog(parent, caption, folder, filter, kind, QFileDialog::ExistingFiles,
                             QFileDialog::AcceptOpen, true);
    }

    QString saveFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter, FileKind kind) override {
        OnTopPause pause(parent);
        return runFileDialog(parent, caption, folder, filter, kind, QFileDialog::AnyFile,
                             QFileDialog::AcceptSave)
            .value(0);
    }

    std::optional<QString> promptText(QWidget* parent, const QString& text, const QString& title,
                                      const QString& initial) override {
        OnTopPause pause(parent);
        bool ok = false;
        const QString entered =
            QInputDialog::getText(parent, title, text, QLineEdit::Normal, initial, &ok);
        if (!ok) {
            return std::nullopt;
        }
        return entered;
    }

private:
    QPointer<QMessageBox> notice_;
};

QtPrompts& qtPrompts() {
    static QtPrompts instance;
    return instance;
}

Prompts* installed = nullptr;

}  // namespace

Prompts& prompts() {
    return installed ? *installed : qtPrompts();
}

void setPrompts(Prompts* p) {
    installed = p;
}

void reportShowNotOpened(QWidget* parent, const QString& path, const QString& why) {
    OnTopPause pause(parent);
    prompts().message(parent, OVAX_TR("Prompts", "无法打开节目文件：%1\n%2").arg(path, why),
                      OVAX_TR("Prompts", "错误"), Icon::Warning);
}

void reportRepairOfLastOpen(QWidget* parent) {
    const auto& repair = storage::lastTableRepair();
    if (!repair) {
        return;
    }
    OnTopPause pause(parent);
    prompts().message(parent, RepairReport(*repair), OVAX_TR("Prompts", "警告"), Icon::Warning);
}

}  // namespace ovax::ui
