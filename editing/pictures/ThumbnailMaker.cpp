/*
 * Runs a list of jobs on a thread pool and gathers the thumbnails in a shared batch. Start sets up
 * the job states and launches workers; each takes an index through TakeJob, tries the cache, makes
 * the thumbnail on a miss and appends it to the batch. TakeResults empties the batch, so that the
 * next result signals again.
 */
#include "ThumbnailMaker.h"

#include <QThread>

#include <algorithm>

ThumbnailMaker::ThumbnailMaker(
    ThumbnailCache& cache, bool commonFirst, ApplicationValues values, QObject* parent)
    : QObject(parent)
    , mCache(cache)
    , mCommonFirst(commonFirst)
    , mValues(std::move(values))
{
    // One core stays with the user-interface thread, which paints what the others make.
    mPool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

ThumbnailMaker::~ThumbnailMaker()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    // Waits without holding the lock, which a worker needs to deliver its result and to see the
    // stop flag.
    mPool.waitForDone();
}

void ThumbnailMaker::Start(std::vector<Job> jobs)
{
    {
        std::lock_guard lock(mMutex);
        mJobs = std::move(jobs);
        mStates.assign(mJobs.size(), State::Queued);
        mNextInOrder = 0;
    }
    const int threads = static_cast<int>(
        std::min<std::size_t>(mJobs.size(), static_cast<std::size_t>(mPool.maxThreadCount())));
    for (int i = 0; i < threads; ++i)
        mPool.start([this] { Work(); });
}

void ThumbnailMaker::Hurry(int index)
{
    std::lock_guard lock(mMutex);
    if (index < 0 || static_cast<std::size_t>(index) >= mStates.size()
        || mStates[static_cast<std::size_t>(index)] != State::Queued)
        return;
    mHurried.push_back(index);
}

std::vector<ThumbnailMaker::Result> ThumbnailMaker::TakeResults()
{
    std::lock_guard lock(mMutex);
    return std::exchange(mResults, {});
}

bool ThumbnailMaker::TakeJob(int& index)
{
    std::lock_guard lock(mMutex);
    if (mStopping)
        return false;
    // After Hurry(3) and Hurry(7) on a fresh list, the jobs go 7, 3, 0, 1, 2, 4. An index can
    // stand in both queues, or twice in this one; its state lets a single worker have it.
    while (!mHurried.empty()) {
        const int i = mHurried.back();
        mHurried.pop_back();
        if (mStates[static_cast<std::size_t>(i)] == State::Queued) {
            mStates[static_cast<std::size_t>(i)] = State::Taken;
            index = i;
            return true;
        }
    }
    while (mNextInOrder < mStates.size()) {
        const std::size_t i = mNextInOrder++;
        if (mStates[i] == State::Queued) {
            mStates[i] = State::Taken;
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void ThumbnailMaker::Work()
{
    int index = 0;
    while (TakeJob(index)) {
        // Read without the lock, so the job list must not be replaced while a worker runs.
        const Job& job = mJobs[static_cast<std::size_t>(index)];
        FileStamp stamp;
        // The stamp is taken before the picture is read: if the file changes in between, the entry
        // carries the older stamp and a later Find misses. A file without a stamp bypasses the
        // cache.
        const bool stamped = ProbeFile(job.path, &stamp);
        std::shared_ptr<const Thumbnail> thumbnail;
        if (stamped)
            thumbnail = mCache.Find(job.path, stamp, job.name, mCommonFirst, mValues);
        if (!thumbnail) {
            thumbnail = std::make_shared<const Thumbnail>(
                MakeThumbnail(job.path, job.name, mCommonFirst, mValues));
            if (stamped)
                mCache.Store(job.path, stamp, mCommonFirst, mValues, thumbnail);
        }
        bool first = false;
        {
            std::lock_guard lock(mMutex);
            // Checked before appending: only the result that finds the batch empty signals, and
            // the queued call runs on this object's thread.
            first = mResults.empty();
            mResults.emplace_back(index, std::move(thumbnail));
        }
        if (first)
            QMetaObject::invokeMethod(this, &ThumbnailMaker::ResultsReady, Qt::QueuedConnection);
    }
}
