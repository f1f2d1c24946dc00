#pragma once
// Makes the thumbnails of the browser's pictures on other threads, those asked for by the view
// (the pictures on the screen) before the rest, and hands them to the user-interface thread in
// batches. Each file is looked for in the cache first.

#include "Thumbnail.h"
#include "ThumbnailCache.h"

#include <QObject>
#include <QThreadPool>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class ThumbnailMaker : public QObject {
    Q_OBJECT
public:
    struct Job {
        std::string path;
        std::string name;
    };
    using Result = std::pair<int, std::shared_ptr<const Thumbnail>>;

    ThumbnailMaker(ThumbnailCache& cache, bool commonFirst, ApplicationValues values,
        QObject* parent = nullptr);
    // Waits for the thumbnails being made; those not begun are dropped.
    ~ThumbnailMaker() override;

    // Starts making a thumbnail for every job, in order; a result names its job's index.
    void Start(std::vector<Job> jobs);
    // The job is made next, before those the view asked for earlier.
    void Hurry(int index);
    // The thumbnails made since the last call.
    std::vector<Result> TakeResults();

Q_SIGNALS:
    // Results wait to be taken; said once until they are.
    void ResultsReady();

private:
    enum class State : std::uint8_t { Queued, Taken };
    // One thread's loop: a job at a time until none is left.
    void Work();
    bool TakeJob(int& index);

    ThumbnailCache& mCache;
    const bool mCommonFirst;
    const ApplicationValues mValues;
    std::vector<Job> mJobs;
    std::mutex mMutex;
    std::vector<State> mStates;
    std::deque<int> mHurried; // newest last: the view asks in painting order, the latest matters
    std::size_t mNextInOrder = 0;
    std::vector<Result> mResults;
    bool mStopping = false;
    QThreadPool mPool;
};
