#pragma once

#include "framework/ui/gpu/KVXRenderTarget.h"
#include "framework/ui/gpu/SingleQuadRender.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace juce
{
/** Keeps the composited window in a texture of its own, redraws only what changed from one frame
    to the next, and copies the whole picture to the window's framebuffer in one unblended pass.

    A frame: between `beginFrame` and `endFrame` every quad a GPU context is asked to draw
    into it, and the background, is recorded instead of drawn (drawing into other targets goes on as
    usual); `endFrame` compares the frame's draws with the previous frame's, draws them again inside
    the rectangles where they differ (the picture is cleared there first), and presents the picture.
    A pixel that no differing draw touches keeps its colour: the same draws in the same order give
    the same colour. Drawing thread, GL context current (3.2 core).
*/
class KVXWindowCompositor
{
public:
    /** Makes the quad renderer; the picture comes with the first frame. `clearColour` (RGBA, 0 to
        1) is what the window shows where nothing is drawn.
    */
    explicit KVXWindowCompositor (std::array<float, 4> clearColour);

    KVXWindowCompositor (const KVXWindowCompositor&) = delete;
    KVXWindowCompositor& operator= (const KVXWindowCompositor&) = delete;

    /** Starts a frame of `size` pixels: the framebuffer bound now is where `endFrame` presents,
        and a new size makes a new picture, redrawn whole. The caller then binds the picture's
        framebuffer (a render target pushed on its GPU context) to draw the frame.
    */
    void beginFrame (Point<int> size);

    /** The picture's framebuffer (0 before the first frame). */
    GLuint getFramebuffer() const noexcept;

    /** True between `beginFrame` and `endFrame` for the picture's framebuffer: draws into it are
        to be recorded.
    */
    bool isRecording (GLuint framebuffer) const noexcept;

    /** Records a draw of `texture` at `placement` (picture pixels, top-down) with the current
        blending. The texture must stay alive and unchanged until `endFrame`.
    */
    void recordDraw (const KVXTexture& texture, const SingleQuadRender::Placement& placement);

    /** Redraws where this frame's draws differ from the last one's and presents the picture to the
        framebuffer that was bound at `beginFrame`, which is bound again; blending is left enabled.
    */
    void endFrame();

    /** The next frame redraws the whole picture. */
    void redrawEverything() noexcept { everythingDamaged = true; }

    /** The rectangles the last frame redrew, picture pixels, top-down. */
    const RectangleList<int>& getLastDamage() const noexcept { return damage; }

    /** Deletes the picture and the quad renderer's buffers (the context is closing or replaced). */
    void release();

private:
    struct Draw
    {
        const KVXTexture* texture = nullptr; // alive only in its own frame
        uint64_t stamp = 0, previousStamp = 0;
        Rectangle<int> lastChange; // texels
        GLuint name = 0;
        Point<int> textureSize;
        SingleQuadRender::Placement placement;
        bool blend = false;
        std::array<GLint, 4> blendFactors{}; // source and destination, colour then alpha
        Rectangle<int> area;

        bool looksTheSameAs (const Draw& other) const noexcept;
    };

    void addDraw (Draw draw);
    void addChange (const Draw& now, const Draw& before);
    void findDamage();
    void redraw();
    void present();

    std::array<float, 4> clearColour;
    std::unique_ptr<SingleQuadRender> quadRenderer;
    std::shared_ptr<KVXRenderTarget> picture;
    Point<int> pictureSize;
    GLuint presentFramebuffer = 0;
    bool recording = false, everythingDamaged = true;
    std::vector<Draw> draws, previousDraws;
    RectangleList<int> damage;
};
} // namespace juce
