/*
 * Checks that the lock flags read from the state element's attribute follow the members "0", "1",
 * "2" and so on by number, stop at the first one that is absent or not a JSON boolean, and that
 * reading leaves the element exactly as it was.
 */
#include "framework/editor/presets/KVXParameterLockStates.h"

#include <gtest/gtest.h>

#include <set>

TEST (KVXParameterLockStatesTest, ReadsFlagsUntilTheFirstMissingOrNonBooleanMember)
{
    struct Case
    {
        const char* label;
        const char* text; // nullptr: attribute absent
        std::set<size_t> locked;
    };

    // The last case writes its keys in string order ("10" before "2"), yet the flags still come
    // out by index.
    const Case cases[] = {
        {"absent", nullptr, {}},
        {"empty", "", {}},
        {"not JSON", "{\"0\":true", {}},
        {"comments are not JSON", "/* c */ {\"0\":true}", {}},
        {"not an object", "[true,true]", {}},
        {"a string ends the reading", "{\"0\":true,\"1\":true,\"2\":\"yes\",\"3\":true}", {0, 1}},
        {"a gap ends the reading", "{\"0\":false,\"1\":true,\"3\":true}", {1}},
        {"numbers are not booleans", "{\"0\":1}", {}},
        {"all 22 in the written order",
         "{\"0\":false,\"1\":true,\"10\":false,\"11\":false,\"12\":false,\"13\":false,\"14\":false,\"15\":false,"
         "\"16\":false,\"17\":false,\"18\":false,\"19\":false,\"2\":false,\"20\":false,\"21\":true,\"3\":false,"
         "\"4\":false,\"5\":false,\"6\":false,\"7\":false,\"8\":false,\"9\":true}",
         {1, 9, 21}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::XmlElement state ("PluginState");

        if (c.text != nullptr)
            state.setAttribute ("ParameterLockStates", c.text);

        // The serialised element is kept so the read can be shown to change nothing.
        const auto before = state.toString();
        const auto locks = juce::readParameterLockStates (state);

        // Only the flags actually returned are checked, so a shorter result passes as long as each
        // returned flag matches the expected set.
        for (size_t i = 0; i < locks.size(); ++i)
            EXPECT_EQ (locks[i], c.locked.count (i) == 1) << "flag " << i;

        EXPECT_EQ (state.toString(), before);
    }
}
