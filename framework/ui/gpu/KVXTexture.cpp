/*
 * Owns one RGBA8 GL texture with linear filtering and clamped edges. It uploads a whole pixel
 * block or only the changed rectangle of one, and stamps each change with a process-wide counter.
 * updateChanged keeps a copy of the last block to compare row by row; update drops that copy, so
 * the next updateChanged uploads everything.
 */
#include "framework/ui/gpu/KVXTexture.h"

#include "framework/ui/gpu/GLStateSaver.h"

#include <cstring>

namespace juce
{
using namespace gl;

KVXTexture::KVXTexture (int w, int h)
    : drawSize (static_cast<float> (w), static_cast<float> (h)), width (w), height (h),
      contentStamp (nextContentStamp())
{
    // The saver binds the 2D texture that was bound before once the constructor ends.
    const GLStateSaver saver ({GL_TEXTURE_BINDING_2D});

    glGenTextures (1, &name);
    glBindTexture (GL_TEXTURE_2D, name);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

void KVXTexture::update (const void* pixels, float x, float y)
{
    const GLStateSaver saver ({GL_TEXTURE_BINDING_2D});

    glBindTexture (GL_TEXTURE_2D, name);
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    drawPosition = {x, y};
    markContentChanged();
    // What `updateChanged` compares with is no longer what the texture holds.
    lastBlock.clear();
}

void KVXTexture::updateChanged (const void* pixels, float x, float y)
{
    const auto rowBytes = static_cast<size_t> (width) * 4u;
    const auto* block = static_cast<const uint8_t*> (pixels);

    // With no matching copy, the whole block is uploaded and then copied. update runs first
    // because it clears the copy.
    if (lastBlock.size() != rowBytes * static_cast<size_t> (height))
    {
        update (pixels, x, y);
        lastBlock.assign (block, block + rowBytes * static_cast<size_t> (height));
        return;
    }

    drawPosition = {x, y};
    // Starting left at width and right at -1 makes the first changed row's scans cover every
    // column. For example, with width 4 and height 3, if only row 1 differs at columns 1 and 2,
    // the result is top 1, bottom 1, left 1, right 2, which is a 2×1 upload at (1, 1).
    int top = -1, bottom = -1, left = width, right = -1;

    for (int row = 0; row < height; ++row)
    {
        const auto* now = block + static_cast<size_t> (row) * rowBytes;
        auto* before = lastBlock.data() + static_cast<size_t> (row) * rowBytes;

        if (std::memcmp (now, before, rowBytes) == 0)
            continue;

        if (top < 0)
            top = row;

        bottom = row;

        // Only the columns outside the span found so far need looking at.
        for (int column = 0; column < left; ++column)
            if (std::memcmp (now + column * 4, before + column * 4, 4) != 0)
            {
                left = column;
                break;
            }

        for (int column = width - 1; column > right; --column)
            if (std::memcmp (now + column * 4, before + column * 4, 4) != 0)
            {
                right = column;
                break;
            }

        // Keeps the copy in step with the block, one changed row at a time.
        std::memcpy (before, now, rowBytes);
    }

    // When no row differed, nothing is uploaded and the stamp stays the same.
    if (top < 0)
        return;

    const GLStateSaver saver ({GL_TEXTURE_BINDING_2D});
    glBindTexture (GL_TEXTURE_2D, name);
    // Row length and the two skips let GL read the sub-rectangle straight out of the full block,
    // so pixels still points at the block's start.
    glPixelStorei (GL_UNPACK_ROW_LENGTH, width);
    glPixelStorei (GL_UNPACK_SKIP_PIXELS, left);
    glPixelStorei (GL_UNPACK_SKIP_ROWS, top);
    glTexSubImage2D (GL_TEXTURE_2D, 0, left, top, right + 1 - left, bottom + 1 - top, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
    // Puts the unpack state back to GL's defaults, so later uploads read tightly packed data.
    glPixelStorei (GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei (GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei (GL_UNPACK_SKIP_ROWS, 0);
    markChanged (Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1));
}

void KVXTexture::markChanged (Rectangle<int> texels) noexcept
{
    previousStamp = contentStamp;
    contentStamp = nextContentStamp();
    lastChange = texels;
}

uint64_t KVXTexture::nextContentStamp() noexcept
{
    // Shared by every window's drawing thread, so two textures never meet with the same stamp.
    static std::atomic<uint64_t> last{0};
    // The first stamp handed out is 1.
    return last.fetch_add (1, std::memory_order_relaxed) + 1;
}

void KVXTexture::setNearestSampling (bool nearest) const
{
    // Acts on whichever texture is bound to GL_TEXTURE_2D, so the caller binds this one first. The
    // cached filter skips repeated parameter calls.
    if (nearest == sampledNearest)
        return;

    const auto filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint> (filter));
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint> (filter));
    sampledNearest = nearest;
}

void KVXTexture::release()
{
    if (name == 0)
        return;

    glDeleteTextures (1, &name);
    name = 0;
}
} // namespace juce
