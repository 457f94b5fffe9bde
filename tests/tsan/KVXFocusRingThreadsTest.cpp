// Widget records that cross threads, under ThreadSanitizer: the focus-ring record its owner writes
// in place while the frame copies it. The sanitizer reports any plain field; the checks catch a
// field that holds neither of the values written.

#include "framework/ui/widgets/KVXFocusRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr int writes = 20000;

/** Writes one of two looks into every field; `which` is 0 or 1. */
void writeLook (juce::KVXFocusRing::Data& d, int which)
{
    const float f = static_cast<float> (which + 1);
    d.elementId = which;
    for (auto& c : d.colour)
        c = f;
    d.dashOn = f;
    d.dashOff = f;
    d.inset = f;
    d.visible = which == 1;
    d.x = f;
    d.y = f;
    d.cornerRadius = f;
    d.width = f;
    d.height = f;
    d.strokeWidth = f;
    d.kind = which;
    for (auto& t : d.transform)
        t = f;
}

bool isLook (float v) { return v == 1.0f || v == 2.0f; }

/** True when every field holds a value of one of the two looks (fields may mix looks). */
bool fieldsAreKnown (const juce::KVXFocusRing::Data& d)
{
    bool known = (d.elementId == 0 || d.elementId == 1) && (d.kind == 0 || d.kind == 1);
    for (const auto& c : d.colour)
        known = known && isLook (c);
    for (const auto& t : d.transform)
        known = known && isLook (t);
    for (const float v : {d.dashOn.load(), d.dashOff.load(), d.inset.load(), d.x.load(), d.y.load(),
                          d.cornerRadius.load(), d.width.load(), d.height.load(), d.strokeWidth.load()})
        known = known && isLook (v);
    return known;
}
} // namespace

TEST (KVXFocusRingThreadsTest, RecordWrittenInPlaceWhileTheFrameCopiesIt)
{
    juce::KVXFocusRing::Data record;
    writeLook (record, 0);
    std::atomic<bool> ownerDone{false};

    std::thread owner (
        [&]
        {
            for (int i = 0; i < writes; ++i)
                writeLook (record, i % 2);

            ownerDone = true;
        });

    juce::KVXFocusRing::Data shown;
    int unknown = 0, copies = 0;

    while (!ownerDone.load())
    {
        const juce::KVXFocusRing::Data copy (record);
        unknown += fieldsAreKnown (copy) ? 0 : 1;
        if (!(copy == shown))
            shown = copy;
        ++copies;
    }

    owner.join();
    EXPECT_EQ (unknown, 0);
    EXPECT_GT (copies, 0);

    // Once the owner is done, a copy is whole and equal to the record.
    const juce::KVXFocusRing::Data last (record);
    EXPECT_TRUE (last == record);
    EXPECT_EQ (last.elementId.load(), (writes - 1) % 2);
}
