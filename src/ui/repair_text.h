#pragma once
// What the user is told about the repair of a show at its open, in the player, the editor
// and ovx check alike (Qt Core only, so ovx shares it).

#include <QCoreApplication>
#include <QString>
#include <cerrno>
#include <cstring>

#include "storage/file_names.h"
#include "storage/repair_copy.h"

namespace ovax::ui {

// Why a damaged show could not be repaired where it lies.
inline QString NotRepairedReason(const storage::TableRepair& repair) {
    switch (repair.copyError) {
        case 0:
        case EACCES:
        case EPERM:
        case EROFS:
            return QCoreApplication::translate("TableRepair", "文件所在的位置是只读的");
        case ENOSPC:
        case EDQUOT:
            return QCoreApplication::translate("TableRepair", "磁盘空间不够，无法保存修复前的副本");
        default:
            return QCoreApplication::translate("TableRepair", "无法保存修复前的副本（%1）")
                .arg(QString::fromLocal8Bit(std::strerror(repair.copyError)));
    }
}

// The repair of the last open, or why there was none: a damaged show opened read-only with
// its whole records.
inline QString RepairReport(const storage::TableRepair& repair) {
    if (repair.repaired) {
        return QString::fromStdString(storage::RepairText(repair));
    }
    return QCoreApplication::translate(
               "TableRepair",
               "节目文件 %1 已损坏：它的表头记有 %2 条记录，文件里完整的只有 %3 条。\n"
               "%4，这里无法修复它，所以只读打开了完整的 %3 条记录，"
               "对它的改动不能保存到这个文件。\n"
               "把它复制到可以写入的位置再打开，就会修复。")
        .arg(QString::fromStdString(storage::fileNameText(repair.path)))
        .arg(repair.countBefore)
        .arg(repair.countAfter)
        .arg(NotRepairedReason(repair));
}

}  // namespace ovax::ui
