// The scenes of whole windows that one frame of one tree cannot show: MIDI learn's frame over
// windows of two sizes and both pane states, and the right-click menu, a real popup window.

#include "tools/snapshot/WindowScenes.h"

#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "framework/editor/menus/KVXEditorMenuDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace corvane::snapshot
{
using namespace juce;

namespace
{
using Editor = KVXAudioProcessorEditor;

constexpr int gap = windowSceneGap;
constexpr Rgba backdrop{118, 120, 126, 255}; // behind the windows: a mid grey, apart from both themes

/** The window's pixel size at a zoom, as the window sizes itself. */
Point<int> windowPixels (int percent, bool paneOpen)
{
    const int base = paneOpen ? Editor::openWidth : Editor::closedWidth;
    const int width = static_cast<int> (std::floor (0.01f * static_cast<float> (percent) * static_cast<float> (base)));
    const float scale = static_cast<float> (width) / static_cast<float> (base);
    return {width, static_cast<int> (std::floor (static_cast<float> (Editor::windowHeight) * scale))};
}

/** Points the window's preferences at the scene's private folder while it lives: zooming writes
    the preference, the menus write and read the store. */
class PrivateHome
{
public:
    explicit PrivateHome (const File& home)
    {
        for (const auto* name : {"HOME", "XDG_CONFIG_HOME"})
            if (const char* value = std::getenv (name))
                saved.emplace_back (name, std::string (value));
            else
                saved.emplace_back (name, std::nullopt);

        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~PrivateHome()
    {
        for (const auto& [name, value] : saved)
            if (value)
                setenv (name, value->c_str(), 1);
            else
                unsetenv (name);
    }

    PrivateHome (const PrivateHome&) = delete;
    PrivateHome& operator= (const PrivateHome&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

Pixels filled (int width, int height)
{
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.rgba.assign (static_cast<size_t> (width * height), backdrop);
    return pixels;
}

/** Lays `top` (premultiplied) over `picture` with its top-left corner at `at`, clipped. */
void layOver (Pixels& picture, const Pixels& top, Point<int> at)
{
    for (int y = 0; y < top.height; ++y)
    {
        for (int x = 0; x < top.width; ++x)
        {
            const int px = at.x + x, py = at.y + y;

            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height)
                continue;

            const auto& src = top.rgba[static_cast<size_t> (y * top.width + x)];
            auto& dst = picture.rgba[static_cast<size_t> (py * picture.width + px)];
            const int keep = 255 - src[3];

            for (size_t c = 0; c < 4; ++c)
                dst[c] = static_cast<uint8_t> (src[c] + (dst[c] * keep + 127) / 255);
        }
    }
}

/** A JUCE image as premultiplied RGBA pixels. */
Pixels pixelsOf (const Image& image)
{
    Pixels pixels;
    pixels.width = image.getWidth();
    pixels.height = image.getHeight();
    pixels.rgba.resize (static_cast<size_t> (pixels.width * pixels.height));

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto p = image.getPixelAt (x, y).getPixelARGB(); // premultiplied
            pixels.rgba[static_cast<size_t> (y * pixels.width + x)] = {p.getRed(), p.getGreen(), p.getBlue(),
                                                                       p.getAlpha()};
        }

    return pixels;
}

/** The window's views over its background, `frames` frames, at the window's own zoom. */
Pixels renderWindow (SnapshotRenderer& renderer, EditorScene& scene, float displayScale, int frames)
{
    auto& editor = *scene.editor;
    scene.setBounds (editor.getLocalBounds());

    for (int frame = 0; frame < frames; ++frame)
        renderer.renderFrame (scene, displayScale, editor.getUIScale());

    return renderer.readPixels();
}

/** The popup menu window JUCE put on the desktop, once it shows. */
Component* findMenuWindow()
{
    auto& desktop = Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i);
            window != nullptr && window->getName() == "menu" && window->isShowing() && !window->getBounds().isEmpty())
            return window;

    return nullptr;
}

/** Runs the message loop until `done` holds, for at most `limitMs` of loop time. */
bool pumpUntil (const std::function<bool()>& done, int limitMs)
{
    for (int waited = 0; waited < limitMs && !done(); waited += 10)
        MessageManager::getInstance()->runDispatchLoopUntil (10);

    return done();
}
} // namespace

