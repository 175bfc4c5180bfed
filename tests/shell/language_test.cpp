// The program's language: chosen from the desktop, the setting and --lang; in English every
// window and dialog shows no Chinese but what the user stored (segment names, cues, file
// names), in Chinese the texts as they always were.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWidgetAction>

#include "check/show_check_dialog.h"
#include "editor/editor_test_support.h"
#include "editor/row_editor_dialog.h"
#include "editor/row_preview.h"
#include "editor/segment_catalogue_dialog.h"
#include "general/general_player.h"
#include "general/media_player_host.h"
#include "general/playlist_grid.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/prelisten.h"
#include "player/show_fixture.h"
#include "shell/command_line.h"
#include "shell/general_player_side.h"
#include "shell/language.h"
#include "shell/main_window.h"
#include "shell/output_menu.h"
#include "shell/pictures.h"
#include "shell/player_objects.h"
#include "storage/errors.h"
#include "ui/accessible_controls.h"
#include "ui/picture_button.h"
#include "ui/texts.h"

namespace ovax::shell {
namespace {

TEST(LanguageChoiceTest, CommandLineThenSettingThenDesktop) {
    QTemporaryDir dir;
    QSettings none(dir.filePath("none.conf"), QSettings::IniFormat);
    QSettings english(dir.filePath("en.conf"), QSettings::IniFormat);
    english.setValue("language", "en");
    QSettings chinese(dir.filePath("zh.conf"), QSettings::IniFormat);
    chinese.setValue("language", "zh");
    const QStringList zhDesktop = {"zh-CN", "zh"}, twDesktop = {"zh-Hant-TW"},
                      deDesktop = {"de-DE", "en-US"}, enFirstDesktop = {"en-GB", "zh-CN"};
    const struct {
        std::optional<QString> line;
        const QSettings* settings;
        QStringList desktop;
        Language chosen;
    } cases[] = {
        {std::nullopt, &none, zhDesktop, Language::Chinese},
        {std::nullopt, &none, twDesktop, Language::Chinese},
        {std::nullopt, &none, deDesktop, Language::English},
        {std::nullopt, &none, enFirstDesktop, Language::English},
        {std::nullopt, &none, {}, Language::English},
        {std::nullopt, &english, zhDesktop, Language::English},
        {std::nullopt, &chinese, deDesktop, Language::Chinese},
        {QString("zh"), &english, deDesktop, Language::Chinese},
        {QString("en"), &chinese, zhDesktop, Language::English},
        {QString("fr"), &chinese, deDesktop, Language::Chinese},  // refused at start
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseLanguage(c.line, *c.settings, c.desktop), c.chosen)
            << c.line.value_or("-").toStdString() << " " << c.desktop.join(',').toStdString();
    }
    EXPECT_EQ(parseCommandLine({"--lang", "en", "a.ovx"}, "/s").language, "en");
    EXPECT_EQ(parseCommandLine({"--lang=zh"}, "/s").language, "zh");
    EXPECT_EQ(parseCommandLine({"--", "--lang"}, "/s").show, "/s/--lang");
}

bool hasChinese(const QString& text) {
    static const QRegularExpression kCjk(
        QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return text.contains(kCjk);
}

// Every text a widget of window shows or names: titles, labels, button and tab texts,
// tooltips, accessible names, headers, menu entries, combo box items (but those of the
// boxes whose items are the user's own), as "where: text".
QStringList shownTexts(QWidget* window, const QStringList& userDataBoxes = {}) {
    QStringList texts;
    const auto add = [&](QObject* o, const char* what, const QString& text) {
        if (!text.isEmpty()) {
            texts << QStringLiteral("%1 (%2) %3: %4")
                         .arg(o->objectName(), QString::fromLatin1(o->metaObject()->className()),
                              QString::fromLatin1(what), text);
        }
    };
    const auto addActions = [&](QWidget* w) {
        for (QAction* a : w->actions()) {
            add(a, "action", a->text());
            add(a, "action tooltip", a->toolTip());
            if (a->menu()) {
                for (QAction* m : a->menu()->actions()) {
                    add(m, "menu entry", m->text());
                }
            }
        }
    };
    add(window, "title", window->windowTitle());
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (w != window && !w->isVisibleTo(window)) {
            continue;
        }
        add(w, "tooltip", w->toolTip());
        add(w, "accessible name", ovax::testing::accessibleText(w, QAccessible::Name));
        add(w, "accessible description", w->accessibleDescription());
        addActions(w);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            add(w, "text", b->text());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            add(w, "text", l->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            add(w, "title", g->title());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            add(w, "placeholder", e->placeholderText());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                add(w, "tab", t->tabText(i));
                add(w, "tab tooltip", t->tabToolTip(i));
            }
        } else if (auto* s = qobject_cast<QStatusBar*>(w)) {
            add(w, "message", s->currentMessage());
        } else if (auto* c = qobject_cast<QComboBox*>(w);
                   c && !userDataBoxes.contains(c->objectName())) {
            for (int i = 0; i < c->count(); ++i) {
                add(w, "item", c->itemText(i));
            }
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            for (int i = 0; i < v->model()->columnCount(); ++i) {
                add(w, "header", v->model()->headerData(i, Qt::Horizontal).toString());
            }
        }
    }
    return texts;
}

