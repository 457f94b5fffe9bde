/*
 * Tests how KVXMeterDelivery binds a display's callbacks to a MeterMessaging hub: attach runs a
 * registration function on the hub, detach and destruction undo it, and deliver passes queued
 * items to the callbacks. Scripted steps attach, detach, destroy and push items on two hubs, then
 * check what each display generation's view received, whether delivery is still attached, and
 * which hubs stay active. Other tests check that a registration that throws leaves no callback or
 * active hub behind, and that deliver catches errors from callbacks and reports them as false.
 */
#include "framework/ui/sketch/KVXMeterDelivery.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using juce::KVXMeterDelivery;

namespace
{
using Point = SharedMeterTypes::DataPoint<float>;

/** The key every case meters: one float per item, so each item can carry its own number. */
constexpr int meterId = 2;

/** A display's view: what it received, kept alive by the callbacks bound to it. */
struct View
{
    std::vector<float> received;

    // The reference dynamic_cast throws std::bad_cast if the item is not a float DataPoint.
    void handleMeterData (const MeterData& item) { received.push_back (dynamic_cast<const Point&> (item).value); }
};

MeterMessaging::Callback bindTo (const std::shared_ptr<View>& view)
{
    // The lambda copies the shared_ptr, so each registered callback keeps its view alive; the
    // failed-registration test watches this with a weak_ptr.
    return [view] (const MeterData& item) { view->handleMeterData (item); };
}

/** Two DSPs' hubs (A = 0, B = 1) and the views of the displays attached to them, by generation. */
struct Scene
{
    std::shared_ptr<MeterMessaging> hubs[2] = {std::make_shared<MeterMessaging> (4u),
                                               std::make_shared<MeterMessaging> (4u)};
    // Held in an optional so the destroy step can reset it and run its destructor mid-script.
    std::optional<KVXMeterDelivery> delivery{std::in_place};
    std::map<int, std::shared_ptr<View>> views;

    // Creates a generation's view on first use; every view made this way is checked at the end,
    // and a view with no entry in received must have received nothing.
    std::shared_ptr<View>& view (int generation)
    {
        auto& v = views[generation];

        if (v == nullptr)
            v = std::make_shared<View>();

        return v;
    }
};
} // namespace

// Whatever happens to the GL context, the DSP or the display, a display's views receive only the
// items pushed while they are attached, and a hub nobody reads is left inactive.
TEST (KVXMeterDelivery, ViewsReceiveOnlyWhatWasPushedWhileTheyWereAttached)
{
    enum class Op
    {
        attach, // hub, generation
        attachNone,
        detach,
        destroy,
        foreign, // another display registers generation on hub directly and opens it
        push,    // hub, value
        deliver
    };

    struct Step
    {
        Op op;
        int hub = 0;
        int value = 0;
    };

    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::map<int, std::vector<float>> received; // by generation; missing = nothing
        bool attached;
        bool active[2]; // hubs A and B at the end
    };

    // First case traced: generation 1 receives 1, delivered before detach; 2 and 3 were queued
    // before detach and 4 after, and none reach generation 2, which receives only 5 pushed after
    // it attached.
    const Case cases[] = {
        {"items queued before the GL context closed never reach the reopened display",
         {{Op::attach, 0, 1},
          {Op::push, 0, 1},
          {Op::deliver},
          {Op::push, 0, 2},
          {Op::push, 0, 3},
          {Op::detach},
          {Op::push, 0, 4},
          {Op::attach, 0, 2},
          {Op::deliver},
          {Op::push, 0, 5},
          {Op::deliver}},
         {{1, {1}}, {2, {5}}},
         true,
         {true, false}},
        {"a closed context delivers nothing",
         {{Op::attach, 0, 1}, {Op::push, 0, 1}, {Op::detach}, {Op::deliver}, {Op::push, 0, 2}, {Op::deliver}},
         {},
         false,
         {false, false}},
        {"the same hub attached again drops what waited for the old display",
         {{Op::attach, 0, 1}, {Op::push, 0, 1}, {Op::attach, 0, 2}, {Op::deliver}, {Op::push, 0, 2}, {Op::deliver}},
         {{2, {2}}},
         true,
         {true, false}},
        {"a new DSP's hub: the old DSP still pushes, and none of it arrives",
         {{Op::attach, 0, 1}, {Op::push, 0, 1}, {Op::attach, 1, 2}, {Op::push, 0, 2}, {Op::push, 1, 7}, {Op::deliver}},
         {{2, {7}}},
         true,
         {false, true}},
        {"a hub still carrying another display's callbacks loses them",
         {{Op::foreign, 1, 9}, {Op::push, 1, 1}, {Op::attach, 1, 2}, {Op::push, 1, 2}, {Op::deliver}},
         {{2, {2}}},
         true,
         {false, true}},
        {"no hub (no DSP yet) detaches the old one",
         {{Op::attach, 0, 1}, {Op::push, 0, 1}, {Op::attachNone}, {Op::deliver}, {Op::push, 0, 2}, {Op::deliver}},
         {},
         false,
         {false, false}},
        {"a destroyed owner leaves no callback and no active hub",
         {{Op::attach, 0, 1}, {Op::push, 0, 1}, {Op::destroy}},
         {},
         false,
         {false, false}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Scene scene;

        for (const auto& step : c.steps)
        {
            // Every step picks a hub, hub 0 by default, though only attach, foreign and push use
            // it.
            auto& hub = scene.hubs[step.hub];

            switch (step.op)
            {
                case Op::attach:
                    // The registration function registers, on the hub it is given, a callback
                    // bound to generation step.value's view; step is captured by reference and
                    // stays alive in c.steps.
                    scene.delivery->attach (
                        hub, [&scene, &step] (MeterMessaging& h)
                        { h.registerMeterCallback<Point> (meterId, 0, bindTo (scene.view (step.value))); });
                    break;
                case Op::attachNone:
                    scene.delivery->attach (nullptr, {});
                    break;
                case Op::detach:
                    scene.delivery->detach();
                    break;
                case Op::destroy:
                    scene.delivery.reset();
                    break;
                case Op::foreign:
                    // Registers and opens the hub directly, without the delivery, as another
                    // display would.
                    hub->registerMeterCallback<Point> (meterId, 0, bindTo (scene.view (step.value)));
                    hub->completeAttach();
                    break;
                case Op::push:
                    hub->pushMeterItem (meterId, 0, static_cast<float> (step.value));
                    break;
                case Op::deliver:
                    // Expected to return true here even after a detach, when there is nothing to
                    // deliver.
                    EXPECT_TRUE (scene.delivery->deliver());
                    break;
            }
        }

        for (const auto& [generation, view] : scene.views)
        {
            const auto expected = c.received.find (generation);
            EXPECT_EQ (view->received, expected == c.received.end() ? std::vector<float>{} : expected->second)
                << "display " << generation;
        }

        // A destroyed delivery counts as not attached.
        EXPECT_EQ (scene.delivery.has_value() && scene.delivery->isAttached(), c.attached);
        EXPECT_EQ (scene.hubs[0]->isActive(), c.active[0]);
        EXPECT_EQ (scene.hubs[1]->isActive(), c.active[1]);
    }
}

