// A list of rows under column titles, of which several can be selected. UI thread only.
#pragma once

#include <QTreeWidget>

#include <initializer_list>

#include "platform/Text.h"

namespace mirvale {

class CReportList final : public QTreeWidget {
public:
    struct Column {
        Text title;
        int width = 0;  // the last column takes what is left
    };

    CReportList(const char* name, Text accessibleName, std::initializer_list<Column> columns);

    QTreeWidgetItem* InsertRow(int position, std::initializer_list<Text> cells);

    // Both from top to bottom.
    QList<QTreeWidgetItem*> Rows() const;
    QList<QTreeWidgetItem*> SelectedRows() const;
};

inline std::string CellText(const QTreeWidgetItem* row, int column) {
    return row->text(column).toStdString();
}

}  // namespace mirvale
