#pragma once
// The problems list beside the information box: every picture the open file names that cannot be
// found, every template or font name that no definition has, and every line the reader did not
// keep, built anew after Open and after each change. A double click selects what a problem is
// about.

#include "render/Problems.h"

#include <QObject>

#include <string>
#include <utility>
#include <vector>

class EditorSession;
class QTreeWidget;
class QTreeWidgetItem;

class ProblemsPanel : public QObject {
    Q_OBJECT
public:
    ProblemsPanel(EditorSession& session, QTreeWidget& list);

    // The lines the reader did not keep, file by file, as the last Open or All read them.
    void SetReadReports(std::vector<std::pair<std::string, ReadReport>> reports);
    // Builds the list anew now; RequestRebuild does it once when the event loop next turns.
    void Rebuild();
    void RequestRebuild();
    const std::vector<Problem>& Problems() const { return mProblems; }

Q_SIGNALS:
    void Counted(int problems);

private:
    void Activated(QTreeWidgetItem* item);

    EditorSession& mSession;
    QTreeWidget& mList;
    std::vector<std::pair<std::string, ReadReport>> mReports;
    std::vector<Problem> mProblems;
    ProblemProbes mProbes;
    bool mPending = false;
};
