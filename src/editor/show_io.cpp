#include "editor/show_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "editor/editor_grid.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"

namespace ovax::editor {
namespace {

constexpr int kShowColumns = 11;
const char* const kSavingAlias = "ovxsaving";

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString engineError() {
    const int code = storage::TableEngine::lastError();
    return QStringLiteral("%1（%2）")
        .arg(QString::fromUtf8(storage::TableEngine::errorText(code).data(),
                               qsizetype(storage::TableEngine::errorText(code).size())))
        .arg(code);
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

class FileDescriptor {
public:
    FileDescriptor(const std::string& path, int flags) : fd_(::open(path.c_str(), flags)) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool syncPath(const std::string& path, int flags) {
    FileDescriptor fd(path, flags);
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

void fail(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
}

}  // namespace

void FillGridFromTable(EditorGrid& grid, std::string_view alias) {
    auto& engine = storage::TableEngine::instance();
    grid.setDataRows(0);
    if (!engine.setCurrent(alias)) {
        return;
    }
    const int records = engine.recordCount();
    const int fields = std::min(engine.fieldCount(), kShowColumns);
    grid.setDataRows(records);
    for (int r = 1; r <= records; ++r) {
        engine.goTo(r);
        grid.setText(r, 0, QString::number(r));
        for (int j = 1; j <= fields; ++j) {
            grid.setText(r, j, QString::fromStdString(storage::fromStored(engine.readField(j))));
        }
    }
}

bool WriteShowRows(const EditorGrid& grid, std::string_view alias, QString* error) {
    auto& engine = storage::TableEngine::instance();
    if (!engine.setCurrent(alias)) {
        fail(error, QStringLiteral("节目文件没有打开：%1").arg(engineError()));
        return false;
    }
    if (!engine.empty()) {
        fail(error, QStringLiteral("无法清空节目表：%1").arg(engineError()));
        return false;
    }
    for (int r = 1; r <= grid.dataRows(); ++r) {
        if (!engine.addBlankRecord()) {
            fail(error, QStringLiteral("第 %1 行无法写入：%2").arg(r).arg(engineError()));
            return false;
        }
        for (int c = 1; c <= kShowColumns; ++c) {
            const std::string value = storage::toStored(grid.text(r, c).toStdString());
            if (!engine.writeField(c, storage::FieldValue(value))) {
                fail(error, QStringLiteral("第 %1 行第 %2 列无法写入：%3")
                                .arg(r)
                                .arg(c)
                                .arg(engineError()));
                return false;
            }
        }
    }
    return true;
}

QString WriteShowFileBeside(const EditorGrid& grid, const QString& target, QString* error) {
    const QFileInfo info(target);
    const QString written = info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.saving")
            .arg(info.fileName())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    const std::string path = localPath(written);
    if (!storage::WriteShowTemplate(path)) {
        fail(error, QStringLiteral("无法在 %1 写入节目模板。").arg(info.absolutePath()));
        QFile::remove(written);
        return {};
    }
    auto& engine = storage::TableEngine::instance();
    if (!engine.open(path, kSavingAlias)) {
        fail(error, QStringLiteral("无法打开新写的节目文件：%1").arg(engineError()));
        QFile::remove(written);
        return {};
    }
    const bool rowsWritten = WriteShowRows(grid, kSavingAlias, error);
    engine.close(kSavingAlias);
    if (!rowsWritten) {
        QFile::remove(written);
        return {};
    }
    if (!syncPath(path, O_RDWR)) {
        fail(error, QStringLiteral("无法把节目文件写到磁盘：%1").arg(systemError()));
        QFile::remove(written);
        return {};
    }
    // Keep the permissions of the file being replaced.
    if (info.exists()) {
        QFile::setPermissions(written, QFile::permissions(target));
    }
    return written;
}

bool ReplaceShowFile(const QString& written, const QString& target, QString* error) {
    if (::rename(localPath(written).c_str(), localPath(target).c_str()) != 0) {
        fail(error, QStringLiteral("无法替换 %1：%2").arg(target, systemError()));
        QFile::remove(written);
        return false;
    }
    syncPath(localPath(QFileInfo(target).absolutePath()), O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace ovax::editor
