// The language, theme and preferences the window shows, and how they reach its controls, layouts
// and product display.
#include "framework/editor/window/KVXAudioProcessorEditor.h"

#include "framework/editor/toolbars/KVXToolbar.h"

#include <cstdlib>
#include <map>

namespace juce
{
void KVXAudioProcessorEditor::pushDisplaySettings()
{
    // The flag is read twice: once for the display's own setting and once for whether a click
    // takes the keyboard focus.
    const bool doubleClick = userPrefs.doubleClickKeyEntry.value == KVXUserPrefs::DoubleClickKeyEntry::doubleClick;
    auto& host = *sketchHost;
    host.setUISetting (KVXSketchPublic::Setting::language, effectiveLanguage());
    host.setUISetting (KVXSketchPublic::Setting::darkMode, effectiveTheme());
    host.setUISetting (KVXSketchPublic::Setting::metering,
                       userPrefs.metering.value == KVXUserPrefs::Metering::enabled ? 1 : 0);
    host.setUISetting (KVXSketchPublic::Setting::doubleClickKeyEntry, doubleClick ? 1 : 0);
    host.setUISetting (KVXSketchPublic::Setting::granularity,
                       userPrefs.granularity.value == KVXUserPrefs::Granularity::coarse ? 1 : 0);
    // -1 means no parameter has the focus, the same id globalFocusChanged sends when the focused
    // component is not a focus ring, so a fresh push starts with nothing focused.
    host.setUISetting (KVXSketchPublic::Setting::focusedParameter, -1);
    host.setUISetting (KVXSketchPublic::Setting::advancedPane, advancedPaneOpen ? 1 : 0);
    // With double-click key entry, a single click leaves the keyboard focus where it was, so only
    // a double click starts typing a value.
    host.setMouseClickGrabsKeyboardFocus (!doubleClick);
}

void KVXAudioProcessorEditor::applyTooltipPreference()
{
    // A flag, not an emptied text: the buttons change their own texts (the zoom steps, the A/B
    // copy direction, a theme change), and a text emptied here would come back with them.
    const bool on = userPrefs.tooltips.value == KVXUserPrefs::Tooltips::enabled;

    for (const auto& control : controls)
        if (control != nullptr)
            control->setTooltipsEnabled (on);

    // Both toolbars are cast to their shared KVXToolbar base so that one loop walks their button
    // maps; a toolbar not yet built is skipped.
    for (auto* toolbar : {static_cast<KVXToolbar*> (bannerToolbar.get()), static_cast<KVXToolbar*> (mainToolbar.get())})
        if (toolbar != nullptr)
            for (auto& entry : toolbar->buttons)
                entry.second->setTooltipsEnabled (on);

    if (taskButtons != nullptr)
        for (auto& entry : taskButtons->buttons)
            entry.second->setTooltipsEnabled (on);

    if (hudControl != nullptr)
        for (const auto& button : hudControl->getButtons())
            button->setTooltipsEnabled (on);

    if (modalViewer != nullptr && modalViewer->closeButton != nullptr)
        modalViewer->closeButton->setTooltipsEnabled (on);
}

// The settings are built once and given to every control that exists. setDarkMode calls this after
// a theme change, so the controls redraw in the new theme and language.
void KVXAudioProcessorEditor::applyDisplaySettingsToControls()
{
    const KVXControl::DisplaySettings settings{effectiveLanguage(), effectiveTheme()};
    const bool markers = userPrefs.hoverMarkers.value == KVXUserPrefs::HoverMarkers::enabled;

    for (const auto& control : controls)
        if (control != nullptr)
            control->applyDisplaySettings (settings, markers);
}

// A stored preference wins unless it is None. Otherwise the locale is read in POSIX precedence,
// LC_ALL then LC_MESSAGES then LANG, and an empty variable counts as unset. For example, with only
// LANG=pt_BR.UTF-8 set, the code becomes "pt-BR" and the language 3.
int KVXAudioProcessorEditor::effectiveLanguage() const
{
    const auto preference = static_cast<int> (userPrefs.language.value);

    if (preference != KVXLanguage::None)
        return preference == KVXLanguage::Asemic || preference == KVXLanguage::Hebrew ? 0 : preference;

    const char* locale = std::getenv ("LC_ALL");
    if (locale == nullptr || *locale == 0)
        locale = std::getenv ("LC_MESSAGES");
    if (locale == nullptr || *locale == 0)
        locale = std::getenv ("LANG");

    return languageForHostCode (hostCodeForLocale (locale));
}

int KVXAudioProcessorEditor::languageForHostCode (const String& code)
{
    // Chinese is tested before the two-letter table because both scripts share "zh" and only the
    // region or script tag tells them apart. For example, "zh-Hant-TW" gives Traditional and
    // "zh-CN" gives Simplified.
    if (code.startsWith ("zh"))
    {
        for (const auto* traditional : {"zh-TW", "zh-HK", "zh-MO", "zh-Hant", "zh-CHT"})
            if (code.startsWith (traditional))
                return KVXLanguage::ChineseTraditional;

        return KVXLanguage::ChineseSimplified;
    }

    static const std::map<String, int> byPrefix{{"en", 0}, {"ko", 1}, {"ja", 2}, {"pt", 3}, {"fr", 4},
                                                {"it", 5}, {"es", 6}, {"ar", 7}, {"he", 11}};
    // Only the first two characters are looked up, so "fr-CA" and "fr" both give 4; an unknown
    // code gives 0.
    const auto found = byPrefix.find (code.substring (0, 2));
    const int language = found != byPrefix.end() ? found->second : 0;

    // Only the languages the window is drawn in; Hebrew and the rest show English.
    return language == 11 ? 0 : language;
}

// Strips the codeset after "." and then any modifier after "@", and maps C, POSIX, null and empty
// to "en". For example, "fr_CA.UTF-8@euro" becomes "fr-CA".
String KVXAudioProcessorEditor::hostCodeForLocale (const char* locale)
{
    if (locale == nullptr || *locale == 0)
        return "en";

    auto text = String (locale).upToFirstOccurrenceOf (".", false, false).upToFirstOccurrenceOf ("@", false, false);

    if (text.isEmpty() || text == "C" || text == "POSIX")
        return "en";

    return text.replaceCharacter ('_', '-');
}

int KVXAudioProcessorEditor::effectiveTheme() const
{
    const auto mode = static_cast<int> (userPrefs.darkMode.value);
    // Mode 2 follows the system: the result is 1 while systemDarkMode is set, else 0. Modes 0 and
    // 1 pass through unchanged.
    return mode == 2 ? (systemDarkMode ? 1 : 0) : mode;
}

void KVXAudioProcessorEditor::setDarkMode (int mode)
{
    // The preference is stored first because effectiveTheme reads it back.
    userPrefs.darkMode.set (static_cast<KVXUserPrefs::DarkMode> (mode));
    const auto theme = effectiveTheme();

    // Both layouts are dereferenced unchecked, so they must exist before a theme is set.
    for (auto* layout : {mainLayout.get(), advancedLayout.get()})
        layout->setData ({effectiveLanguage(), theme, hiddenParameters});

    lookAndFeel->setTheme (theme);
    sendLookAndFeelChange();
    applyDisplaySettingsToControls();
    // The language command ends here too: the HUD's drawings are per language (never per theme).
    if (hudControl != nullptr)
        hudControl->setLanguage (effectiveLanguage());
    sketchHost->setUISetting (KVXSketchPublic::Setting::darkMode, theme);
    sketchHost->setUISetting (KVXSketchPublic::Setting::language, effectiveLanguage());
    // The background image is repainted from the layouts only when this flag is set or the frame
    // size or scale changes, so without it the old theme would stay behind the controls.
    needsFullRedraw.store (true);
    repaint();
}

void KVXAudioProcessorEditor::darkModeSettingChanged()
{
    // The system value is refreshed before the stored mode is applied again, so a "follow system"
    // preference picks up the new appearance.
    systemDarkMode = Desktop::getInstance().isDarkModeActive();
    setDarkMode (static_cast<int> (userPrefs.darkMode.value));
}
} // namespace juce
