/*
 * Sets up a flat, multi-column list on top of QTreeWidget and gives access to its rows in the
 * order shown. The constructor fixes the columns, InsertRow fills them from left to right, and
 * SelectedRows filters what Rows collects.
 */
#include "Mirvale2Vesperin/dialogs/ReportList.h"

#include <QHeaderView>

#include "MirvaleCommon/controls/SkinText.h"

namespace mirvale {

CReportList::CReportList(const char* name, Text accessibleName, std::initializer_list<Column> columns) {
    setObjectName(name);
    setAccessibleName(ToQString(accessibleName));
    setRootIsDecorated(false);
    // Qt then measures one row and takes its height for all, so no row may be given a taller
    // content.
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(ExtendedSelection);
    header()->setSectionsMovable(false);

    setColumnCount(static_cast<int>(columns.size()));
    for (int index = 0; const Column& column : columns) {
        headerItem()->setText(index, ToQString(column.title));
        setColumnWidth(index++, column.width);
    }
}

// The position runs from 0 to the number of rows, where the latter appends. The pointer returned
// stays the list's own.
QTreeWidgetItem* CReportList::InsertRow(int position, std::initializer_list<Text> cells) {
    QStringList texts;
    for (const Text cell : cells) texts.append(ToQString(cell));
    auto* row = new QTreeWidgetItem(texts);  // the list takes it over
    insertTopLevelItem(position, row);
    return row;
}

QList<QTreeWidgetItem*> CReportList::Rows() const {
    QList<QTreeWidgetItem*> rows;
    for (int index = 0; index < topLevelItemCount(); ++index) rows.append(topLevelItem(index));
    return rows;
}

// Filters Rows() because Qt's selectedItems() promises no order, while callers get the rows from
// top to bottom.
QList<QTreeWidgetItem*> CReportList::SelectedRows() const {
    QList<QTreeWidgetItem*> rows = Rows();
    rows.removeIf([](const QTreeWidgetItem* row) { return !row->isSelected(); });
    return rows;
}

}  // namespace mirvale
