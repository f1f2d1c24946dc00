#pragma once
// The problems list beside the information box: every picture the open file names that cannot be
// found, every template or font name that no definition has, and every line the reader did not
// keep, then, as notes, the file's definitions that nothing uses. Found whole when a document is
// opened; after a change only the top-level elements it touched are looked at again (the notes
// anew, as any use may change them), and only their rows of the list change. A double click
// selects what a problem is about.

#include "render/Problems.h"

#include <QObject>

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

struct ApplicationValues;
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
    // The problems, in file order (the background, the templates, layers and headers, the lines),
    // as many as the list shows at most; `total`, when given, counts them all.
    std::vector<Problem> Problems(std::size_t* total = nullptr) const;
    // Every top-level element has been looked at (a large file is looked at in slices of time).
    bool Complete() const;
    // The notes below them: the file's templates and fonts that nothing uses.
    const std::vector<Problem>& Notes() const { return mNotes; }

Q_SIGNALS:
    void Counted(int problems);

private:
    // The problems of one top-level element of the file's own.
    struct Group {
        const clsElement* element = nullptr;
        std::vector<Problem> problems; // its first ones, as many as the list shows at most
        std::size_t count = 0; // all of them
        bool found = false; // looked at yet
    };

    // Finds everything anew (a new document).
    void Rebuild();
    // Looks again at the top-level element that holds this one, when the event loop next turns.
    void Touched(const clsElement* element);
    void TopLevelsChanged();
    void Update();
    // The top-level elements of the file's own, in the order the list shows them.
    std::vector<const clsElement*> OwnTopLevels() const;
    // Looks at a group, keeping at most `keep` of its problems.
    void Find(Group& group, std::size_t keep);
    // Looks at the groups not looked at yet for up to a slice of time, then goes on later.
    void FindMore(int milliseconds);
    // Brings the list's rows in line with the problems, touching only the rows that differ.
    void Show();
    void Activated(QTreeWidgetItem* item);

    EditorDocument& mDocument;
    const ApplicationValues& mValues;
    QTreeWidget& mList;
    // A list that long is read by its first rows; the count says how many there are.
    static constexpr std::size_t kShown = 10000;
    static constexpr int kFirstSliceMs = 100;
    static constexpr int kSliceMs = 20;
    std::vector<std::pair<std::string, ReadReport>> mReports;
    std::vector<Problem> mBackground;
    std::vector<Group> mGroups;
    std::vector<Problem> mLines;
    std::vector<Problem> mNotes;
    std::vector<Problem> mShown; // the rows of the list, top to bottom
    // Folder listings are kept while their folders stay unchanged; a look at pictures starts
    // with a fresh memo of the files themselves.
    ProblemProbes mProbes;
    std::unordered_set<const clsElement*> mDirty;
    bool mTopLevelsChanged = false;
    bool mPending = false;
    bool mFinding = false;
};
