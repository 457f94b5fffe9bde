/*
 * Fills the two multisample GL entry points by name, each only while it is still null, so a
 * repeated call keeps what was found and tries again for what was not.
 */
#include "framework/ui/gpu/GLMultisampleFunctions.h"

namespace juce
{
void lookUpGLMultisampleFunctions (GLMultisampleFunctions& functions)
{
    if (functions.glTexImage2DMultisample == nullptr)
        functions.glTexImage2DMultisample = reinterpret_cast<GLMultisampleFunctions::TexImage2DMultisample> (
            OpenGLHelpers::getExtensionFunction ("glTexImage2DMultisample"));

    if (functions.glBlitFramebuffer == nullptr)
        functions.glBlitFramebuffer = reinterpret_cast<GLMultisampleFunctions::BlitFramebuffer> (
            OpenGLHelpers::getExtensionFunction ("glBlitFramebuffer"));
}
} // namespace juce
