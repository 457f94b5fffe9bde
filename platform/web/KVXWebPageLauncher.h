#pragma once

#include <functional>
#include <string>
#include <string_view>

/** Opens a web page in the user's default browser: the one way the plug-in starts a browser.

    Only http and https addresses are opened, and only through `xdg-open` with the address as one
    element of its argument vector, started without a shell: an address can carry `$(…)`, quotes or
    `;` and none of it is ever interpreted, and an address can never name a program to run.

    The starting step is a replaceable hook, so tests of everything that opens pages (links, menus,
    the editor) see the address without a browser appearing. Message thread.
*/
class KVXWebPageLauncher
{
public:
    /** What `open` did. */
    enum class Result
    {
        started, ///< the opener was started with the address
        refused, ///< not an http or https address: nothing was started
        failed   ///< an acceptable address, but the opener could not be started
    };

    /** Starts the opener for an acceptable address; true when it started. */
    using Hook = std::function<bool (const std::string& address)>;

    /** Opens `address` through the current hook when it is acceptable. */
    static Result open (const std::string& address);

    /** True for "http://" or "https://" (scheme in any case) followed by at least one character,
        with no control character anywhere.
    */
    static bool isAcceptable (std::string_view address);

    /** Installs `hook` and returns the one it replaces; an empty hook restores `startXdgOpen`. */
    static Hook replaceHook (Hook hook);

    /** The real starting step: finds `xdg-open` on PATH and starts it detached with the address as
        its only argument. Returns once the program has been executed (or has failed to be); the
        intermediate process is reaped here and the opener itself is left to init, so no zombie
        stays with the host.
    */
    static bool startXdgOpen (const std::string& address);

    /** Replaces the hook for one scope (tests). */
    class ScopedHook
    {
    public:
        explicit ScopedHook (Hook hook) : previous (replaceHook (std::move (hook))) {}
        ~ScopedHook() { replaceHook (std::move (previous)); }

        ScopedHook (const ScopedHook&) = delete;
        ScopedHook& operator= (const ScopedHook&) = delete;

    private:
        Hook previous;
    };
};
