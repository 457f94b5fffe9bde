#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

/** A background thread that runs one posted job at a time.

    There is no queue: one job slot guarded by a mutex. Posting while a job is pending or running
    waits until that job has finished, so at most one job is ever outstanding. The DSP host builds
    and destroys DSP instances on one of these, away from the audio thread.

    A job runs on the worker with the mutex held: it must not post to its own thread nor wait for
    it. A job that throws is abandoned and the thread goes on with the next one; nobody hears of
    it, so a job whose failure matters catches and reports it itself (as the DSP host's build does).
*/
class QNTSingleFunctionWorkThread
{
public:
    /** Starts the worker with an empty (no-op) slot. Throws std::system_error when the thread
        cannot be created.
    */
    QNTSingleFunctionWorkThread();

    /** Stops the worker: a job that has not started is dropped, a running one finishes first. */
    ~QNTSingleFunctionWorkThread();

    QNTSingleFunctionWorkThread (const QNTSingleFunctionWorkThread&) = delete;
    QNTSingleFunctionWorkThread& operator= (const QNTSingleFunctionWorkThread&) = delete;

    /** Hands a job to the worker, first waiting while an earlier job is pending or running. The job
        it replaces in the slot is destroyed on the calling thread. Any thread but the worker.
    */
    void post (std::function<void()> newJob);

    /** Hands a job to the worker only when that needs no waiting: returns false, and keeps
        nothing, while a job is pending or running (or the slot is being handed over). The job it
        replaces is destroyed on the calling thread. For the audio thread, which retries later;
        a job small enough for std::function's own storage (a lambda capturing a pointer) is
        handed over without allocation. Any thread but the worker.
    */
    bool tryPost (std::function<void()> newJob) noexcept;

    /** Waits until no job is pending or running. Any thread but the worker. */
    void waitUntilIdle();

    /** True while a job is pending or running. Any thread. */
    bool isBusy() const noexcept { return hasJob.load(); }

private:
    void run();

    std::unique_ptr<std::thread> thread;
    std::function<void()> job;
    std::mutex mutex;
    std::condition_variable condition;
    std::atomic<bool> quit{false};
    std::atomic<bool> hasJob{false};
};
