#pragma once
// A fixed text the user sees, kept where it is written and translated where it is shown.
//
// The constants of the texts headers are made before main() installs the translator, so a
// QString made from them then would stay Chinese. A TrText keeps the context and the Chinese
// source text and asks the translator each time it becomes a QString. OVAX_TR marks the text
// for lupdate (given as an alias of QT_TRANSLATE_NOOP: see translations/CMakeLists.txt).

#include <QCoreApplication>
#include <QString>
#include <utility>

namespace ovax::ui {

struct TrText {
    const char* context;
    const char* source;  // UTF-8

    QString text() const { return QCoreApplication::translate(context, source); }
    operator QString() const { return text(); }  // NOLINT: a text wherever a QString goes

    template <typename... Args>
    QString arg(Args&&... args) const {
        return text().arg(std::forward<Args>(args)...);
    }
    std::string toStdString() const { return text().toStdString(); }
    QByteArray toUtf8() const { return text().toUtf8(); }
    qsizetype size() const { return text().size(); }
    bool isEmpty() const { return text().isEmpty(); }
    bool startsWith(const QString& s) const { return text().startsWith(s); }
    bool endsWith(const QString& s) const { return text().endsWith(s); }
    bool contains(const QString& s) const { return text().contains(s); }
    QString trimmed() const { return text().trimmed(); }
    QString mid(qsizetype from, qsizetype n = -1) const { return text().mid(from, n); }
    QString left(qsizetype n) const { return text().left(n); }
    QStringList split(QChar sep) const { return text().split(sep); }
    QStringList split(const QString& sep) const { return text().split(sep); }

    friend QString operator+(const TrText& a, const QString& b) { return a.text() + b; }
    friend QString operator+(const QString& a, const TrText& b) { return a + b.text(); }
    friend QString operator+(const TrText& a, const TrText& b) { return a.text() + b.text(); }
    friend QString operator+(const TrText& a, QChar b) { return a.text() + b; }
    friend QString operator+(QChar a, const TrText& b) { return a + b.text(); }
    friend QString operator+(const TrText& a, QLatin1StringView b) { return a.text() + b; }
    friend QString operator+(const TrText& a, const char* b) { return a.text() + QString::fromUtf8(b); }
    friend QString operator+(const TrText& a, char16_t b) { return a.text() + QChar(b); }
    friend QString& operator+=(QString& a, const TrText& b) { return a += b.text(); }
    friend bool operator==(const TrText& a, const QString& b) { return a.text() == b; }
    friend bool operator==(const QString& a, const TrText& b) { return a == b.text(); }
};

}  // namespace ovax::ui

// A text of the given context: OVAX_TR("Player", "播放")
#define OVAX_TR(context, text) (::ovax::ui::TrText{context, text})
