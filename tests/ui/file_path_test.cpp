// A row's song as the player finds it: the stored 文件位置 bytes become the path the grid
// shows and the bytes the file system and the engine open, whatever the name's bytes are.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <filesystem>
#include <fstream>

#include "storage/text_codec.h"
#include "ui/file_path.h"

namespace ovax::ui {
namespace {

namespace fs = std::filesystem;

TEST(FilePath, AStoredSongIsFoundByItsBytes) {
    std::string pattern = (fs::temp_directory_path() / "ovax-names-XXXXXX").string();
    const std::string root = ::mkdtemp(pattern.data());
    const struct {
        std::string name;  // bytes on disk
        QString shown;     // the name as the grid shows it; empty = not checked
    } cases[] = {
        {"婚礼.mp3", QStringLiteral("婚礼.mp3")},
        {"\xBB\xE9\xC0\xF1\xBD\xF8\xD0\xD0\xC7\xFA.mp3", QStringLiteral("婚礼进行曲.mp3")},
        {"\xFF\xFE\x80 \xC3.wav", {}},
    };
    for (const auto& c : cases) {
        const std::string path = root + "/" + c.name;
        SCOPED_TRACE(::testing::PrintToString(path));
        std::ofstream(path) << "song";
        // As ovx new and the editor's import store it.
        const std::string stored =
            storage::toStored(textBytes(pathFromFileSystem(QByteArray::fromStdString(path))));
        EXPECT_EQ(stored.find('?'), std::string::npos);
        // As the player reads the row back.
        const QString row = storedPathText(stored);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(row, QString::fromStdString(root) + "/" + c.shown);
        }
        EXPECT_TRUE(pathExists(row));
        EXPECT_TRUE(isRegularFile(row));
        EXPECT_EQ(fileSystemPath(row), path);
        // The grid's text saved again gives the same bytes.
        EXPECT_EQ(storage::toStored(textBytes(row)), stored);
    }
    EXPECT_FALSE(pathExists(QString::fromStdString(root) + "/gone.mp3"));
    EXPECT_TRUE(isDirectory(QString::fromStdString(root)));
    fs::remove_all(root);
}

}  // namespace
}  // namespace ovax::ui
