// The segment catalogue dialog: add, delete, drag, confirm, close.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "editor/editor_test_support.h"
#include "editor/segment_catalogue_dialog.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"

namespace ovax::editor::testing {
namespace {

class CatalogueTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        dialog_ = std::make_unique<SegmentCatalogueDialog>(dataFolder());
        dialog_->show();
        list_ = dialog_->findChild<QListWidget*>("环节列表框");
        entry_ = dialog_->findChild<QLineEdit*>("编辑框1");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null list or entry.
        ASSERT_NE(list_, nullptr);
        ASSERT_NE(entry_, nullptr);
    }
    void TearDown() override {
        // Left to the member's destructor, the dialog would outlive the base TearDown.
        dialog_.reset();
        EditorTest::TearDown();
    }

    QStringList items() const {
        QStringList texts;
        for (int i = 0; i < list_->count(); ++i) {
            texts << list_->item(i)->text();
        }
        return texts;
    }

    void press(const char* name) {
        dialog_->findChild<QPushButton*>(QString::fromUtf8(name))->click();
    }

    // The names stored in connection.set, read from the file.
    QStringList storedNames() {
        // setCurrent() tells whether a table of that name is open. The file is then opened under
        // the separate name "peek" and closed again, so a later dialog finds the engine as it was.
        auto& engine = storage::TableEngine::instance();
        EXPECT_FALSE(engine.setCurrent("connection")) << "the catalogue should be closed";
        const std::string path = pathIn("connection.set").toStdString();
        EXPECT_TRUE(engine.open(path, "peek"));
        QStringList names;
        // Records count from 1, so the last one is recordCount() itself; a table without records
        // gives an empty list.
        for (int r = 1; r <= engine.recordCount(); ++r) {
            engine.goTo(r);
            names << QString::fromStdString(storage::fromStored(engine.readField(1)));
        }
        engine.close("peek");
        return names;
    }

    // The rectangle is in viewport coordinates, which mouse() expects, and is worked out at the
    // call: after a drag, index 0 means whichever name is first by then.
    QPoint centreOf(int index) { return list_->visualItemRect(list_->item(index)).center(); }

    // Follows Qt's rules for mouse events: a move has no button of its own, only the held ones in
    // buttons, and a release no longer counts the released button, so callers pass NoButton there.
    // sendEvent() delivers at once, so the result can be checked on the next line.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), list_->viewport()->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(list_->viewport(), &event);
    }

    // Owns the two widgets below, which are its children.
    std::unique_ptr<SegmentCatalogueDialog> dialog_;
    QListWidget* list_ = nullptr;
    QLineEdit* entry_ = nullptr;
};

TEST_F(CatalogueTest, ShowsTheDefaultNamesOfAFreshDataFolder) {
    EXPECT_EQ(dialog_->windowTitle(), "环节设置");
    EXPECT_EQ(dialog_->size(), QSize(176, 354));
    EXPECT_TRUE(dialog_->windowFlags() & Qt::WindowStaysOnTopHint);
    const QStringList names = items();
    ASSERT_EQ(names.size(), 28);
    EXPECT_EQ(names.mid(0, 3), QStringList({"主持人出场", "新郎出场", "俯卧撑音乐"}));
    EXPECT_EQ(names.back(), "感谢来宾");
}

TEST_F(CatalogueTest, AddAppendsAndConfirmStoresTheList) {
    press("按钮1");  // empty entry: nothing
    EXPECT_EQ(list_->count(), 28);
    entry_->setText("切蛋糕");
    press("按钮1");
    EXPECT_EQ(items().back(), "切蛋糕");
    EXPECT_TRUE(entry_->text().isEmpty());
    // Taken after the add and before the confirm, so the file is compared with the 29 names the
    // dialog showed, order included.
    const QStringList expected = items();
    press("按钮2");
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(storedNames(), expected);
}

TEST_F(CatalogueTest, DoubleClickDeletesAndTheCloseBoxDiscards) {
    const QStringList before = items();
    list_->setCurrentRow(1);
    // Emitting the signal stands in for the mouse. Rows count from 0, so row 1 is 新郎出场, the second
    // default name.
    emit list_->itemDoubleClicked(list_->item(1));
    EXPECT_EQ(items().size(), 27);
    EXPECT_FALSE(items().contains("新郎出场"));
    dialog_->close();
    EXPECT_EQ(storedNames(), before);
}

