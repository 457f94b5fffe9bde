#pragma once

#include "framework/ui/colour/KVXLookAndFeel.h"

#include <memory>

namespace juce
{
/** The process-wide look-and-feel, installed as JUCE's default while anyone holds it.

    Every Skia component and the editor hold the shared instance, so JUCE's default look-and-feel is
    this one exactly while an editor or a Skia component exists. Message thread.
*/
class KVXLookAndFeelWrapper : public KVXLookAndFeel
{
public:
    /** Makes the look-and-feel and installs it as JUCE's default. */
    KVXLookAndFeelWrapper();

    /** Uninstalls it as JUCE's default first, then goes. */
    ~KVXLookAndFeelWrapper() override;

    /** The living instance, or a new one when none lives. Safe from any thread (a spin lock guards
        the weak reference); the instance is made and dies on the thread of its first and last holder.
    */
    static std::shared_ptr<KVXLookAndFeelWrapper> sharedInstance();

    JUCE_DECLARE_NON_COPYABLE (KVXLookAndFeelWrapper)
};
} // namespace juce
