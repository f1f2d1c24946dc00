/*
 * An edit that leaves the document modified starts a single-shot timer; when it fires, the
 * window's thread puts a snapshot into mPending and wakes the worker, which writes a part file and
 * renames it into place. A lock file beside each recovery file tells whether its editor still
 * runs, and other editors' files are read or removed only after their lock is taken. mMutex guards
 * mPending, mGeneration, mBusy and mStop. An empty mFile means that nothing is kept, and the
 * methods that would write or search return early on it.
 */
#include "Recovery.h"

#include "document/TemplateReader.h"
#include "editing/EditorDocument.h"
#include "editing/PathText.h"
#include "platform/Platform.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kRecoveryExtension = ".recovery";
constexpr const char* kLockExtension = ".lock";
constexpr const char* kPartExtension = ".part";

std::string& FolderSetting()
{
    static std::string folder;
    return folder;
}

std::chrono::milliseconds& IntervalSetting()
{
    static std::chrono::milliseconds interval = std::chrono::minutes(1);
    return interval;
}

void RemoveQuietly(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

} // namespace

void Recovery::SetFolder(std::string folder)
{
    FolderSetting() = std::move(folder);
}

std::string Recovery::Folder()
{
    return FolderSetting();
}

void Recovery::SetInterval(std::chrono::milliseconds interval)
{
    IntervalSetting() = interval;
}

std::chrono::milliseconds Recovery::Interval()
{
    return IntervalSetting();
}

void Recovery::SetUpForProgram()
{
    QString folder = qEnvironmentVariable("OVRIN8_RECOVERY_FOLDER");
    if (folder.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (!data.isEmpty())
            folder = data + QStringLiteral("/recovery");
    }
    SetFolder(folder.isEmpty() ? std::string() : PathBytes(QDir::toNativeSeparators(folder)));
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("OVRIN8_AUTOSAVE_MS", &ok);
    if (ok && ms > 0)
        SetInterval(std::chrono::milliseconds(ms));
}

Recovery::Recovery(EditorDocument& document, Snapshot snapshot, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mSnapshot(std::move(snapshot))
    , mFolder(Folder())
    , mInterval(Interval())
{
    if (mFolder.empty())
        return;
    // A failure is not reported here; it shows when the lock file cannot be made.
    // create_directories returns true only when it made a folder, so one that already existed
    // keeps its permissions.
    std::error_code ec;
    // The files hold the user's unsaved work: nobody else reads them.
    if (std::filesystem::create_directories(mFolder, ec))
        std::filesystem::permissions(mFolder, std::filesystem::perms::owner_all, ec);
    char id[17];
    std::snprintf(id, sizeof id, "%016llx",
        static_cast<unsigned long long>(QRandomGenerator::system()->generate64()));
    mId = id;
    // Held while the editor runs: the sign that its file is no crashed editor's.
    mLock = TryLockFile(PathOf(mId, kLockExtension));
    if (mLock < 0) {
        mProblem = QStringLiteral("Unsaved changes are not kept for recovery: ") + PathText(mFolder)
            + QStringLiteral(" cannot be written.");
        return;
    }
    mFile = PathOf(mId, kRecoveryExtension);
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, [this] {
        if (mDirty)
            WriteNow();
    });
    // ModifiedChanged tells only of the switch between modified and not; the undo stack's index
    // also moves for further edits of a document already modified.
    connect(&document.UndoStack(), &QUndoStack::indexChanged, this, [this] {
        if (mDocument.Modified())
            Changed();
    });
    connect(&document, &EditorDocument::ModifiedChanged, this, &Recovery::ModifiedChanged);
    connect(this, &Recovery::Written, this, &Recovery::DropAdopted);
    // Started last, because Work reads mId, mFolder and mFile without the mutex: they must be set
    // before and left alone until StopWorker has joined the thread.
    mWorker = std::thread([this] { Work(); });
}

Recovery::~Recovery()
{
    StopWorker();
    // A lock file means nothing once its holder is gone; the recovery files stay.
    for (const Held& held : mAdopted)
        RemoveLockedFile(PathOf(held.id, kLockExtension), held.lock);
    if (mLock >= 0)
        RemoveLockedFile(PathOf(mId, kLockExtension), mLock);
}

std::string Recovery::PathOf(const std::string& id, const char* extension) const
{
    return (std::filesystem::path(mFolder) / (id + extension)).string();
}

