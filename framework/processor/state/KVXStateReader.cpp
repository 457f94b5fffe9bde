#include "framework/processor/state/KVXStateReader.h"

#include <algorithm>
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
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ':' || c == '.';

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

            if (!skipPast (p, "-->"))
                return false;
        }
        else if (startsWith (p, "<?"))
        {
            p += 2;

            if (!skipPast (p, "?>"))
                return false;
        }
        else
        {
            return true;
        }
    }
}

/** A reference at '&', stepped over exactly as the parser steps over it; false where the parser
    would step past the end of its text or read elements out of the reference's name, or where
    the character it makes is not one the next save can write. No document type is ever parsed,
    so an unknown name reads as its own text, up to the next ';' wherever that is. */
bool skipReference (Text& p, bool inContent) noexcept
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
    {
        const auto semicolon = p.indexOf (static_cast<juce_wchar> (';'));

        if (semicolon < 0 || (inContent && *p == '<' && semicolon > 1))
            return false;

        p += semicolon + 1;
        return true;
    }

    ++p;
    int64 code = 0;

    // The parser's loops, including the character it skips after one that ends them early.
    if (*p == 'x' || *p == 'X')
    {
        ++p;

        for (int digits = 0; *p != ';'; ++p)
        {
            const auto digit = CharacterFunctions::getHexDigitValue (*p);

            if (digit < 0 || ++digits > 8)
                break;

            code = (code << 4) | digit;
        }
    }
    else if (*p >= '0' && *p <= '9')
    {
        for (int digits = 0; *p != ';'; ++p)
        {
            if (*p == 0 || ++digits > 12)
                break;

            code = code * 10 + (static_cast<int> (*p) - '0');
        }
    }
    else
    {
        return true; // read as a plain '&'
    }

    if (*p == 0)
        return false;

    ++p;
    const auto character = static_cast<juce_wchar> (code);
    return character >= 0 && character <= 0x10ffff;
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

        if (!isIdentifierChar (c))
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
                if (!skipReference (p, false))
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
        if (!skipWhitespaceAndComments (p))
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

                if (!skipPast (p, "]]>"))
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
                if (!skipReference (p, true))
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
    if (!CharPointer_UTF8::isValidString (text.toRawUTF8(), static_cast<int> (text.getNumBytesAsUTF8())))
        return false;

    auto p = text.getCharPointer();

    if (!skipWhitespaceAndComments (p) || *p != '<' || !isIdentifierChar (p[1]))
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

        if (!skipAttributes (p, hasContent))
            return false;

        if (!hasContent && --depth == 0)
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

bool KVXStateReader::isShallowJson (const String& text, int limit)
{
    int depth = 0;
    bool inString = false;

    for (auto* c = text.toRawUTF8(); *c != 0; ++c)
    {
        if (inString)
        {
            if (*c == '\\' && c[1] != 0)
                ++c;
            else if (*c == '"')
                inString = false;
        }
        else if (*c == '"')
        {
            inString = true;
        }
        else if (*c == '[' || *c == '{')
        {
            if (++depth > limit)
                return false;
        }
        else if (*c == ']' || *c == '}')
        {
            // Never below 0: stray closers must not hide the openers after them.
            depth = std::max (depth - 1, 0);
        }
    }

    return true;
}

std::unique_ptr<XmlElement> KVXStateReader::parseBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || ByteOrder::littleEndianInt (data) != xmlBlobMagic)
        return {};

    const auto length = static_cast<int> (ByteOrder::littleEndianInt (addBytesToPointer (data, 4)));

    if (length <= 0)
        return {};

    const auto textBytes = jmin (sizeInBytes - 8, length);

    if (textBytes > maximumTextBytes)
        return {};

    const auto text = String::fromUTF8 (static_cast<const char*> (data) + 8, textBytes);

    if (!isSafeToParse (text))
        return {};

    return parseXML (text);
}
} // namespace juce
