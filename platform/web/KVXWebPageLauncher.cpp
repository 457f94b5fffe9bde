#include "platform/web/KVXWebPageLauncher.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
KVXWebPageLauncher::Hook& currentHook()
{
    static KVXWebPageLauncher::Hook hook;
    return hook;
}

bool startsWithIgnoringCase (std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;

    for (size_t i = 0; i < prefix.size(); ++i)
    {
        auto c = text[i];

        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');

        if (c != prefix[i])
            return false;
    }

    return true;
}

/** The first regular, executable file called `name` in a folder of PATH; empty when none. Empty
    PATH entries (the current folder) are skipped: the host's working folder is nobody's choice.
*/
std::string findOnPath (std::string_view name)
{
    const char* path = std::getenv ("PATH");
    const std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t begin = 0;

    while (begin <= folders.size())
    {
        auto end = folders.find (':', begin);

        if (end == std::string_view::npos)
            end = folders.size();

        if (end > begin)
        {
            std::string candidate (folders.substr (begin, end - begin));
            candidate += '/';
            candidate += name;
            struct stat status
            {
            };

            if (::stat (candidate.c_str(), &status) == 0 && S_ISREG (status.st_mode) &&
                ::access (candidate.c_str(), X_OK) == 0)
                return candidate;
        }

        begin = end + 1;
    }

    return {};
}

void reportAndExit (int reportFd, int error)
{
    [[maybe_unused]] const auto written = ::write (reportFd, &error, sizeof error);
    ::_exit (127);
}
} // namespace

KVXWebPageLauncher::Result KVXWebPageLauncher::open (const std::string& address)
{
    if (!isAcceptable (address))
        return Result::refused;

    const auto& hook = currentHook();
    const bool started = hook ? hook (address) : startXdgOpen (address);
    return started ? Result::started : Result::failed;
}

bool KVXWebPageLauncher::isAcceptable (std::string_view address)
{
    for (const auto c : address)
    {
        const auto byte = static_cast<unsigned char> (c);

        if (byte < 0x20 || byte == 0x7f)
            return false;
    }

    for (const std::string_view scheme : {"http://", "https://"})
        if (startsWithIgnoringCase (address, scheme) && address.size() > scheme.size())
            return true;

    return false;
}

KVXWebPageLauncher::Hook KVXWebPageLauncher::replaceHook (Hook hook)
{
    return std::exchange (currentHook(), std::move (hook));
}

bool KVXWebPageLauncher::startXdgOpen (const std::string& address)
{
    const auto program = findOnPath ("xdg-open");

    if (program.empty())
        return false;

    // Everything the children use is made before forking: between fork and exec only
    // async-signal-safe calls are allowed, since another thread of the host may hold a lock.
    char programName[] = "xdg-open";
    char* const arguments[] = {programName, const_cast<char*> (address.c_str()), nullptr};
    char* const* const environment = environ;
    int report[2] = {-1, -1};

    if (::pipe2 (report, O_CLOEXEC) != 0)
        return false;

    const pid_t child = ::fork();

    if (child < 0)
    {
        ::close (report[0]);
        ::close (report[1]);
        return false;
    }

    if (child == 0)
    {
        // Forks the opener and leaves at once, so the opener belongs to init and this process is
        // reaped below without waiting for the browser.
        const pid_t opener = ::fork();

        if (opener < 0)
            reportAndExit (report[1], errno);

        if (opener > 0)
            ::_exit (0);

        sigset_t none;
        sigemptyset (&none);
        ::sigprocmask (SIG_SETMASK, &none, nullptr);
        // The host's descriptors (audio devices, sockets, project files) stay with the host.
        ::close_range (3, ~0u, CLOSE_RANGE_CLOEXEC);
        ::execve (program.c_str(), arguments, environment);
        reportAndExit (report[1], errno);
    }

    ::close (report[1]);

    int status = 0;

    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }

    // Nothing comes through the pipe when the opener was executed: its end closed on exec.
    int error = 0;
    ssize_t got = 0;

    while ((got = ::read (report[0], &error, sizeof error)) < 0 && errno == EINTR)
    {
    }

    ::close (report[0]);
    return got == 0;
}
