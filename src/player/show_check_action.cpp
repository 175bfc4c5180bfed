/*
 * Offers the show check as one shared action, reachable by shortcut and from a menu, and keeps it
 * disabled while the transport sounds. Triggering it copies the rows of the open show out of the
 * table engine and hands them to a dialog.
 */
#include "player/show_check_action.h"

#include <QAction>
#include <QMenu>

#include "check/show_check_dialog.h"
#include "player/player_panel.h"
#include "player/show_loader.h"
#include "player/transport.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"

namespace ovax::player {

ShowCheckAction::ShowCheckAction(PlayerPanel& panel, ShowLoader& loader, Transport& transport,
                                 QObject* parent)
    : QObject(parent), panel_(panel), loader_(loader), transport_(transport) {
    action_ = new QAction(tr("检查节目…"), this);
    action_->setObjectName(QStringLiteral("检查节目"));
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    action_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut with this context works only through a widget that carries the action: it fires
    // while the panel or one of its children has the focus.
    panel_.addAction(action_);
    connect(action_, &QAction::triggered, this, &ShowCheckAction::open);
    connect(&transport_, &Transport::phaseChanged, this, &ShowCheckAction::updateEnabled);
    // Sets the first state; later ones come with phaseChanged.
    updateEnabled();
}

void ShowCheckAction::addTo(QMenu* menu) const {
    menu->addSeparator();
    menu->addAction(action_);
}

void ShowCheckAction::updateEnabled() {
    action_->setEnabled(!transport_.sounding());
}

std::vector<check::CheckRow> ShowCheckAction::showRows() {
    std::vector<check::CheckRow> rows;
    // The record count and the cursor belong to the engine's current table, so the show must be
    // made current before either is used.
    if (!loader_.makeShowCurrent()) {
        return rows;
    }
    storage::TableEngine& engine = storage::TableEngine::instance();
    const int records = engine.recordCount();
    for (int r = 1; r <= records; ++r) {
        storage::ShowRow row;
        if (!engine.goTo(r) || !storage::ReadShowRow(row)) {
            break;
        }
        auto text = [&row](int field) {
            return storage::fromStored(row[static_cast<std::size_t>(field)]);
        };
        // The order must match the members of CheckRow; fields 1, 4 and 9 of the row are left out.
        rows.push_back({text(0), text(2), text(3), text(5), text(6), text(7), text(8), text(10)});
    }
    return rows;
}

void ShowCheckAction::open() {
    // Reading every song to its end takes the disk and the cores: not while the music plays.
    if (transport_.sounding()) {
        return;
    }
    std::vector<check::CheckRow> rows = showRows();
    // Empty both when no show is open and when the show has no rows.
    if (rows.empty()) {
        return;
    }
    auto* dialog = new check::ShowCheckDialog(std::move(rows), false, panel_.window());
    // open() returns at once, so the dialog outlives this call and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace ovax::player
