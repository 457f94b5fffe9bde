/*
 * Checks QNTChecked, a value paired with a validity flag. A default-constructed one is invalid,
 * assigning a value makes it valid, and assigning an empty QNTChecked makes it invalid again. get
 * on an invalid one throws runtime_error with a fixed message, and a copy keeps both value and
 * flag.
 */
#include "dsp/handover/QNTChecked.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
// Returns the exception text from get, or the words "no exception" when get succeeds, so the
// message can be compared as a string.
std::string readError (const QNTChecked<std::string>& checked)
{
    try
    {
        checked.get();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "no exception";
}
} // namespace

TEST (QNTCheckedTest, ValidityFollowsTheLastAssignment)
{
    struct Case
    {
        const char* name;
        bool assignValue;
        bool thenAssignInvalid;
        bool expectValid;
    };

    const Case cases[] = {
        {"default is missing", false, false, false},
        {"assigned value is present", true, false, true},
        {"assigning a missing value makes it missing", true, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTChecked<std::string> checked;
        if (c.assignValue)
            checked = std::string ("preset");
        if (c.thenAssignInvalid)
            checked = QNTChecked<std::string>{};

        EXPECT_EQ (checked.isValid(), c.expectValid);
        if (c.expectValid)
            EXPECT_EQ (checked.get(), "preset");
        else
            EXPECT_EQ (readError (checked), "QNTChecked: value not valid");
    }
}

TEST (QNTCheckedTest, CopyKeepsValueAndFlag)
{
    const QNTChecked<unsigned> present (7u);
    const QNTChecked<unsigned> copy (present);
    EXPECT_TRUE (copy.isValid());
    EXPECT_EQ (copy.get(), 7u);
}
