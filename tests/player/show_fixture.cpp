/*
 * Builds the files that the player tests open. A show starts as a blank template on disk, which
 * the table engine then opens under the alias "fixture", fills record by record and closes again
 * before the test hands the path to the player. The catalogue is simply template bytes written
 * out, without the engine.
 */
#include "player/show_fixture.h"

#include <fstream>

#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"

namespace ovax::testing {

RowTexts row(const QString& segment, const QString& cue, const QString& file,
             const QString& duration) {
    return {segment,
            cue,
            file,
            duration,
            QStringLiteral("2"),
            QStringLiteral("00:10"),
            QStringLiteral("01:00"),
            QStringLiteral("500"),
            QStringLiteral("800"),
            QStringLiteral("30"),
            QStringLiteral("90")};
}

bool writeShow(const QString& path, const std::vector<RowTexts>& rows) {
    auto& engine = storage::TableEngine::instance();
    if (!storage::WriteShowTemplate(path.toStdString()) ||
        !engine.open(path.toStdString(), "fixture")) {
        return false;
    }
    bool ok = true;
    for (const RowTexts& texts : rows) {
        std::vector<storage::FieldValue> values;
        for (const QString& t : texts) {
            values.emplace_back(storage::toStored(t.toStdString()));
        }
        // addRecord stands left of && so that later rows are still added after one fails, while a
        // single failure keeps ok false to the end.
        ok = engine.addRecord(values) && ok;
    }
    engine.close("fixture");
    return ok;
}

bool writeCatalogue(const QString& path) {
    const std::vector<std::uint8_t> bytes = storage::CatalogueTemplateBytes();
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace ovax::testing
