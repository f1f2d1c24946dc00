#pragma once
// The "Uses" list beside the problems list: what Find Uses found for a template, font or picture
// (the element, the property, whether it names it or reaches it through a chain, the file), and
// after a rename, the uses it did not change. A double click selects the user.

#include "render/Uses.h"

#include <QObject>
#include <QString>

#include <vector>

class EditorDocument;
class QTreeWidget;
class QTreeWidgetItem;

class UsesPanel : public QObject {
    Q_OBJECT
public:
    UsesPanel(EditorDocument& document, QTreeWidget& list, QObject* parent = nullptr);

    // One row a use, with its note ("" for none); `what` names what they use.
    struct Row {
        Use use;
        QString note;
    };
    void Show(const QString& what, std::vector<Row> rows);
    const std::vector<Row>& Rows() const { return mRows; }
    const QString& What() const { return mWhat; }

Q_SIGNALS:
    // A list was shown: how many uses, of what.
    void Listed(int uses, const QString& what);

private:
    void Activated(QTreeWidgetItem* item);

    EditorDocument& mDocument;
    QTreeWidget& mList;
    QString mWhat;
    std::vector<Row> mRows;
};
