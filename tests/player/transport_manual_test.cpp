// The manual's table of what the host's actions do while the music fades is the transport's
// own table in the host's words: every row and column of it names phases and actions of the
// table, and every cell says what the table's cell says.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <set>
#include <utility>

#include "player/transport_table.h"

namespace ovax::player {
namespace {

// Reads one table out of the HTML help page and holds it against the transport's table in both
// directions. The page is cut into rows of plain cell texts, the header row is turned into events
// and the first cell of each later row into phases, and the remaining cells are compared word for
// word. The columns have to be settled first, because each cell finds its event by its position
// among them.
QString fromWords(std::string_view words) {
    return QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
}

// The table under the heading, as rows of cell texts (tags gone, spaces trimmed).
std::vector<QStringList> manualTable(const QString& page, const QString& heading) {
    const qsizetype at = page.indexOf(QStringLiteral("<h2>%1</h2>").arg(heading));
    if (at < 0) {
        return {};
    }
    const qsizetype begin = page.indexOf(QStringLiteral("<table>"), at);
    // With no opening tag, begin is -1 and this search starts at the last character, finds
    // nothing, and the check below catches both.
    const qsizetype end = page.indexOf(QStringLiteral("</table>"), begin);
    if (begin < 0 || end < 0) {
        return {};
    }
    const QString table = page.mid(begin, end - begin);
    // The lazy match ends a row at its own closing tag, and the dot must cross line breaks because
    // a row may span several lines. Tags with attributes do not match, so such a row would be left
    // out.
    static const QRegularExpression kRow(QStringLiteral("<tr>(.*?)</tr>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression kCell(QStringLiteral("<t[hd]>(.*?)</t[hd]>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression kTag(QStringLiteral("<[^>]*>"));
    std::vector<QStringList> rows;
    for (const auto& row : kRow.globalMatch(table)) {
        QStringList cells;
        for (const auto& cell : kCell.globalMatch(row.captured(1))) {
            // Line breaks and runs of spaces inside a cell become one space, so wrapping in the
            // page does not affect the comparison.
            cells << cell.captured(1).remove(kTag).simplified();
        }
        rows.push_back(cells);
    }
    return rows;
}

TEST(TransportManualTest, TheManualsTableSaysWhatTheTransportsTableDoes) {
    QFile file(QStringLiteral(HELP_PAGE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << HELP_PAGE;
    const std::vector<QStringList> rows =
        manualTable(QString::fromUtf8(file.readAll()), QStringLiteral("淡入淡出时的操作"));
    ASSERT_GE(rows.size(), 2u) << "the manual has no table of the fades";

    // The columns: the host's actions.
    std::vector<Event> columns;
    std::set<Event> named;
    // Cell 0 is the corner above the phase names, so the actions start at 1.
    for (qsizetype c = 1; c < rows[0].size(); ++c) {
        bool found = false;
        for (int e = 0; e < kEventCount; ++e) {
            const auto event = static_cast<Event>(e);
            // Events without words are not expected in the manual; skipping them also keeps an
            // empty header cell from matching one.
            if (!eventWords(event).empty() && fromWords(eventWords(event)) == rows[0][c]) {
                columns.push_back(event);
                named.insert(event);
                found = true;
            }
        }
        EXPECT_TRUE(found) << "column " << rows[0][c].toStdString() << " is no action";
    }
    for (int e = 0; e < kEventCount; ++e) {
        const auto event = static_cast<Event>(e);
        EXPECT_TRUE(eventWords(event).empty() || named.count(event) == 1)
            << eventName(event) << " has no column";
    }
    // Cell c + 1 of a row is read as columns[c], so a header that matched no event, or two, would
    // shift the pairing: five header cells must give exactly four events.
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(rows[0].size() - 1));

    // The rows: phases; each cell the words of that phase's cell.
    std::set<Phase> shown;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        ASSERT_EQ(row.size(), rows[0].size()) << "row " << r << " of the manual's table";
        int phases = 0;
        for (int p = 0; p < kPhaseCount; ++p) {
            const auto phase = static_cast<Phase>(p);
            // The search goes on after a match, since phases with the same words share one row and
            // each must agree with its cells.
            if (fromWords(phaseWords(phase)) != row[0]) {
                continue;
            }
            ++phases;
            shown.insert(phase);
            for (std::size_t c = 0; c < columns.size(); ++c) {
                EXPECT_EQ(row[static_cast<qsizetype>(c) + 1].toStdString(),
                          std::string(cellOf(phase, columns[c]).words))
                    << phaseName(phase) << " + " << eventName(columns[c]) << " ("
                    << stepName(cellOf(phase, columns[c]).step) << ")";
            }
        }
        EXPECT_GT(phases, 0) << "row " << row[0].toStdString() << " names no phase";
    }
    // Unlike events, phases have no exemption for empty words: each one needs a row.
    for (int p = 0; p < kPhaseCount; ++p) {
        EXPECT_EQ(shown.count(static_cast<Phase>(p)), 1u)
            << phaseName(static_cast<Phase>(p)) << " has no row in the manual";
    }
}

}  // namespace
}  // namespace ovax::player
