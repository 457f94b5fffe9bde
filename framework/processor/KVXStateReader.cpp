#include "framework/processor/KVXStateReader.h"

#include <cstring>

namespace juce
{
namespace
{
using Text = String::CharPointerType;

// The header AudioProcessor::copyXmlToBinary writes: this magic, then the text length.
constexpr uint32 xmlBlobMagic = 0x21324356;

bool startsWith (Text p, const char* ascii) noexcept
{
    return CharacterFunctions::compareUpTo (p, CharPointer_ASCII (ascii), static_cast<int> (std::strlen (ascii))) == 0;
}

/** Moves past the next occurrence of a terminator; false (p unchanged) when there is none. */
bool skipPast (Text& p, const char* terminator) noexcept
{
    const auto index = p.indexOf (CharPointer_ASCII (terminator));

    if (index < 0)
        return false;

    p += index + static_cast<int> (std::strlen (terminator));
    return true;
}

// The parser's own identifier test: a fixed table below 160, the locale's letters and digits above.
bool isIdentifierChar (juce_wchar c) noexcept
{
    if (c < 160)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == ':' || c == '.';

    return CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

void skipIdentifier (Text& p) noexcept
{
    while (isIdentifierChar (*p))
        ++p;
}

/** Whitespace, comments and processing instructions, as the parser skips them between items;
    false when a comment or instruction is not closed. */
bool skipWhitespaceAndComments (Text& p) noexcept
{
    for (;;)
    {
        p.incrementToEndOfWhitespace();

        if (startsWith (p, "<!--"))
        {
            p += 4;

            if (! skipPast (p, "-->"))
                return false;
        }
        else if (startsWith (p, "<?"))
        {
            p += 2;

            if (! skipPast (p, "?>"))
                return false;
        }
        else
        {
            return true;
        }
    }
}

/** A character reference at '&': one of the five named ones (any letter case, as the parser reads
    them) or a complete decimal or hexadecimal one naming a Unicode character. The parser reads an
    unterminated numeric reference past the end of its text and expands an unknown name through
    the document's declarations, so anything else refuses the text. */
bool skipReference (Text& p) noexcept
{
    ++p;

    for (const auto* named : {"amp;", "quot;", "apos;", "lt;", "gt;"})
    {
        const auto length = static_cast<int> (std::strlen (named));

        if (p.compareIgnoreCaseUpTo (CharPointer_ASCII (named), length) == 0)
        {
            p += length;
            return true;
        }
    }

    if (*p != '#')
        return false;

    ++p;
    const bool hex = *p == 'x' || *p == 'X';

    if (hex)
        ++p;

    const int maximumDigits = hex ? 8 : 12;
    uint64 code = 0;
    int digits = 0;

    for (; *p != ';'; ++p)
    {
        const auto c = *p;
        const int digit = hex ? CharacterFunctions::getHexDigitValue (c) : (c >= '0' && c <= '9' ? c - '0' : -1);

        if (digit < 0 || ++digits > maximumDigits)
            return false;

        code = code * (hex ? 16u : 10u) + static_cast<uint64> (digit);
    }

    ++p;
    return digits > 0 && code > 0 && code <= 0x10ffff;
}

/** The attributes of a start tag, from after its name to after its "/>" or '>'. */
bool skipAttributes (Text& p, bool& hasContent) noexcept
{
    for (;;)
    {
        p.incrementToEndOfWhitespace();
        const auto c = *p;

        if (c == '/' && p[1] == '>')
        {
            p += 2;
            hasContent = false;
            return true;
        }

        if (c == '>')
        {
            ++p;
            hasContent = true;
            return true;
        }

        if (! isIdentifierChar (c))
            return false;

        skipIdentifier (p);
        p.incrementToEndOfWhitespace();

        if (*p != '=')
            return false;

        ++p;
        p.incrementToEndOfWhitespace();
        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        ++p;

        for (;;)
        {
            const auto v = *p;

            if (v == 0)
                return false;

            if (v == quote)
            {
                ++p;
                break;
            }

            if (v == '&')
            {
                if (! skipReference (p))
                    return false;
            }
            else
            {
                ++p;
            }
        }
    }
}

enum class ContentEnd
{
    element, // p is at the '<' of a child's start tag
    closed,  // the element's end tag was passed
    refused
};

/** An element's content up to its next child or its end tag. */
ContentEnd skipContent (Text& p) noexcept
{
    for (;;)
    {
        if (! skipWhitespaceAndComments (p))
            return ContentEnd::refused;

        const auto c = *p;

        if (c == 0)
            return ContentEnd::refused;

        if (c == '<')
        {
            const auto next = p[1];

            if (next == '/')
                return skipPast (p, ">") ? ContentEnd::closed : ContentEnd::refused;

            if (startsWith (p, "<![CDATA["))
            {
                p += 9;

                if (! skipPast (p, "]]>"))
                    return ContentEnd::refused;

                continue;
            }

            // A declaration ("<!DOCTYPE", "<!ENTITY") is never part of a state.
            return isIdentifierChar (next) ? ContentEnd::element : ContentEnd::refused;
        }

        while (*p != '<')
        {
            if (*p == 0)
                return ContentEnd::refused;

            if (*p == '&')
            {
                if (! skipReference (p))
                    return ContentEnd::refused;
            }
            else
            {
                ++p;
            }
        }
    }
}
} // namespace

bool KVXStateReader::isSafeToParse (const String& text)
{
    // The parser steps over a multi-byte character without looking at its bytes, so a sequence
    // cut short would take it past the text's end.
    if (! CharPointer_UTF8::isValidString (text.toRawUTF8(), static_cast<int> (text.getNumBytesAsUTF8())))
        return false;

    auto p = text.getCharPointer();

    if (! skipWhitespaceAndComments (p) || *p != '<' || ! isIdentifierChar (p[1]))
        return false;

    // Iterative on purpose: the text may nest as deep as it likes until the limit refuses it.
    int depth = 0;

    for (;;)
    {
        ++p; // the start tag's '<'

        if (++depth > maximumDepth)
            return false;

        skipIdentifier (p);
        bool hasContent = false;

        if (! skipAttributes (p, hasContent))
            return false;

        if (! hasContent && --depth == 0)
            return true;

        for (;;)
        {
            const auto end = skipContent (p);

            if (end == ContentEnd::refused)
                return false;

            if (end == ContentEnd::element)
                break;

            // The parser reads the root element only; whatever follows it is ignored.
            if (--depth == 0)
                return true;
        }
    }
}

std::unique_ptr<XmlElement> KVXStateReader::parseBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || ByteOrder::littleEndianInt (data) != xmlBlobMagic)
        return {};

    const auto length = static_cast<int> (ByteOrder::littleEndianInt (addBytesToPointer (data, 4)));

    if (length <= 0)
        return {};

    const auto text = String::fromUTF8 (static_cast<const char*> (data) + 8, jmin (sizeInBytes - 8, length));

    if (! isSafeToParse (text))
        return {};

    return parseXML (text);
}
} // namespace juce