void Recovery::Changed()
{
    if (mFile.empty())
        return;
    mDirty = true;
    // A running timer already covers this change, since the text is taken only when it fires;
    // restarting it would put the write off for as long as the user keeps editing.
    if (mTimer.isActive())
        return;
    // At once after a quiet interval, else when the interval since the last write is over.
    const std::int64_t since = mSinceWrite.isValid() ? mSinceWrite.elapsed() : mInterval.count();
    // With an interval of 60000 ms, a change 45000 ms after the last take waits 15000 ms; after
    // 70000 ms, or before any take, it waits 0.
    mTimer.start(static_cast<int>(std::max<std::int64_t>(0, mInterval.count() - since)));
}

void Recovery::ModifiedChanged(bool modified)
{
    if (modified) {
        Changed();
        return;
    }
    // Saved, undone to what the file holds, or replaced by another file: nothing to recover.
    RemoveOwn();
    DropAdopted();
}

void Recovery::WriteNow()
{
    if (mFile.empty())
        return;
    mDirty = false;
    std::optional<RecoveryRecord> record = mSnapshot();
    if (!record)
        return;
    record->savedAt = QDateTime::currentSecsSinceEpoch();
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        // A text not yet written gives way to the newer one.
        mPending = std::move(record);
    }
    mWake.notify_one();
    mSinceWrite.start();
}

void Recovery::Work()
{
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return mStop || mPending; });
        // Stopping comes before pending text: a text not yet started is dropped, while a write
        // under way is finished before the loop gets here.
        if (mStop)
            return;
        const RecoveryRecord record = std::move(*mPending);
        mPending.reset();
        // Copied under the lock. If RemoveOwn raises it from 4 to 5 during the write, the 4 kept
        // here no longer matches and neither signal is sent.
        const std::uint64_t generation = mGeneration;
        mBusy = true;
        // The disk work runs unlocked, so that WriteNow can leave a newer text in mPending
        // meanwhile; mBusy tells RemoveOwn that a write is going on.
        lock.unlock();
        std::string reason;
        const bool ok = WriteFile(record, reason);
        lock.lock();
        mBusy = false;
        mIdle.notify_all();
        if (generation != mGeneration)
            continue; // removed meanwhile: the write no longer counts
        const QString why = PathText(reason);
        // Queued to the thread of this object, so that Written and its slot DropAdopted run there
        // and mAdopted needs no lock.
        QMetaObject::invokeMethod(
            this,
            [this, ok, why] {
                if (ok)
                    Q_EMIT Written();
                else
                    Q_EMIT WriteFailed(why);
            },
            Qt::QueuedConnection);
    }
}

