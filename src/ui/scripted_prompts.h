#pragma once
// A Prompts for tests: answers come from queues filled beforehand, and every prompt shown is
// recorded. Installs itself while alive (and puts back what was installed before).
//
//   ScriptedPrompts prompts;
//   prompts.queueFile("/tmp/show.ovx");
//   ...
//   ASSERT_EQ(prompts.shown().size(), 1);
//   EXPECT_EQ(prompts.shown()[0].title, "错误");

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

#include "ui/prompts.h"

namespace ovax::ui {

class ScriptedPrompts final : public Prompts {
public:
    enum class Kind { Message, Ask, Choose, OpenFile, OpenFiles, SaveFile, Text };

    struct Shown {
        Kind kind = Kind::Message;
        QString text;   // message or question text, or the dialog caption
        QString title;  // box title (empty for file dialogs)
        Icon icon = Icon::None;
        QList<Answer> buttons;                // Ask only
        std::optional<Answer> defaultAnswer;  // Ask only: the button Enter would press
        QStringList buttonTexts;              // Choose only
        QString folder;                       // file dialogs: initial folder
        QString filter;                       // file dialogs
        FileKind fileKind = FileKind::Shows;  // file dialogs
        QString initial;                      // Text only
        QString details;                      // Message only: the box's detailed text
        bool parentOnTop = false;             // whether the parent's window stayed on top meanwhile
        QWidget* parent = nullptr;
    };

    explicit ScriptedPrompts(bool install = true);
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    void queueAnswer(Answer answer);              // for ask()
    void queueChoice(int index);                  // for choose(); -1 = closed
    void queueFile(const QString& path);          // for openFile()/saveFile(); "" = cancel
    void queueFiles(const QStringList& paths);    // for openFiles(); {} = cancel
    void queueText(std::optional<QString> text);  // for promptText(); nullopt = cancel

    const QList<Shown>& shown() const { return shown_; }
    // Prompts that found no queued answer (they answered Cancel / -1 / "" / nothing; a
    // question with a default button answered that, as Enter would).
    int unanswered() const { return unanswered_; }
    void clear();

    // Called while each prompt "is shown", before it answers.
    std::function<void(const Shown&)> onShow;

    void message(QWidget* parent, const QString& text, const QString& title, Icon icon) override;
    void messageWithDetails(QWidget* parent, const QString& text, const QString& title, Icon icon,
                            const QString& details) override;
    Answer ask(QWidget* parent, const QString& text, const QString& title, Icon icon,
               const QList<Answer>& buttons,
               std::optional<Answer> defaultAnswer = std::nullopt) override;
    int choose(QWidget* parent, const QString& text, const QString& title, Icon icon,
               const QStringList& buttons) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter, FileKind kind) override;
    QStringList openFiles(QWidget* parent, const QString& caption, const QString& folder,
                          const QString& filter, FileKind kind) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter, FileKind kind) override;
    std::optional<QString> promptText(QWidget* parent, const QString& text, const QString& title,
                                      const QString& initial) override;

private:
    void record(Shown shown);
    void recordDialog(Kind dialog, QWidget* parent, const QString& caption, const QString& folder,
                      const QString& filter, FileKind kind);
    QString nextFile();

    bool installed_ = false;
    Prompts* previous_ = nullptr;
    QList<Shown> shown_;
    std::deque<Answer> answers_;
    std::deque<int> choices_;
    std::deque<QString> files_;
    std::deque<QStringList> fileLists_;
    std::deque<std::optional<QString>> texts_;
    int unanswered_ = 0;
};

}  // namespace ovax::ui
