// Typed value entry of the control base: the key filter of each entry format, the parsing of a
// committed text and the commit itself.

#include "framework/ui/controls/KVXControl.h"

#include "product/parameters/QNTParameterConversions.h"
#include "product/parameters/QNTParameterSteps.h"

#include <algorithm>
#include <cmath>
#include <regex>

namespace juce
{
namespace
{
constexpr int keyboardSource = KVXAudioParameter::keyboardSource;
// Animation slot started after a choice commit; it is indexed with [], unchecked, so the painter
// needs more than 2 slots.
constexpr size_t pulseSlot = 2;

// Key filter: the whole candidate text must match. Every part is optional, so partial entries such
// as "-" or "1/" pass while typing. Format 1 takes note lengths such as 1/4T only when
// tempo-syncable, format 3 also takes note names such as C#4, and any other format only fractions.
const std::regex& entryPattern (int format, bool tempoSyncable)
{
    static const std::regex number (R"(^\-?\d*\.?\d*[Kk]?$)");
    static const std::regex noteLength (R"(^\-?\d*[\.\/]?\d*[KkTtDd]?$)");
    static const std::regex numberOrNote (R"(^\-?\d*\.?\d*[Kk]?$|^[A-Ga-g][#b]?\-?\d*$)");
    static const std::regex fraction (R"(^\d*\/?\d*$)");

    switch (format)
    {
        case 1:
            return tempoSyncable ? noteLength : number;
        case 3:
            return numberOrNote;
        default:
            return fraction;
    }
}

/** JUCE's leading-double reader: a text without a number reads as 0. */
double leadingNumber (const String& text) { return text.getDoubleValue(); }

/** The frequency of a note name such as A4, c#3 or Bb-1; empty for a note outside 0..143. */
std::optional<float> noteFrequency (const String& s)
{
    // Note numbers of the letters in octave 4, indexed by letter - 'A'; the only caller passes a
    // text whose first non-space character is A to G.
    static constexpr int baseNotes[] = {69, 71, 60, 62, 64, 65, 67}; // A B C D E F G
    const auto letter = CharacterFunctions::toUpperCase (s.trimStart()[0]);
    auto note = baseNotes[letter - 'A'];

    // A sharp or flat counts only as the text's second character, right after the letter.
    if (s.lastIndexOfChar ('#') == 1)
        ++note;
    else if (s.lastIndexOfChar ('b') == 1)
        --note;

    if (s.containsAnyOf ("0123456789"))
    {
        // The trailing run of digits; a '-' just before it negates the octave, so Bb-1 gives
        // digits "1" and octave -1.
        const auto digits = s.substring (s.trimCharactersAtEnd ("0123456789").length());
        auto octave = digits.getIntValue();

        if (s.dropLastCharacters (digits.length()).endsWithChar ('-'))
            octave = -octave;

        // An octave outside the keyboard's is ignored: the note stays in octave 4.
        if (octave >= -1 && octave <= 10)
        {
            // c#3 gives 61 - 48 + 36 = 49, and Bb-1 gives 70 - 48 - 12 = 10.
            note = note - 48 + 12 * octave;

            if (note < 0 || note > 143)
                return std::nullopt;
        }
    }

    // Equal temperament from 440 at note 69: each step multiplies by the twelfth root of two, so
    // note 81 gives 880.
    return static_cast<float> (440.0 * std::pow (1.0594630943592953, double (note - 69)));
}
} // namespace

// Whether every allowed choice needs only one typed digit, so the first digit commits at once.
// With flags, the highest allowed index must be at most 8, which is typed as 9 because choices
// count from 1.
bool KVXControl::isSingleDigitChoice() const
{
    const auto& excluded = descriptor.excludedIntegers;

    if (excluded.empty())
        return descriptor.maximum < 10.0f;

    // Scans from the highest flag down; the first integer not excluded is the largest allowed one.
    for (auto v = excluded.size(); v-- > 0;)
        if (!excluded[v])
            return v <= 8;

    // Every integer excluded: the largest allowed value lies past the flags.
    return excluded.size() <= 8;
}

bool KVXControl::typeCharacter (const KeyEvent& event)
{
    const auto c = event.key.getTextCharacter();
    const auto format = entrySettings.entryFormat;

    if (typedText.isEmpty())
    {
        // A backtick on an empty entry moves focus to the previous sibling; commitTypedEntry
        // returns at once here because nothing is typed.
        if (c == '`')
        {
            commitTypedEntry();
            moveKeyboardFocusToSibling (false);
            return true;
        }

        // T taps tempo only while nothing is typed, so it never becomes part of an entry.
        if ((c == 't' || c == 'T') && tapSettings.tapAvailable)
        {
            tapTempo (1, event.eventTime);
            return true;
        }
    }

    // Choice digits bypass the filter; when more than one digit is possible, the key time is
    // recorded and the entry is left for the timed commit.
    if (format == 2 && c >= '0' && c <= '9')
    {
        setTypedText (typedText + String::charToString (c));
        caretPhase.store (0.0f);
        markTextChanged();

        if (isSingleDigitChoice())
        {
            commitTypedEntry();
        }
        else
        {
            lastTypedKey = typingClock();
            autoCommitPending = true;
        }

        return true;
    }

    // Leading whitespace is left to other handlers.
    if (typedText.isEmpty() && CharacterFunctions::isWhitespace (c))
        return false;

    // Any other key in formats 0 and 2, or a key with no text, is swallowed only while an entry is
    // in progress.
    if (format == 0 || format == 2 || c == 0)
        return typedText.isNotEmpty();

    const auto candidate = typedText + String::charToString (c);

    // A character that would break the pattern is dropped, but is still consumed while typing.
    if (!std::regex_match (candidate.toStdString(), entryPattern (format, tempoSyncable)))
        return typedText.isNotEmpty();

    setTypedText (candidate);
    caretPhase.store (0.0f);
    markTextChanged();
    return true;
}

// Descriptor patterns come first: a text matching pattern i gives the value i, without any number
// parsing.
std::optional<float> KVXControl::parseTypedValue (const String& s) const
{
    const auto text = s.toStdString();

    for (size_t i = 0; i < descriptor.entryPatterns.size(); ++i)
        if (std::regex_match (text, descriptor.entryPatterns[i]))
            return static_cast<float> (i);

    const auto format = entrySettings.entryFormat;
    double value = 0.0;

    // Letters name notes only where notes may be typed; elsewhere a lone letter is no number.
    if (format == 3 && String ("ABCDEFGabcdefg").containsChar (s.trimStart()[0]))
    {
        const auto frequency = noteFrequency (s);

        if (!frequency.has_value())
            return std::nullopt;

        value = *frequency;
    }
    else if (s.containsAnyOf ("0123456789"))
    {
        if (s.containsChar ('/'))
        {
            StringArray tokens;
            tokens.addTokens (s, "/", "\"");

            // Anything other than exactly two tokens reads only the leading number, so 1/4/8 gives
            // 1.
            if (tokens.size() != 2)
            {
                value = leadingNumber (s);
            }
            else if (tempoSyncable && tempoKnown && hostTempo != 0.0)
            {
                // A note length as a fraction of a four-beat whole note: 1/4 at 120 BPM is 0.25 *
                // 240 / 120 = 0.5 s. A T on the denominator takes two thirds of it, and a D one
                // and a half times it.
                auto length = leadingNumber (tokens[0]) / leadingNumber (tokens[1]);
                const auto last = CharacterFunctions::toUpperCase (tokens[1].getLastCharacter());

                if (last == 'T')
                    length *= 0.6666666666666666;
                else if (last == 'D')
                    length *= 1.5;

                const auto seconds = length * 240.0 / hostTempo;

                // Unit code 8 takes the length times 1000. Unit code 5 takes its reciprocal (1/4
                // at 120 BPM gives 2) and rejects a length that is not positive. Any other unit
                // keeps the seconds.
                if (descriptor.unitCode == 8)
                    value = seconds * 1000.0;
                else if (descriptor.unitCode == 5)
                {
                    if (!(seconds > 0.0))
                        return std::nullopt;

                    value = 1.0 / seconds;
                }
                else
                    value = seconds;
            }
            else
            {
                // Without a tempo, a fraction is plain division: 3/4 gives 0.75, and a T or D
                // suffix is ignored.
                value = leadingNumber (tokens[0]) / leadingNumber (tokens[1]);
            }
        }
        else if (s.containsIgnoreCase ("k"))
        {
            // A k in either case multiplies by 1000, so 2.5k gives 2500.
            value = leadingNumber (s.upToFirstOccurrenceOf ("k", false, true)) * 1000.0;
        }
        else
        {
            value = leadingNumber (s);
        }
    }
    else
    {
        return std::nullopt;
    }

    // 0/0 has no value; an infinite one (1/0) is limited to the range by the quantisation.
    if (std::isnan (value))
        return std::nullopt;

    auto real = static_cast<float> (value);
    // With choice values, the typed value becomes the index of the nearest entry, and the list
    // must be sorted ascending. For the list {1, 2, 5}, 3.6 gives 2, and 3.5 ties and gives 1.
    const auto& list = descriptor.choiceValues;

    if (list.empty())
        return real;

    if (real < list.front())
        return descriptor.minimum;

    if (real > list.back())
        return descriptor.maximum;

    // After the two range checks, above is never end, and when it differs from real it is never
    // the first entry, so above - 1 is valid.
    const auto above = std::lower_bound (list.begin(), list.end(), real);
    auto position = above - list.begin();

    // Between two entries the nearer one wins, the lower one on a tie.
    if (*above != real && real - *(above - 1) <= *above - real)
        --position;

    return static_cast<float> (position);
}

// Typed n means the value n - 1, floored at 0, so 0 and a text with no number both mean the first
// value. An invalid value moves to the nearest valid one, one unit at a time, within minimum and
// maximum. A tie goes up, and when none is found the result is empty.
std::optional<float> KVXControl::parseTypedChoice (const String& s) const
{
    // Choices are typed counting from 1.
    const auto n = leadingNumber (s);
    const auto q = quantiseParameterValue (index, 0, static_cast<float> (n - 1.0 > 0.0 ? n - 1.0 : 0.0));

    if (parameter->isValidValue (q))
        return q;

    std::optional<float> below, above;

    for (auto v = q; v > descriptor.minimum && !below.has_value();)
        if (parameter->isValidValue (v -= 1.0f))
            below = v;

    for (auto v = q; v < descriptor.maximum && !above.has_value();)
        if (parameter->isValidValue (v += 1.0f))
            above = v;

    if (below.has_value() && above.has_value())
        return q - *below < *above - q ? below : above;

    return below.has_value() ? below : above;
}

// Returns false only when nothing is typed; a text that does not parse is still cleared, reports
// true and sets no value.
bool KVXControl::commitTypedEntry()
{
    if (typedText.isEmpty())
        return false;

    const auto text = typedText;
    const auto choice = entrySettings.entryFormat == 2;
    const auto target = choice ? parseTypedChoice (text) : parseTypedValue (text);
    autoCommitPending = false;

    if (choice)
        setTypedText ({});
    else
        clearTypedEntry();

    if (!target.has_value())
        return true;

    // Any other control gets a gesture that begins and ends around this single change.
    if (descriptor.alwaysBright == 1)
    {
        // A momentary control keeps its keyboard gesture open until the key-up or focus loss.
        parameter->beginGesture (keyboardSource);
        setRealValue (true, *target);
    }
    else
    {
        const KVXAudioParameter::ScopedGesture gesture (*parameter, keyboardSource);
        setRealValue (true, *target);
    }

    if (choice)
        painter->animations[pulseSlot].start();

    return true;
}
} // namespace juce
