#pragma once
// Keeps the unsaved changes of the window's document in a recovery file of the user's data
// folder, so that a crash loses at most an interval's work, and finds the files that editors
// which did not end cleanly left there. The window's thread only takes the text; a worker thread
// writes it, so that the window never waits for the disk.

#include "RecoveryFile.h"

#include "editing/EditorDialogs.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class EditorDocument;

class Recovery : public QObject {
    Q_OBJECT
public:
    // The folder of the recovery files; "" (the default) keeps none. Read when an editor starts.
    static void SetFolder(std::string folder);
    static std::string Folder();
    // The least time between two writes of a file: a minute, unless a test says otherwise.
    static void SetInterval(std::chrono::milliseconds interval);
    static std::chrono::milliseconds Interval();
    // The program's settings: the folder below the user's data folder, unless the environment
    // names another (OVRIN8_RECOVERY_FOLDER) and another interval (OVRIN8_AUTOSAVE_MS), as the
    // tests of a killed editor do.
    static void SetUpForProgram();

    // What the file is to hold now: the document's text and the file it belongs to, or nothing
    // when there is nothing to recover.
    using Snapshot = std::function<std::optional<RecoveryRecord>()>;
    Recovery(EditorDocument& document, Snapshot snapshot, QObject* parent = nullptr);
    // Without a clean end (EndCleanly) the recovery file stays, as after a crash.
    ~Recovery() override;
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    // This editor's recovery file ("" when it keeps none), and why it keeps none.
    const std::string& FilePath() const { return mFile; }
    const QString& Problem() const { return mProblem; }

    // Takes the document now and hands its text to the worker thread: the timer's work.
    void WriteNow();

    // Offers the files that other editors left behind, newest first, until one is restored:
    // `offer` asks the user and, for Restore, opens it. Keep leaves the file for a later start,
    // Discard removes it. A restored file goes once this editor's own file holds its changes, or
    // when they are saved or dropped. True when one was restored.
    using Offer = std::function<EditorDialogs::RecoveryAnswer(const RecoveryRecord&)>;
    bool OfferLeftBehind(const Offer& offer);

    // After a save of the file: the files left behind for it are no longer wanted.
    void Saved(const std::string& path);
    // The editor ends cleanly: its file goes, and nothing is written after.
    void EndCleanly();

Q_SIGNALS:
    // The file now holds the document as it was last taken.
    void Written();
    void WriteFailed(const QString& reason);

private:
    // A file left behind by another editor, held (locked) while this one deals with it.
    struct Held {
        std::string id;
        int lock = -1;
    };
    std::string PathOf(const std::string& id, const char* extension) const;
    void Changed();
    void ModifiedChanged(bool modified);
    // Removes this editor's file, after any write still under way.
    void RemoveOwn();
    void RemoveHeld(const Held& held);
    void DropAdopted();
    // Every file left behind whose lock is free, locked, with what it holds; a free lock without
    // a file is removed. Files that cannot be read are passed over and kept.
    std::vector<std::pair<Held, RecoveryRecord>> TakeLeftBehind();
    void StopWorker();
    void Work();
    bool WriteFile(const RecoveryRecord& record, std::string& reason) const;

    EditorDocument& mDocument;
    Snapshot mSnapshot;
    std::string mFolder;
    std::string mId;
    std::string mFile;
    int mLock = -1;
    QString mProblem;
    std::chrono::milliseconds mInterval;
    QTimer mTimer;
    QElapsedTimer mSinceWrite; // since the last text was taken
    bool mDirty = false; // changes the file does not hold yet
    std::vector<Held> mAdopted; // restored from another editor's file

    // Shared with the worker thread.
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::optional<RecoveryRecord> mPending;
    std::uint64_t mGeneration = 0; // raised when the file is removed: older writes count no more
    bool mBusy = false;
    bool mStop = false;
    std::thread mWorker;
};
