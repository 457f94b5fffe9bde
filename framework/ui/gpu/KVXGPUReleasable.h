#pragma once

#include <atomic>

namespace juce
{
/** Base of the objects that name GL objects.

    GL objects may only be deleted on the drawing thread with the context current, while their
    owners may drop them on any thread. So `release` deletes at once (drawing thread only) and
    `requestRelease` asks the GPU context to do it at the end of the frame (any thread). Destructors
    make no GL call: an object never released leaves its GL names to the GL context.
*/
class KVXGPUReleasable
{
public:
    virtual ~KVXGPUReleasable() = default;

    /** Deletes the GL objects; safe to call again. Drawing thread, GL context current. */
    virtual void release() = 0;

    /** Marks the object for release at the end of the current frame. Any thread. */
    void requestRelease() noexcept { releaseRequested.exchange (true); }

    /** True once a release was asked for. Any thread. */
    bool isReleaseRequested() const noexcept { return releaseRequested.load(); }

private:
    std::atomic<bool> releaseRequested{false};
};
} // namespace juce
