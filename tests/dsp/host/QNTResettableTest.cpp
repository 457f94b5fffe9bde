/*
 * Tests how a shared QNTResetter drives reset calls on registered blocks. Each Recorder appends
 * its name to a shared log when reset, so every test checks the log after resetAll. The cases
 * cover registration order, a null resetter, removal on destruction, destruction after the
 * resetter is gone, children reached through their parent, and an audio base registering from its
 * configuration.
 */
#include "dsp/host/QNTResettable.h"
#include "dsp/host/QNTAudioBaseM.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/** Records its name in a shared log when reset. */
class Recorder : public QNTResettable
{
public:
    Recorder (const std::shared_ptr<QNTResetter>& resetter, std::string recorderName,
              std::vector<std::string>& resetLog)
        : QNTResettable (resetter), name (std::move (recorderName)), log (resetLog)
    {
    }

    void reset() override
    {
        log.push_back (name);
        // Logging before the base call puts a parent ahead of its children in the composite test's
        // expected log.
        QNTResettable::reset();
    }

    /** Builds a child registered with this block's own resetter. */
    std::unique_ptr<Recorder> makeChild (std::string childName)
    {
        return std::make_unique<Recorder> (getChildrenResetter(), std::move (childName), log);
    }

private:
    std::string name;
    // The log is held by reference, so it must outlive every Recorder writing to it; each test
    // declares it before its blocks.
    std::vector<std::string>& log;
};
} // namespace

TEST (QNTResettable, ResetReachesEachBlockOnceInRegistrationOrder)
{
    std::vector<std::string> log;
    auto resetter = std::make_shared<QNTResetter>();
    Recorder first (resetter, "first", log);
    Recorder second (resetter, "second", log);
    // A null resetter leaves this block unregistered, so resetAll must not log it.
    Recorder unregistered (nullptr, "unregistered", log);

    resetter->resetAll();
    EXPECT_EQ (log, (std::vector<std::string>{"first", "second"}));
}

TEST (QNTResettable, DestructionRemovesExactlyItsOwnEntry)
{
    struct Case
    {
        const char* name;
        int destroyed;
        std::vector<std::string> expected;
    };

    const Case cases[] = {
        {"first", 0, {"b", "c"}},
        {"middle", 1, {"a", "c"}},
        {"last", 2, {"a", "b"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::string> log;
        auto resetter = std::make_shared<QNTResetter>();
        std::vector<std::unique_ptr<Recorder>> blocks;

        for (const char* name : {"a", "b", "c"})
            blocks.push_back (std::make_unique<Recorder> (resetter, name, log));

        // Resetting the unique_ptr destroys block a, b or c; the other two must still reset in
        // their original order.
        blocks[static_cast<size_t> (c.destroyed)].reset();
        EXPECT_EQ (resetter->getItems().size(), 2u);

        resetter->resetAll();
        EXPECT_EQ (log, c.expected);
    }
}

TEST (QNTResettable, BlockOutlivingItsResetterDestroysCleanly)
{
    std::vector<std::string> log;
    auto resetter = std::make_shared<QNTResetter>();
    auto block = std::make_unique<Recorder> (resetter, "block", log);

    // Dropping the only shared_ptr first means the block's destructor runs with no resetter left
    // to leave.
    resetter.reset();
    block.reset();
    EXPECT_TRUE (log.empty());
}

TEST (QNTResettable, CompositeResetsEachChildOnceInBuildOrder)
{
    std::vector<std::string> log;
    auto resetter = std::make_shared<QNTResetter>();
    Recorder parent (resetter, "parent", log);
    auto childA = parent.makeChild ("childA");
    auto childB = parent.makeChild ("childB");

    // The children register with the parent's own resetter, so the top resetter holds only the
    // parent.
    EXPECT_EQ (resetter->getItems().size(), 1u);

    resetter->resetAll();
    EXPECT_EQ (log, (std::vector<std::string>{"parent", "childA", "childB"}));
}

TEST (QNTResettable, AudioBasesCopyTheConfiguration)
{
    auto resetter = std::make_shared<QNTResetter>();
    // Fields in order: block size, sample rate, resetter and channel count, as the checks below
    // expect.
    const QNTAudioConfig config{512, 96000.0, resetter, 6};
    QNTAudioBaseM block (config);

    EXPECT_EQ (block.getBlockSize(), 512u);
    EXPECT_EQ (block.getSampleRate(), 96000.0);
    EXPECT_EQ (block.getNumChannels(), 6);
    ASSERT_EQ (resetter->getItems().size(), 1u);
    EXPECT_EQ (resetter->getItems()[0], &block);
}