TEST_F(CatalogueTest, DraggingMovesTheItemWithThePointer) {
    const QStringList before = items();
    mouse(QEvent::MouseButtonPress, centreOf(0), Qt::LeftButton);
    EXPECT_TRUE(dialog_->dragging());
    mouse(QEvent::MouseMove, centreOf(1), Qt::LeftButton);
    mouse(QEvent::MouseMove, centreOf(2), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centreOf(2), Qt::NoButton);
    EXPECT_FALSE(dialog_->dragging());
    // With A, B, C on top, dragging A over B gives B, A, C and over C gives B, C, A, which is what
    // move(0, 2) does to the copy.
    QStringList expected = before;
    expected.move(0, 2);
    EXPECT_EQ(items(), expected);
    EXPECT_EQ(items()[2], "主持人出场");

    // A pointer that skips items takes the name straight to its place; every name stays.
    mouse(QEvent::MouseButtonPress, centreOf(6), Qt::LeftButton);
    mouse(QEvent::MouseMove, centreOf(1), Qt::LeftButton);
    // This point is 40 pixels below the viewport, where no item lies; the name must stay at place
    // 1, where the previous move put it.
    mouse(QEvent::MouseMove, QPoint(5, list_->viewport()->height() + 40), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centreOf(1), Qt::NoButton);
    expected.move(6, 1);
    EXPECT_EQ(items(), expected);

    // Moves without a press, or after a press on no item, drag nothing.
    mouse(QEvent::MouseMove, centreOf(3), Qt::NoButton);
    EXPECT_EQ(items(), expected);
}

TEST_F(CatalogueTest, AnEmptyListIsRefusedBeforeAnythingIsWritten) {
    const QByteArray before = fileBytes(pathIn("connection.set"));
    ui::ScriptedPrompts& prompts = prompts_;
    // The loop ends only because the double click removes row 0 in each round.
    while (list_->count() > 0) {
        list_->setCurrentRow(0);
        emit list_->itemDoubleClicked(list_->item(0));
    }
    press("按钮2");
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, "环节配置文本不可为空，请重新编辑。");
    EXPECT_EQ(prompts.shown()[0].title, "错误");
    EXPECT_EQ(prompts.shown()[0].icon, ui::Icon::Warning);
    // The prompt must find the dialog off top, and the flag must be back once the prompt is
    // answered.
    EXPECT_FALSE(prompts.shown()[0].parentOnTop);
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_TRUE(dialog_->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(fileBytes(pathIn("connection.set")), before);

    // The refused dialog is still usable: one name is enough for the same confirm to go through.
    entry_->setText("唯一");
    press("按钮1");
    press("按钮2");
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(storedNames(), QStringList({"唯一"}));
}

TEST_F(CatalogueTest, TheCloseBoxAfterARefusedEmptyListKeepsTheCatalogue) {
    const QByteArray before = fileBytes(pathIn("connection.set"));
    // Clearing the widget directly skips the delete handler, so the refusal has to come from the
    // list being empty at confirm.
    list_->clear();
    press("按钮2");
    dialog_->close();
    EXPECT_EQ(fileBytes(pathIn("connection.set")), before);
    EXPECT_EQ(storedNames().size(), 28);
}

TEST_F(CatalogueTest, AConfirmThatFailsHalfWayKeepsTheCatalogueAndSaysSo) {
    const QByteArray before = fileBytes(pathIn("connection.set"));
    // Adding empties the entry, so the text is set in each round; 28 default names and 40 new ones
    // make 68.
    for (int i = 0; i < 40; ++i) {
        entry_->setText(QStringLiteral("环节%1").arg(i));
        press("按钮1");
    }
    {
        // Room for the template and a few of the 68 names only.
        FileSizeLimit limit(860 + 5 * 24);
        // The limit is 860 + 5 * 24 = 980 bytes and ends with this block, so this confirm runs out
        // of room while the one further down does not.
        press("按钮2");
    }
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].title, "错误");
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(fileBytes(pathIn("connection.set")), before);
    // No half-written .saving file may stay behind. entryList() leaves out hidden files unless
    // QDir::Hidden is given.
    EXPECT_TRUE(QDir(dataFolder()).entryList({"*.saving"}, QDir::Files | QDir::Hidden).isEmpty());

    // Nothing was lost from the list: the next confirm stores it whole.
    press("按钮2");
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(storedNames().size(), 68);
}

