#pragma once
// The editor's windows make the segment catalogue available the same way, and say so when
// the catalogue could not be read, was kept aside or was made anew.

#include <QString>

class QWidget;

namespace ovax::editor {

// storage::CheckCatalogue for the data folder, with a box over window when there is
// something to tell. True when the catalogue is open under "connection" afterwards.
bool OpenCatalogueTelling(QWidget* window, const QString& dataFolder);

}  // namespace ovax::editor
