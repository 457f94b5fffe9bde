#pragma once

namespace juce
{
/** Loads the system's OpenGL driver on a thread of its own while the first window of the process
    is being built.

    The first OpenGL call of a process loads the driver (with Mesa, its rasteriser and the compiler
    it links), which takes about as long as building the whole window; left to the window's own
    context it is a wait between the window being built and its context starting. The first object
    made in the process starts the load on a private display connection, where it also compiles a
    first shader in a small context of its own; every later one does nothing. Destroying any of
    them, or `letGo`, waits for a load still running and lets the context and the connection go:
    by then the window's own context holds the driver, or it loads it as it always would. The
    connection is a screen of its own to the driver (with llvmpipe, a second pool of rasteriser
    threads), so the window lets it go once its own first frame is done.

    Message thread only. Without an X display, or on one without GLX, the thread finds nothing
    and ends without a GLX call.
*/
class KVXGLDriverPreload
{
public:
    /** Whether the X display that windows open on offers GLX with a double-buffered RGBA
        frame-buffer configuration of at least the given bit depths that a window can show, which
        an OpenGL context attached to a window needs. Without one, JUCE 7's context reports itself
        made all the same and its render thread ends the process. Asks once per display for the
        process, never while the load's thread runs: on the load's connection while it holds one,
        else on a connection of its own; false without a display. Message thread. */
    static bool displayOffersGLX (int colourBits, int alphaBits, int depthBits);

    /** Starts the load the first time in the process. */
    KVXGLDriverPreload();

    /** Waits for a load still running and lets its context and display connection go. */
    ~KVXGLDriverPreload();

    /** What the destructor does, earlier; later calls, and calls from any other object, find
        nothing left to let go.
    */
    void letGo();

    KVXGLDriverPreload (const KVXGLDriverPreload&) = delete;
    KVXGLDriverPreload& operator= (const KVXGLDriverPreload&) = delete;
};
} // namespace juce