// A catalogue the engine refuses is said so, kept aside byte for byte, and the dialog
// starts from the template; 确定 then writes a new file and the old one stays aside.
TEST_F(CatalogueTest, ACatalogueThatCannotBeReadIsKeptAsideAndMadeAnew) {
    const QString path = pathIn("connection.set");
    // Serves twice: as the base of the damaged header and as the exact bytes expected of the file
    // made anew.
    const QByteArray fresh = fileBytes(path);
    QByteArray newerVersion = fresh;
    newerVersion[4] = char(0x7f);  // a header version this program does not know
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"newer version", newerVersion}, {"not a table", QByteArray(860, 'x')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialog_->close();  // lets go of the catalogue
        dialog_.reset();
        // Removes the copy the previous round kept aside, so that exactly one is expected in every
        // round.
        for (const QString& old : QDir(dataFolder()).entryList({"connection.未能读取-*"})) {
            QFile::remove(pathIn(old));
        }
        {
            // The block closes the file, which flushes the bytes before the dialog reads them.
            QFile damaged(path);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            damaged.write(c.bytes);
        }
        prompts_.clear();
        // The constructor itself reads the catalogue, moves it aside and warns, so the prompts are
        // cleared before it.
        dialog_ = std::make_unique<SegmentCatalogueDialog>(dataFolder());
        list_ = dialog_->findChild<QListWidget*>("环节列表框");
        entry_ = dialog_->findChild<QLineEdit*>("编辑框1");

        const QStringList aside = QDir(dataFolder()).entryList({"connection.未能读取-*.set"});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(fileBytes(pathIn(aside[0])), c.bytes);
        ASSERT_EQ(prompts_.shown().size(), 1);
        EXPECT_EQ(prompts_.shown()[0].title, "警告");
        EXPECT_TRUE(prompts_.shown()[0].text.contains("无法读取环节文件"));
        EXPECT_TRUE(prompts_.shown()[0].text.contains(pathIn(aside[0])));
        EXPECT_EQ(items().size(), 28);
        // The new file is on disk as soon as the dialog opens, before any confirm.
        EXPECT_EQ(fileBytes(path), fresh);

        list_->clear();
        entry_->setText("开场");
        press("按钮1");
        press("按钮2");
        EXPECT_EQ(storedNames(), QStringList({"开场"}));
        EXPECT_EQ(fileBytes(pathIn(aside[0])), c.bytes);
    }
}

// An empty connection.set (a disk that was full) is made from the template again, and a
// template that cannot be written whole leaves no file at all, so the next open tries again.
TEST_F(CatalogueTest, AnEmptyOrUnwritableCatalogueIsMadeFromTheTemplateAgain) {
    const QString path = pathIn("connection.set");
    const QByteArray fresh = fileBytes(path);
    dialog_->close();
    dialog_.reset();
    // The file stays in place with no bytes, which is a different case from a missing one.
    QFile(path).resize(0);
    {
        FileSizeLimit limit(100);
        dialog_ = std::make_unique<SegmentCatalogueDialog>(dataFolder());
    }
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_TRUE(prompts_.shown()[0].text.contains("无法建立环节文件"));
    EXPECT_EQ(fileBytes(path), QByteArray());  // the empty file as it was, not half a template
    EXPECT_TRUE(QDir(dataFolder()).entryList({"*.saving"}, QDir::Files | QDir::Hidden).isEmpty());

    dialog_->close();
    dialog_.reset();
    prompts_.clear();
    dialog_ = std::make_unique<SegmentCatalogueDialog>(dataFolder());
    list_ = dialog_->findChild<QListWidget*>("环节列表框");
    EXPECT_TRUE(prompts_.shown().isEmpty());
    EXPECT_EQ(items().size(), 28);
    EXPECT_EQ(fileBytes(path), fresh);
    // An empty file holds nothing worth keeping, so no copy is put aside.
    EXPECT_TRUE(QDir(dataFolder()).entryList({"connection.未能读取-*"}).isEmpty());
}

TEST_F(CatalogueTest, LongNamesAreCutAtACharacterAndTheUserIsTold) {
    list_->clear();
    // 21 bytes: a cut at 20 would split the last character.
    entry_->setText("a一二三四五六七八九十");
    // The letter takes one byte and the ten characters two each. Twenty bytes would end inside 十,
    // so 19 are kept: the letter and nine characters.
    press("按钮1");
    press("按钮2");
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].title, "警告");
    EXPECT_TRUE(prompts_.shown()[0].text.contains("a一二三四五六七八九"));
    EXPECT_EQ(storedNames(), QStringList({"a一二三四五六七八九"}));
}

TEST_F(CatalogueTest, TheEditorsButtonOpensItModally) {
    dialog_->close();
    EditorWindow& w = openWindow();
    bool seen = false;
    // Queued before the click because the modal dialog holds click() until it closes; the timer
    // fires inside the dialog's event loop, and closing the dialog there lets the test go on.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<SegmentCatalogueDialog*>(QApplication::activeModalWidget());
        seen = dialog && dialog->parentWidget() == &w;
        if (dialog) {
            dialog->close();
        }
    });
    click("按钮1");
    EXPECT_TRUE(seen);
    // Closing the dialog must also have released the catalogue in the engine.
    EXPECT_FALSE(storage::TableEngine::instance().setCurrent("connection"));
}

}  // namespace
}  // namespace ovax::editor::testing