// The entries of a menu and its submenus, and what the widgets in it show.
QStringList menuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) {
        texts << QStringLiteral("menu %1: %2").arg(menu->title(), a->text());
        if (auto* w = qobject_cast<QWidgetAction*>(a); w && w->defaultWidget()) {
            texts << shownTexts(w->defaultWidget());
        }
        if (a->menu()) {
            texts << menuTexts(a->menu());
        }
    }
    return texts;
}

// The texts of shownTexts that hold Chinese once the user's own texts are taken out (the
// object names before the texts are Chinese in every language).
QStringList withChinese(const QStringList& texts, const QStringList& userData) {
    QStringList found;
    for (const QString& t : texts) {
        QString shown = t.mid(t.indexOf(QStringLiteral(": ")) + 2);
        for (const QString& stored : userData) {
            shown.remove(stored);
        }
        if (hasChinese(shown)) {
            found << t;
        }
    }
    return found;
}

// Labels whose text does not fit them, or that a box laid out after them covers: English is
// longer than the Chinese the places were made for.
QStringList labelFaults(QWidget* root) {
    QStringList faults;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty() || label->wordWrap() ||
            label->textFormat() == Qt::RichText || !label->pixmap().isNull() ||
            label->inherits("ovax::ui::PathLabel")) {  // drawn cut in the middle on purpose
            continue;
        }
        if (label->sizeHint().width() > label->width() + 1) {
            faults << QStringLiteral("cut: ") + label->text();
        }
        QWidget* buddy = label->buddy();
        if (buddy != nullptr && buddy->isVisibleTo(root) &&
            buddy->parentWidget() == label->parentWidget() &&
            label->geometry().intersects(buddy->geometry())) {
            faults << QStringLiteral("covered by its box: ") + label->text();
        }
    }
    return faults;
}

// The walk over the windows, in the language installed: the main window on both tabs with
// a show open, the editor with a show, its row editor, the segment catalogue and the show
// check. Returns every shown text.
class WindowsWalk : public editor::testing::EditorTest {
protected:
    void TearDown() override {
        host_.close();
        EditorTest::TearDown();
        installLanguage(Language::Chinese);
    }

    // Shown texts of every window; the show's rows hold Chinese segment names and cues,
    // the songs Chinese file names, all of it the user's.
    QStringList walk() {
        QStringList texts;
        QTemporaryDir dir;
        const QString show = dir.filePath("show.ovx");
        EXPECT_TRUE(
            ovax::testing::writeShow(show, {ovax::testing::row("新人入场", "灯光暗", "/m/入场.mp3"),
                                            ovax::testing::row("拥抱", "掌声", "/m/b.mp3")}));
        {
            PlayerObjects objects;
            MainWindow window(objects);
            GeneralPlayerSide general(window, objects);
            prompts_.queueFile(show);
            window.playerPanel().openButton()->click();
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
            texts << shownTexts(&window);
            faults_ << labelFaults(&window);
            // The right-click menus of the status bar, the show grid and the playlist.
            texts << menuTexts(window.outputMenu().buildMenu(&window));
            texts << menuTexts(window.player().prelisten().buildMenu(&window));
            texts << menuTexts(general.player().grid()->contextMenu());
            window.tabBar()->setCurrentIndex(1);
            texts << shownTexts(&window);
            faults_ << labelFaults(&window);
            window.tabBar()->setCurrentIndex(0);
        }
        openWindow();
        newShow("2");
        editor::EditorGrid& grid = window_->grid();
        const QStringList row = {"新人入场", "灯光暗", "/m/入场.mp3", "00:04", "1",  "00:00",
                                 "00:00",    "500",    "500",         "30",    "100"};
        for (int c = 1; c <= 11; ++c) {
            grid.setText(1, c, row[c - 1]);
        }
        texts << shownTexts(window_.get());
        grid.moveCursorTo(1, 4);
        {
            editor::HostedRowPreview<general::MediaPlayerHost> preview{host_};
            editor::RowEditorDialog rowEditor(*window_, channel_, preview);
            rowEditor.show();
            // The segment box offers the catalogue's stored names.
            texts << shownTexts(&rowEditor, {QStringLiteral("环节名称组合框")});
            faults_ << labelFaults(&rowEditor);
            // Song and segment values are the row's own.
        }
        {
            editor::SegmentCatalogueDialog catalogue(dataFolder());
            catalogue.show();
            texts << shownTexts(&catalogue);
            faults_ << labelFaults(&catalogue);
        }
        {
            check::ShowCheckDialog checkDialog({}, true, window_.get());
            checkDialog.show();
            EXPECT_TRUE(QTest::qWaitFor([&] { return checkDialog.finished(); }, 10000));
            texts << shownTexts(&checkDialog);
            faults_ << labelFaults(&checkDialog);
        }
        return texts;
    }

