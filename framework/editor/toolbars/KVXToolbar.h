#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/widgets/text/KVXTextButton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace juce
{
/** A row of glyph buttons of the editor window, one `KVXTextButton` per row of the button table
    whose toolbar id is this toolbar's. The toolbar styles its buttons by id and places each at its
    table rectangle; it holds no command logic: the editor connects to every button's click signal
    (state after the click, button id) and decides what a click does.

    Message thread only; the buttons hand their drawing to the drawing thread themselves.
*/
class KVXToolbar : public KVXComponent, public KVXSignals::Trackable
{
public:
    /** One toolbar or task button: where it sits and which bar it belongs to. */
    struct ButtonSpec
    {
        int id = 0;                                            ///< the button id, the table key
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f; ///< unscaled editor points
        int glyphSize = 0;                                     ///< points; read by the task buttons only
        int toolbar = 0;                                       ///< 0 task buttons, 1 main toolbar, 2 banner toolbar
    };

    /** Every toolbar and task button by id, read from the product's control layouts (layout items
        that belong to no toolbar have no button). Built on first use, never changed; any thread.
    */
    static const std::map<int, ButtonSpec>& buttonTable();

    /** The colour id of the toolbars' foreground: glyphs and the preset name. */
    static constexpr int32_t foregroundColourId = 0x3000005;

    /** Builds a button for every table row of `toolbarId`, in id order. */
    explicit KVXToolbar (int toolbarId);
    ~KVXToolbar() override;

    /** Creates the button of `id` when there is none yet and (re)applies its look, behaviour and
        tooltip; restyling goes through here too. */
    void addButton (int id);

    /** The tooltip name of a button; empty for ids without one. */
    virtual std::string getButtonName (int id);

    /** The button of `id`; a missing id throws std::out_of_range "map::at:  key not found". */
    KVXTextButton& getButton (int id) const;

    /** Places each button at its table rectangle less the toolbar's own top-left corner, so the
        buttons keep their editor positions wherever the toolbar sits. */
    void resized() override;
    void moved() override;

    /** Restyles every button, so colours follow a theme change. */
    void lookAndFeelChanged() override;

    /** Ticks every button in id order; true when any of them changed. */
    bool updateAnimations (bool force) override;

    /** Which table rows belong to this toolbar. */
    const int toolbarId;

    /** The buttons by id; owned here and shown as this toolbar's children. */
    std::map<int, std::unique_ptr<KVXTextButton>> buttons;

protected:
    /** The foreground colour C (colour id 0x3000005 through this toolbar's palette) with `alpha`. */
    uint32_t foreground (uint32_t alpha) const;

private:
    void layOutButtons();

    JUCE_DECLARE_NON_COPYABLE (KVXToolbar)
};

/** A private-use code point of the symbol fonts as UTF-8, the form button texts take. */
std::string glyphText (juce_wchar codePoint);
} // namespace juce