bool Recovery::WriteFile(const RecoveryRecord& record, std::string& reason) const
{
    // Written whole beside it, then put in its place: a crash while writing keeps the last file.
    const std::string part = PathOf(mId, kPartExtension);
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    std::error_code ec;
    std::filesystem::permissions(
        part, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    const std::string header = RecoveryHeader(record);
    // The chain stops at the first failure. fflush hands the C library's buffer to the system, so
    // it must come before SyncFileToDisk, and both before the rename, or a power loss could leave
    // a cut file under the final name.
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size()
        && std::fwrite(record.text.data(), 1, record.text.size(), f) == record.text.size()
        && std::fflush(f) == 0 && SyncFileToDisk(f);
    if (!ok)
        reason = std::strerror(errno);
    if (std::fclose(f) != 0 && ok) {
        reason = std::strerror(errno);
        ok = false;
    }
    if (ok)
        std::filesystem::rename(part, mFile, ec);
    if (ok && ec) {
        reason = ec.message();
        ok = false;
    }
    if (!ok)
        RemoveQuietly(part);
    return ok;
}

void Recovery::RemoveOwn()
{
    if (mFile.empty())
        return;
    mTimer.stop();
    mDirty = false;
    {
        // Pending text is dropped and the generation raised before the wait, so the worker has
        // nothing old left to start. The wait gives up the mutex, which lets a running write
        // finish.
        std::unique_lock<std::mutex> lock(mMutex);
        mPending.reset();
        ++mGeneration;
        mIdle.wait(lock, [this] { return !mBusy; });
    }
    // Only now: removed earlier, the file could come back with the worker's rename.
    RemoveQuietly(mFile);
}

void Recovery::RemoveHeld(const Held& held)
{
    RemoveQuietly(PathOf(held.id, kRecoveryExtension));
    RemoveQuietly(PathOf(held.id, kPartExtension));
    RemoveLockedFile(PathOf(held.id, kLockExtension), held.lock);
}

void Recovery::DropAdopted()
{
    for (const Held& held : mAdopted)
        RemoveHeld(held);
    mAdopted.clear();
}

// The locks in the result belong to the caller, who must end each with UnlockFile or RemoveHeld,
// or keep it in mAdopted.
std::vector<std::pair<Recovery::Held, RecoveryRecord>> Recovery::TakeLeftBehind()
{
    std::vector<std::pair<Held, RecoveryRecord>> found;
    if (mFile.empty())
        return found;
    // The folder is listed in full before any lock is tried, because TryLockFile makes missing
    // lock files and would change the folder during the listing.
    std::vector<std::string> recoveries;
    std::vector<std::string> locks;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder, ec)) {
        const std::filesystem::path& p = entry.path();
        const std::string id = p.stem().string();
        if (id == mId || std::any_of(mAdopted.begin(), mAdopted.end(), [&](const Held& held) {
                return held.id == id;
            }))
            continue;
        if (p.extension() == kRecoveryExtension)
            recoveries.push_back(id);
        else if (p.extension() == kLockExtension)
            locks.push_back(id);
    }
    for (const std::string& id : recoveries) {
        const int lock = TryLockFile(PathOf(id, kLockExtension));
        if (lock < 0)
            continue; // a live editor's
        std::string bytes;
        RecoveryRecord record;
        // Looked at once its lock is held: its editor may have ended cleanly just now.
        if (ReadFileBytes(PathOf(id, kRecoveryExtension), bytes) && ReadRecovery(bytes, record))
            found.push_back({ Held { id, lock }, std::move(record) });
        else if (!std::filesystem::exists(PathOf(id, kRecoveryExtension), ec))
            RemoveHeld(Held { id, lock });
        else
            UnlockFile(lock);
    }
    // The lock of an editor that was killed before it had anything to keep.
    for (const std::string& id : locks) {
        if (std::find(recoveries.begin(), recoveries.end(), id) != recoveries.end())
            continue;
        if (const int lock = TryLockFile(PathOf(id, kLockExtension)); lock >= 0) {
            if (std::filesystem::exists(PathOf(id, kRecoveryExtension), ec))
                UnlockFile(lock);
            else
                RemoveHeld(Held { id, lock });
        }
    }
    return found;
}

bool Recovery::OfferLeftBehind(const Offer& offer)
{
    std::vector<std::pair<Held, RecoveryRecord>> found = TakeLeftBehind();
    std::stable_sort(found.begin(), found.end(),
        [](const auto& a, const auto& b) { return a.second.savedAt > b.second.savedAt; });
    bool restored = false;
    for (auto& [held, record] : found) {
        // With files taken at 300, 200 and 100, Discard for the first and Restore for the second
        // leave the third unlocked, without asking about it.
        if (restored) {
            UnlockFile(held.lock);
            continue;
        }
        switch (offer(record)) {
        case EditorDialogs::RecoveryAnswer::Restore:
            restored = true;
            // Its lock stays held until DropAdopted, so no other editor offers the same file
            // meanwhile.
            mAdopted.push_back(held);
            break;
        case EditorDialogs::RecoveryAnswer::Keep:
            UnlockFile(held.lock);
            break;
        case EditorDialogs::RecoveryAnswer::Discard:
            RemoveHeld(held);
            break;
        }
    }
    return restored;
}

void Recovery::Saved(const std::string& path)
{
    RemoveOwn();
    DropAdopted();
    for (auto& [held, record] : TakeLeftBehind()) {
        // Compared byte for byte: another spelling of the same path counts as another file and is
        // kept.
        if (record.original == path)
            RemoveHeld(held);
        else
            UnlockFile(held.lock);
    }
}

void Recovery::EndCleanly()
{
    if (mFile.empty())
        return;
    RemoveOwn();
    DropAdopted();
    StopWorker();
    RemoveQuietly(PathOf(mId, kPartExtension));
    RemoveLockedFile(PathOf(mId, kLockExtension), mLock);
    // The descriptor is closed; -1 keeps the destructor from closing a number the system may have
    // given out again.
    mLock = -1;
    mFile.clear();
}

void Recovery::StopWorker()
{
    if (!mWorker.joinable())
        return;
    {
        // Set under the mutex, so it cannot fall between the worker's test and its sleep, where
        // the wake-up would be lost.
        const std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mWake.notify_one();
    mWorker.join();
}