std::vector<LearnPanel> learnPanels()
{
    std::vector<LearnPanel> panels;
    int y = gap;

    for (const int percent : {100, 140})
    {
        int x = gap, rowHeight = 0;

        for (const bool open : {false, true})
        {
            const auto size = windowPixels (percent, open);
            panels.push_back ({percent, open, {x, y, size.x, size.y}});
            x += size.x + gap;
            rowHeight = std::max (rowHeight, size.y);
        }

        y += rowHeight + gap;
    }

    return panels;
}

Rectangle<int> learnPictureArea()
{
    Rectangle<int> area;

    for (const auto& panel : learnPanels())
        area = area.getUnion (panel.area);

    return {0, 0, area.getRight() + gap, area.getBottom() + gap};
}

Pixels captureMidiLearn (SnapshotRenderer& renderer, const SceneOptions& options, float displayScale, int frames)
{
    const auto whole = learnPictureArea();
    const auto scaled = [displayScale] (int v)
    { return static_cast<int> (std::ceil (static_cast<float> (v) * displayScale - 0.001f)); };
    auto picture = filled (scaled (whole.getWidth()), scaled (whole.getHeight()));

    for (const auto& panel : learnPanels())
    {
        auto scene = buildEditorScene (options);
        const PrivateHome home (scene->home);
        auto& editor = *scene->editor;

        // Learning starts in the window's first state, so the frame has to follow what comes next.
        editor.setAdvancedPaneOpen (false, false);
        editor.setWindowSizePercent (100.0f);
        if (!editor.getMenuDriver().isLearning())
            editor.getMenuDriver().toggleMidiLearn();

        editor.setWindowSizePercent (static_cast<float> (panel.percent));
        editor.setAdvancedPaneOpen (panel.paneOpen, false);

        if (editor.getWidth() != panel.area.getWidth() || editor.getHeight() != panel.area.getHeight())
            throw std::runtime_error ("the midi-learn scene's window did not take its size");

        layOver (picture, renderWindow (renderer, *scene, displayScale, frames),
                 {scaled (panel.area.getX()), scaled (panel.area.getY())});

        // Closed while its preferences still point at the private folder.
        scene.reset();
    }

    return picture;
}

Pixels captureMenus (SnapshotRenderer& renderer, const SceneOptions& options, float displayScale, int frames)
{
    auto scene = buildEditorScene (options);
    const PrivateHome home (scene->home);
    auto& editor = *scene->editor;
    auto& driver = editor.getMenuDriver();
    const auto window = renderWindow (renderer, *scene, displayScale, frames);

    // On the display, where a right click opens a real menu window beside it.
    scene->setTopLeftPosition (100, 100);
    scene->addToDesktop (0);
    scene->setVisible (true);

    const Point<int> click (menuClickX, menuClickY);

    if (driver.findTarget (click, editor.root.get()).parameter)
        throw std::runtime_error ("the menus scene would click a control, not the background");

    driver.showContextMenu (click, editor.root.get());

    if (!pumpUntil ([] { return findMenuWindow() != nullptr; }, 10000))
        throw std::runtime_error ("the menu window never opened");

    // Taken at once: JUCE sizes and places the window before it shows it, and without a window
    // manager handing the focus back, a menu left open soon closes as if the user switched away.
    auto* menu = findMenuWindow();
    const auto menuImage = menu->createComponentSnapshot (menu->getLocalBounds(), true, displayScale);
    const auto offset = menu->getScreenPosition() - scene->getScreenPosition();

    PopupMenu::dismissAllActiveMenus();
    pumpUntil ([&editor] { return !editor.isMenuShowing(); }, 10000);
    scene->removeFromDesktop();
    scene.reset(); // closed while its preferences still point at the private folder

    // The window and the menu where it opened, with a margin around both.
    const auto windowArea = Rectangle<int> (0, 0, window.width, window.height);
    const auto menuArea = Rectangle<int> (static_cast<int> (std::round (static_cast<float> (offset.x) * displayScale)),
                                          static_cast<int> (std::round (static_cast<float> (offset.y) * displayScale)),
                                          menuImage.getWidth(), menuImage.getHeight());
    const auto all = windowArea.getUnion (menuArea).expanded (gap);
    auto picture = filled (all.getWidth(), all.getHeight());
    layOver (picture, window, -all.getPosition());
    layOver (picture, pixelsOf (menuImage), menuArea.getPosition() - all.getPosition());
    return picture;
}
} // namespace corvane::snapshot