// A display that fails half way through registering must not stay registered: its callbacks
// would keep its views alive, and the DSP would go on metering for nobody.
TEST (KVXMeterDelivery, AFailedRegistrationLeavesNoCallbackBehind)
{
    struct Case
    {
        const char* name;
        int keysBeforeFailure;
    };

    // Each case registers keys 0 to keysBeforeFailure - 1 and then throws from inside the
    // registration function.
    const Case cases[] = {{"fails at once", 0}, {"fails after one key", 1}, {"fails after two keys", 2}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Scene scene;
        auto& hub = scene.hubs[0];
        std::weak_ptr<View> failedView = scene.view (1);

        const auto failing = [&] (MeterMessaging& h)
        {
            for (int k = 0; k < c.keysBeforeFailure; ++k)
                h.registerMeterCallback<Point> (meterId, k, bindTo (scene.view (1)));

            throw std::runtime_error ("display failed");
        };

        EXPECT_THROW (scene.delivery->attach (hub, failing), std::runtime_error);
        // Drops the scene's own reference to view 1, so only a surviving callback could keep it
        // alive.
        scene.views.erase (1);

        EXPECT_TRUE (failedView.expired());
        EXPECT_FALSE (hub->isActive());
        EXPECT_FALSE (scene.delivery->isAttached());
        EXPECT_EQ (scene.delivery->getHub(), hub) << "the next configuration must still see which hub it was";

        // The next display attaches as usual.
        scene.delivery->attach (hub, [&scene] (MeterMessaging& h)
                                { h.registerMeterCallback<Point> (meterId, 0, bindTo (scene.view (2))); });
        hub->pushMeterItem (meterId, 0, 3.0f);
        EXPECT_TRUE (scene.delivery->deliver());
        EXPECT_EQ (scene.view (2)->received, std::vector<float>{3.0f});
    }
}

// A callback that throws must not end the frame: delivery reports it and returns.
TEST (KVXMeterDelivery, DeliveryNeverThrows)
{
    using Array = SharedMeterTypes::DataArray<float>;

    struct Case
    {
        const char* name;
        MeterMessaging::Callback callback;
        bool delivered;
    };

    // A bad_cast, calling an empty std::function and a view's own logic_error each make deliver
    // return false; only the callback that takes the item returns true.
    const Case cases[] = {
        {"a view reading the item as another type",
         [] (const MeterData& item) { (void)dynamic_cast<const Array&> (item); }, false},
        {"an empty callback", MeterMessaging::Callback{}, false},
        {"a view throwing its own error", [] (const MeterData&) { throw std::logic_error ("view"); }, false},
        {"a view that takes the item", [] (const MeterData&) {}, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto hub = std::make_shared<MeterMessaging> (4u);
        KVXMeterDelivery delivery;
        delivery.attach (hub, [&c] (MeterMessaging& h) { h.registerMeterCallback<Point> (meterId, 0, c.callback); });
        hub->pushMeterItem (meterId, 0, 1.0f);

        bool delivered = false;
        // The assignment sits inside EXPECT_NO_THROW so a throw would fail the check instead of
        // ending the test.
        EXPECT_NO_THROW (delivered = delivery.deliver());
        EXPECT_EQ (delivered, c.delivered);
    }

    // With no hub attached there is nothing to fail, and deliver returns true.
    KVXMeterDelivery withoutHub;
    EXPECT_TRUE (withoutHub.deliver());
}
