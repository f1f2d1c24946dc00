#pragma once
// The problems list beside the information box: every picture the open file names that cannot be
// found, every template or font name that no definition has, and every line the reader did not
// keep, built when a document is opened and after each change. A double click selects what a
// problem is about.

#include "render/Problems.h"

#include <QObject>

#include <string>
#include <utility>
#include <vector>

class ApplicationValues;
class EditorDocument;
class QTreeWidget;
class QTreeWidgetItem;

class ProblemsPanel : public QObject {
    Q_OBJECT
public:
    ProblemsPanel(EditorDocument& document, const ApplicationValues& values, QTreeWidget& list,
        QObject* parent = nullptr);

    // The lines the reader did not keep, file by file, as the last Open or All read them; given
    // while the document is read, before it is announced.
    void SetReadReports(std::vector<std::pair<std::string, ReadReport>> reports);
    // Builds the list anew now; RequestRebuild does it once when the event loop next turns.
    void Rebuild();
    void RequestRebuild();
    const std::vector<Problem>& Problems() const { return mProblems; }

Q_SIGNALS:
    void Counted(int problems);

private:
    void Activated(QTreeWidgetItem* item);

    EditorDocument& mDocument;
    const ApplicationValues& mValues;
    QTreeWidget& mList;
    std::vector<std::pair<std::string, ReadReport>> mReports;
    std::vector<Problem> mProblems;
    ProblemProbes mProbes;
    bool mPending = false;
};
