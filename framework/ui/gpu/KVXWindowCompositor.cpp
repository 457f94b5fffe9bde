/*
 * Records a frame's quad draws instead of drawing them, then compares them index by index with the
 * previous frame's draws to build damage rectangles. It clears each rectangle under a scissor and
 * replays only the draws that touch it, then copies the picture texture to the framebuffer
 * captured in beginFrame. Calls go beginFrame, then recordDraw, then endFrame; endFrame swaps the
 * two draw lists so that this frame becomes the next frame's comparison. everythingDamaged, set by
 * a new size, by release or by redrawEverything, replaces the comparison with the whole picture.
 */
#include "framework/ui/gpu/KVXWindowCompositor.h"

#include <cmath>

namespace juce
{
using namespace gl;

namespace
{
// Beyond this many separate rectangles one scissor around them all costs less than the repeats.
constexpr int maxDamageRectangles = 8;

// Rounds outward so that partly covered edge pixels count: position (10.5, 20.2) with size (30,
// 10) covers left 10, top 20, right 41, bottom 31.
Rectangle<int> coveredPixels (const SingleQuadRender::Placement& p)
{
    const auto left = static_cast<int> (std::floor (p.position.x));
    const auto top = static_cast<int> (std::floor (p.position.y));
    const auto right = static_cast<int> (std::ceil (p.position.x + p.size.x));
    const auto bottom = static_cast<int> (std::ceil (p.position.y + p.size.y));
    return Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
}
} // namespace

bool KVXWindowCompositor::Draw::looksTheSameAs (const Draw& other) const noexcept
{
    // The texture pointer, previousStamp and lastChange are not compared; addChange relies on this
    // when it swaps in only the stamp to ask whether anything else differs.
    return stamp == other.stamp && name == other.name && textureSize == other.textureSize &&
           placement == other.placement && blend == other.blend && blendFactors == other.blendFactors &&
           area == other.area;
}

KVXWindowCompositor::KVXWindowCompositor (std::array<float, 4> colour)
    : clearColour (colour), quadRenderer (std::make_unique<SingleQuadRender>())
{
}

GLuint KVXWindowCompositor::getFramebuffer() const noexcept
{
    return picture != nullptr ? picture->getFramebuffer() : 0;
}

bool KVXWindowCompositor::isRecording (GLuint framebuffer) const noexcept
{
    return recording && picture != nullptr && framebuffer == picture->getFramebuffer();
}

void KVXWindowCompositor::beginFrame (Point<int> size)
{
    GLint bound = 0;
    // Read before the caller binds the picture's framebuffer, so present can return to the
    // window's framebuffer.
    glGetIntegerv (GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    presentFramebuffer = static_cast<GLuint> (bound);

    if (picture == nullptr || size != pictureSize)
    {
        if (picture != nullptr)
            picture->release();

        picture.reset();
        pictureSize = size;
        everythingDamaged = true;

        // With a zero size no picture is made, so recording stays false and endFrame does nothing.
        if (size.x > 0 && size.y > 0)
            picture = KVXRenderTarget::createWithFramebuffer ({}, size.toFloat());
    }

    draws.clear();
    recording = picture != nullptr;
}

void KVXWindowCompositor::addDraw (Draw draw)
{
    // Captured now because redraw replays the draws later and sets each one's blending again.
    GLint factors[4] = {};
    glGetIntegerv (GL_BLEND_SRC_RGB, &factors[0]);
    glGetIntegerv (GL_BLEND_DST_RGB, &factors[1]);
    glGetIntegerv (GL_BLEND_SRC_ALPHA, &factors[2]);
    glGetIntegerv (GL_BLEND_DST_ALPHA, &factors[3]);
    draw.blend = glIsEnabled (GL_BLEND) == GL_TRUE;
    draw.blendFactors = {factors[0], factors[1], factors[2], factors[3]};
    draws.push_back (draw);
}

void KVXWindowCompositor::recordDraw (const KVXTexture& texture, const SingleQuadRender::Placement& placement)
{
    Draw draw;
    draw.texture = &texture;
    draw.stamp = texture.getContentStamp();
    draw.previousStamp = texture.getPreviousStamp();
    draw.lastChange = texture.getLastChange();
    draw.name = texture.getName();
    draw.textureSize = {texture.getWidth(), texture.getHeight()};
    draw.placement = placement;
    draw.area = coveredPixels (placement);
    addDraw (draw);
}

void KVXWindowCompositor::endFrame()
{
    if (!recording)
        return;

    recording = false;
    // Damage needs both lists and redraw needs this frame's; the swap afterwards keeps this frame
    // as the previous one and leaves the older list for beginFrame to clear.
    findDamage();
    redraw();
    present();
    std::swap (draws, previousDraws);
}

void KVXWindowCompositor::findDamage()
{
    damage.clear();
    const Rectangle<int> whole (pictureSize.x, pictureSize.y);

    if (everythingDamaged)
    {
        everythingDamaged = false;
        damage.add (whole);
        return;
    }

    // Draws are matched by their place in the frame: where one differs, both its old and its new
    // area change, and every pixel outside those saw the same draws as last time.
    const auto count = std::max (draws.size(), previousDraws.size());

    for (size_t i = 0; i < count; ++i)
    {
        const bool now = i < draws.size(), before = i < previousDraws.size();

        if (now && before && draws[i].looksTheSameAs (previousDraws[i]))
            continue;

        if (now && before)
        {
            addChange (draws[i], previousDraws[i]);
            continue;
        }

        // A draw that exists in only one frame damages just its own area; an inserted draw shifts
        // the later indices, so the later pairs compare different draws.
        if (now)
            damage.add (draws[i].area);

        if (before)
            damage.add (previousDraws[i].area);
    }

    damage.clipTo (whole);
    damage.consolidate();

    // Above eight rectangles, one bounding box is redrawn instead.
    if (damage.getNumRectangles() > maxDamageRectangles)
    {
        const auto bounds = damage.getBounds();
        damage.clear();
        damage.add (bounds);
    }
}

void KVXWindowCompositor::addChange (const Draw& now, const Draw& before)
{
    // The previous draw with only its stamp swapped: looksTheSameAs then holds when nothing else
    // differs, and now.previousStamp == before.stamp means exactly one change happened in between,
    // so lastChange covers all of it.
    auto changedOnly = before;
    changedOnly.stamp = now.stamp;

    // The same texture drawn the same way, changed once since: only what the change touched.
    // A framebuffer's texture stores its rows bottom-up; drawn flipped from its first texel,
    // its changed rows land mirrored.
    const bool flipped = now.placement.flipVertically;

    if (now.previousStamp == before.stamp && (!flipped || now.placement.sourceOffset == Point<float>()) &&
        now.looksTheSameAs (changedOnly))
    {
        const auto& p = now.placement;
        // Example: a 200×100 texture drawn at 100×50 at (10, 10) scales by 0.5, so texels (40, 20,
        // 20×10) land at (30, 20, 10×5), which the expansion below grows to (29, 19, 12×7).
        const auto scaleX = p.size.x / static_cast<float> (now.textureSize.x);
        const auto scaleY = p.size.y / static_cast<float> (now.textureSize.y);
        auto change = now.lastChange;

        if (flipped)
            change.setY (now.textureSize.y - now.lastChange.getBottom());

        const auto texels = change.toFloat() - p.sourceOffset;
        const Rectangle<float> changed (p.position.x + texels.getX() * scaleX, p.position.y + texels.getY() * scaleY,
                                        texels.getWidth() * scaleX, texels.getHeight() * scaleY);
        // One pixel more each way for what bilinear sampling carries across a changed edge.
        const auto pixels = changed.getSmallestIntegerContainer().expanded (1);
        damage.add (pixels.getIntersection (now.area));
        return;
    }

    damage.add (now.area);
    damage.add (before.area);
}

void KVXWindowCompositor::redraw()
{
    if (damage.isEmpty())
        return;

    glViewport (0, 0, pictureSize.x, pictureSize.y);
    quadRenderer->setViewport ({}, pictureSize);
    glEnable (GL_SCISSOR_TEST);
    glClearColor (clearColour[0], clearColour[1], clearColour[2], clearColour[3]);

    for (const auto& area : damage)
    {
        // GL counts rows from the bottom.
        glScissor (area.getX(), pictureSize.y - area.getBottom(), area.getWidth(), area.getHeight());
        glClear (GL_COLOR_BUFFER_BIT);

        for (const auto& draw : draws)
        {
            // Draws are replayed in recorded order so blended draws stack as they did before; a
            // draw outside the rectangle is skipped because the scissor would discard it anyway.
            if (!draw.area.intersects (area))
                continue;

            if (draw.blend)
                glEnable (GL_BLEND);
            else
                glDisable (GL_BLEND);

            glBlendFuncSeparate (static_cast<GLenum> (draw.blendFactors[0]), static_cast<GLenum> (draw.blendFactors[1]),
                                 static_cast<GLenum> (draw.blendFactors[2]),
                                 static_cast<GLenum> (draw.blendFactors[3]));

            quadRenderer->draw (*draw.texture, draw.placement);
        }
    }

    glDisable (GL_SCISSOR_TEST);
}

void KVXWindowCompositor::present()
{
    glBindFramebuffer (GL_FRAMEBUFFER, presentFramebuffer);
    glViewport (0, 0, pictureSize.x, pictureSize.y);
    quadRenderer->setViewport ({}, pictureSize);
    // The picture already holds the blended result, so it replaces the window's pixels instead of
    // blending over them.
    glDisable (GL_BLEND);

    if (const auto& colour = picture->getColourTexture())
        quadRenderer->draw (*colour);

    glEnable (GL_BLEND);
}

void KVXWindowCompositor::release()
{
    if (picture != nullptr)
        picture->release();

    picture.reset();
    quadRenderer->release();
    previousDraws.clear();
    draws.clear();
    recording = false;
    // The next frame's new picture is drawn whole.
    everythingDamaged = true;
}
} // namespace juce