    general::MediaPlayerHost host_;
    QStringList faults_;  // labels cut or covered, found on the walk
};

// What the user stored: shown as it is whatever the language.
const QStringList kUserData = {"新人入场", "灯光暗", "入场.mp3", "拥抱", "掌声"};

TEST_F(WindowsWalk, InEnglishNoWindowShowsChineseButTheUsersOwn) {
    ASSERT_TRUE(installLanguage(Language::English))
        << defaultTranslationsFolder().toStdString() << " lacks ovax_en.qm";
    const QStringList texts = walk();
    EXPECT_GT(texts.size(), 150);
    // Besides, the language menu names Chinese in Chinese.
    EXPECT_EQ(withChinese(texts, kUserData + QStringList{"中文"}).join('\n').toStdString(), "");
    EXPECT_EQ(faults_.join('\n').toStdString(), "");
    // The user's texts are there, as stored.
    EXPECT_FALSE(withChinese(texts, {}).filter(QStringLiteral("Cue: 灯光暗")).isEmpty());
    // English texts are there, and so is the user's Chinese.
    for (const char* english : {"Show Player", "General Player", "Host mode", "Pre-listen",
                                "Fade in:", "Apply to All", "Segments", "Check Show", "Cue"}) {
        EXPECT_TRUE(texts.filter(QString::fromUtf8(english)).size() > 0) << english;
    }
    EXPECT_TRUE(ui::ProgramTitle().startsWith("Ovax Media Player 2.6 Release Build"));
    EXPECT_EQ(storage::errorText(storage::ERR_NOT_A_TABLE), "The file is not a table file");
    EXPECT_TRUE(MainWindow::helpPagePath().endsWith("/help/en/index.html"));
    // The banner's line under the name is drawn in English.
    const QImage english = topBanner().toImage();
    installLanguage(Language::Chinese);
    EXPECT_FALSE(english.isNull());
    EXPECT_EQ(english.size(), topBanner().size());
    EXPECT_NE(english, topBanner().toImage());
    installLanguage(Language::English);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST_F(WindowsWalk, InChineseTheTextsAreAsTheyWere) {
    ASSERT_TRUE(installLanguage(Language::Chinese));
    const QStringList texts = walk();
    EXPECT_GT(texts.size(), 150);
    EXPECT_EQ(faults_.join('\n').toStdString(), "");
    for (const char* chinese : {"专用播放器", "通用播放器", "主持模式", "试听音量", "淡入时间：",
                                "应用到全部", "环节设置", "检查节目", "播放提示"}) {
        EXPECT_TRUE(texts.filter(QString::fromUtf8(chinese)).size() > 0) << chinese;
    }
    EXPECT_EQ(ui::ProgramTitle(), "Ovax Media Player 2.6 正式版 Build 20110615  ");
    EXPECT_EQ(storage::errorText(storage::ERR_NOT_A_TABLE), "指定文件不是数据库文件");
    EXPECT_TRUE(MainWindow::helpPagePath().endsWith("/help/index.html"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
}

}  // namespace
}  // namespace ovax::shell
