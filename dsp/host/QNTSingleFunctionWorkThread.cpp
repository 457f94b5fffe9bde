#include "dsp/host/QNTSingleFunctionWorkThread.h"

#include <utility>

QNTSingleFunctionWorkThread::QNTSingleFunctionWorkThread() : job ([] {})
{
    thread = std::make_unique<std::thread> ([this] { run(); });
}

QNTSingleFunctionWorkThread::~QNTSingleFunctionWorkThread()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        quit = true;
    }

    condition.notify_all();
    thread->join();
}

void QNTSingleFunctionWorkThread::post (std::function<void()> newJob)
{
    {
        std::unique_lock<std::mutex> lock (mutex);
        condition.wait (lock, [this] { return !hasJob.load(); });

        // The previous job ends up in newJob and is destroyed here, on the posting thread, after
        // the lock is released.
        std::swap (job, newJob);
        hasJob = true;
    }

    condition.notify_all();
}

bool QNTSingleFunctionWorkThread::tryPost (std::function<void()> newJob) noexcept
{
    {
        // The worker holds the lock for as long as a job runs, so a lock that is not free at once
        // means busy: the caller is not made to wait for it.
        std::unique_lock<std::mutex> lock (mutex, std::try_to_lock);

        if (!lock.owns_lock() || hasJob.load())
            return false;

        std::swap (job, newJob);
        hasJob = true;
    }

    condition.notify_all();
    return true;
}

void QNTSingleFunctionWorkThread::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock (mutex);
    condition.wait (lock, [this] { return !hasJob.load(); });
}

void QNTSingleFunctionWorkThread::run()
{
    std::unique_lock<std::mutex> lock (mutex);

    while (!quit)
    {
        condition.wait (lock, [this] { return hasJob.load() || quit.load(); });

        if (!quit)
        {
            // A failing job must not take the thread down with it (an escaping exception would
            // terminate the process) nor leave its waiters blocked: it is abandoned.
            try
            {
                job();
            }
            catch (...)
            {
            }
        }

        hasJob = false;
        condition.notify_all();
    }
}
