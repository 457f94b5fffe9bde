// The HUD panel: buttons built from a description (this product's is empty), states following
// parameter changes, the value a click asks for (with the remembered value of a two-state switch)
// and the tooltips.

#include "framework/ui/controls/KVXHUDControl.h"

#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"
#include "ui/ControlTestSupport.h"
#include "ui/GLTestSupport.h"

// X11's event-type macro would replace JUCE's class name below.
#undef KeyPress

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace juce;
using namespace corvane_ui_test;

namespace
{
using P = QNT0007Parameters;

class KVXHUDControlTest : public GuiTestSuite
{
};

/** Link Amount switching between any value and 100 %, and HQ Mode as a plain two-state button. */
QNTHUDDescription testDescription()
{
    QNTHUDDescription hud;
    hud.panel = {100, 50, 80, 30};

    QNTHUDItem amount;
    amount.remembersValue = true;
    amount.parameter = P::linkAmount;
    amount.bounds = {104, 54, 30, 22};
    amount.states = {{50.0f, "Half"}, {100.0f, "Full"}};

    QNTHUDItem hq;
    hq.parameter = P::hqMode;
    hq.bounds = {140, 54, 30, 22};
    hq.states = {{0.0f, "Off"}, {1.0f, ""}};

    hud.items = {amount, hq};
    return hud;
}

/** Collects what the HUD asks the editor to set, as real values. */
struct Requests : KVXSignals::Trackable
{
    void request (unsigned int index, float normalised)
    {
        log.emplace_back (index, denormaliseParameter (index, normalised));
    }

    std::vector<std::pair<unsigned, float>> log;
};

void click (KVXTextButton& button)
{
    button.mouseDown (mouseEvent (button, {5, 5}, ModifierKeys::leftButtonModifier));
    button.mouseUp (mouseEvent (button, {5, 5}, 0));
}
} // namespace

TEST_F (KVXHUDControlTest, TheProductsEmptyPanelDoesNothing)
{
    KVXHUDControl hud (QNTHUDDescription{});
    Requests requests;
    hud.valueRequestSignal.connect (&Requests::request, &requests);

    EXPECT_TRUE (hud.getButtons().empty());
    hud.setParameterValue (P::linkAmount, 1.0f);
    hud.setLanguage (2);
    EXPECT_FALSE (hud.updateAnimations (true));
    EXPECT_TRUE (requests.log.empty());
}

TEST_F (KVXHUDControlTest, ButtonsSitRelativeToThePanel)
{
    KVXHUDControl hud (testDescription());
    ASSERT_EQ (hud.getButtons().size(), 2u);
    EXPECT_EQ (hud.getButtons()[0]->getBounds(), Rectangle<int> (4, 4, 30, 22));
    EXPECT_EQ (hud.getButtons()[1]->getBounds(), Rectangle<int> (40, 4, 30, 22));
    EXPECT_EQ (hud.getButtons()[1]->getNumStates(), 2u);
}

TEST_F (KVXHUDControlTest, StatesFollowTheParameters)
{
    struct Case
    {
        const char* name;
        unsigned index;
        float real;
        size_t button;
        unsigned state;
        const char* tooltip;
    };

    const Case cases[] = {
        {"the special value is state 1", P::linkAmount, 100, 0, 1, "Link Amount \xe2\x80\x94 Full"},
        {"any other value is state 0", P::linkAmount, 30, 0, 0, "Link Amount \xe2\x80\x94 Half"},
        {"a plain item's state is its value", P::hqMode, 1, 1, 1, "HQ Mode"},
        {"an empty label leaves the name alone", P::hqMode, 1, 1, 1, "HQ Mode"},
        {"back to state 0", P::hqMode, 0, 1, 0, "HQ Mode \xe2\x80\x94 Off"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXHUDControl hud (testDescription());
        hud.setParameterValue (c.index, normaliseParameter (c.index, c.real));
        const auto& button = *hud.getButtons()[c.button];
        EXPECT_EQ (button.getState(), c.state);
        EXPECT_EQ (button.getStoredTooltip(), String (CharPointer_UTF8 (c.tooltip)));
    }
}

TEST_F (KVXHUDControlTest, ParameterWithoutAnItemChangesNothing)
{
    KVXHUDControl hud (testDescription());
    hud.setParameterValue (P::threshold, 0.0f);

    for (const auto& button : hud.getButtons())
        EXPECT_EQ (button->getState(), 0u);
}

TEST_F (KVXHUDControlTest, ClicksAskForTheStatesValues)
{
    KVXHUDControl hud (testDescription());
    Requests requests;
    hud.valueRequestSignal.connect (&Requests::request, &requests);
    auto& amount = *hud.getButtons()[0];
    auto& hq = *hud.getButtons()[1];

    // Link Amount moves to 30: state 0, 30 remembered. A click asks for the special value.
    hud.setParameterValue (P::linkAmount, normaliseParameter (P::linkAmount, 30));
    click (amount);
    ASSERT_EQ (requests.log.size(), 1u);
    EXPECT_EQ (requests.log[0].first, unsigned (P::linkAmount));
    EXPECT_FLOAT_EQ (requests.log[0].second, 100.0f);

    // Once the parameter is there, the next click asks for 30 again, not the first state's 50.
    hud.setParameterValue (P::linkAmount, normaliseParameter (P::linkAmount, 100));
    click (amount);
    ASSERT_EQ (requests.log.size(), 2u);
    EXPECT_FLOAT_EQ (requests.log[1].second, 30.0f);

    click (hq);
    ASSERT_EQ (requests.log.size(), 3u);
    EXPECT_EQ (requests.log[2].first, unsigned (P::hqMode));
    EXPECT_FLOAT_EQ (requests.log[2].second, 1.0f);
}
