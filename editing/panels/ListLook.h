#pragma once
// How the lists beside the information box look: columns with headers, one line a row, no tree.

#include <QHeaderView>
#include <QStringList>
#include <QTreeWidget>

inline void ShowAsList(QTreeWidget& list, const QStringList& headers)
{
    list.setColumnCount(static_cast<int>(headers.size()));
    list.setHeaderLabels(headers);
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setAlternatingRowColors(true);
    list.header()->setStretchLastSection(true);
}
