/*
 * Stands in for the real prompts without opening a window: each call first records what would have
 * been shown, then takes its reply from the front of a queue filled beforehand. Because the record
 * comes first, an onShow callback can still queue the reply to the very prompt it is told about.
 * Replies are used in the order they were queued, with openFile and saveFile drawing on the same
 * queue. A prompt that finds its queue empty is counted as unanswered and gets a fallback reply; a
 * message needs no reply.
 */
#include "ui/scripted_prompts.h"

#include <QWidget>

#include "ui/window_flags.h"

namespace ovax::ui {

ScriptedPrompts::ScriptedPrompts(bool install) : installed_(install) {
    if (installed_) {
        // With nothing installed, prompts() gives the Qt object, so previous_ is not null here and
        // the destructor installs that object explicitly.
        previous_ = &prompts();
        setPrompts(this);
    }
}

// Nested instances must end in the reverse order of their making, since each puts back the object
// it found.
ScriptedPrompts::~ScriptedPrompts() {
    if (installed_) {
        setPrompts(previous_);
    }
}

void ScriptedPrompts::queueAnswer(Answer answer) {
    answers_.push_back(answer);
}

void ScriptedPrompts::queueChoice(int index) {
    choices_.push_back(index);
}

void ScriptedPrompts::queueFile(const QString& path) {
    files_.push_back(path);
}

void ScriptedPrompts::queueText(std::optional<QString> text) {
    texts_.push_back(std::move(text));
}

// Leaves onShow and the installation as they are.
void ScriptedPrompts::clear() {
    shown_.clear();
    answers_.clear();
    choices_.clear();
    files_.clear();
    fileLists_.clear();
    texts_.clear();
    unanswered_ = 0;
}

void ScriptedPrompts::record(Shown shown) {
    // A real box pauses the window's always-on-top setting; the Qt implementation does
    // that, so here we only note what the window was doing.
    shown.parentOnTop = shown.parent && staysOnTop(shown.parent->window());
    shown_.append(shown);
    if (onShow) {
        // The callback gets a reference into shown_. If it raises another prompt on this object,
        // the list may grow and move, so the reference must not be used after that.
        onShow(shown_.back());
    }
}

void ScriptedPrompts::message(QWidget* parent, const QString& text, const QString& title,
                              Icon icon) {
    messageWithDetails(parent, text, title, icon, QString());
}

void ScriptedPrompts::messageWithDetails(QWidget* parent, const QString& text, const QString& title,
                                         Icon icon, const QString& details) {
    Shown s;
    s.kind = Kind::Message;
    s.text = text;
    s.title = title;
    s.icon = icon;
    s.details = details;
    s.parent = parent;
    record(s);
}

Answer ScriptedPrompts::ask(QWidget* parent, const QString& text, const QString& title, Icon icon,
                            const QList<Answer>& buttons, std::optional<Answer> defaultAnswer) {
    Shown s;
    s.kind = Kind::Ask;
    s.text = text;
    s.title = title;
    s.icon = icon;
    s.buttons = buttons;
    s.defaultAnswer = defaultAnswer;
    s.parent = parent;
    record(s);
    // With Yes as the default and nothing queued, the reply is Yes and unanswered_ still goes up
    // by one.
    if (answers_.empty()) {
        ++unanswered_;
        return defaultAnswer.value_or(Answer::Cancel);
    }
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

int ScriptedPrompts::choose(QWidget* parent, const QString& text, const QString& title, Icon icon,
                            const QStringList& buttons) {
    Shown s;
    s.kind = Kind::Choose;
    s.text = text;
    s.title = title;
    s.icon = icon;
    s.buttonTexts = buttons;
    s.parent = parent;
    record(s);
    if (choices_.empty()) {
        ++unanswered_;
        // QtPrompts gives the same index when the clicked button is none of those listed.
        return -1;
    }
    const int index = choices_.front();
    choices_.pop_front();
    return index;
}

// Only records; the reply is left to the caller, because openFiles takes its reply from another
// queue.
void ScriptedPrompts::recordDialog(Kind dialog, QWidget* parent, const QString& caption,
                                   const QString& folder, const QString& filter, FileKind kind) {
    Shown s;
    s.kind = dialog;
    s.text = caption;
    s.folder = folder;
    s.filter = filter;
    s.fileKind = kind;
    s.parent = parent;
    record(s);
}

// A queued empty path and an empty queue return the same text, but only the empty queue raises
// unanswered_.
QString ScriptedPrompts::nextFile() {
    if (files_.empty()) {
        ++unanswered_;
        return {};
    }
    QString f = files_.front();
    files_.pop_front();
    return f;
}

QString ScriptedPrompts::openFile(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter, FileKind kind) {
    recordDialog(Kind::OpenFile, parent, caption, folder, filter, kind);
    return nextFile();
}

// The whole list is one reply: two paths queued together serve a single openFiles call.
void ScriptedPrompts::queueFiles(const QStringList& paths) {
    fileLists_.push_back(paths);
}

QStringList ScriptedPrompts::openFiles(QWidget* parent, const QString& caption,
                                       const QString& folder, const QString& filter,
                                       FileKind kind) {
    recordDialog(Kind::OpenFiles, parent, caption, folder, filter, kind);
    if (fileLists_.empty()) {
        ++unanswered_;
        return {};
    }
    QStringList paths = fileLists_.front();
    fileLists_.pop_front();
    return paths;
}

QString ScriptedPrompts::saveFile(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter, FileKind kind) {
    recordDialog(Kind::SaveFile, parent, caption, folder, filter, kind);
    return nextFile();
}

std::optional<QString> ScriptedPrompts::promptText(QWidget* parent, const QString& text,
                                                   const QString& title, const QString& initial) {
    Shown s;
    s.kind = Kind::Text;
    s.text = text;
    s.title = title;
    s.initial = initial;
    s.parent = parent;
    record(s);
    if (texts_.empty()) {
        ++unanswered_;
        return std::nullopt;
    }
    // The element is itself an optional, so a queued nullopt is a cancel that counts as answered.
    std::optional<QString> t = texts_.front();
    texts_.pop_front();
    return t;
}

}  // namespace ovax::ui
