// Widget records that cross threads, under ThreadSanitizer: the focus-ring record its owner writes
// in place while the frame copies it, and the modal viewer's dimming opacity set by the editor
// while the painter turns it into an alpha. The sanitizer reports any plain field; the checks catch
// a value that is neither of those written.

#include "framework/ui/widgets/KVXDimming.h"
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

TEST (WidgetHandOverThreadsTest, RecordWrittenInPlaceWhileTheFrameCopiesIt)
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

TEST (WidgetHandOverThreadsTest, DimmingOpacitySetWhileItIsPainted)
{
    // The painter's field, as the editor's dimming and the drawing thread share it.
    std::atomic<float> opacity{0.25f};
    std::atomic<bool> editorDone{false};

    std::thread editor (
        [&]
        {
            for (int i = 0; i < writes; ++i)
                opacity = i % 2 == 0 ? 0.75f : 0.25f;

            editorDone = true;
        });

    int foreign = 0;

    while (!editorDone.load())
    {
        const auto alpha = juce::dimmingAlpha (opacity.load());
        foreign += alpha == 64 || alpha == 191 ? 0 : 1;
    }

    editor.join();
    EXPECT_EQ (foreign, 0);
    EXPECT_EQ (juce::dimmingAlpha (opacity.load()), 64);
}
