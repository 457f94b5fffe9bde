// The web-page launcher: which addresses may reach the opener at all, and that the real opener gets
// the address as one untouched argument without a shell, reports failures to start, and leaves no
// child process behind. A fake `xdg-open` on PATH stands in for the browser.

#include "platform/web/KVXWebPageLauncher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
using Result = KVXWebPageLauncher::Result;

TEST (KVXWebPageLauncherTest, OnlyHttpAndHttpsAddressesReachTheHook)
{
    struct Case
    {
        const char* address;
        Result expected;
    };

    const Case cases[] = {
        {"http://example.com", Result::started},
        {"https://example.com/manual?page=2#limits", Result::started},
        {"HTTPS://Example.com/", Result::started},
        {"https://example.com/$(touch pwned)`id`;rm -rf x", Result::started},
        {"", Result::refused},
        {"http://", Result::refused},
        {"https:", Result::refused},
        {"https:example.com", Result::refused},
        {" https://example.com", Result::refused},
        {"-https://example.com", Result::refused},
        {"ftp://example.com", Result::refused},
        {"file:///bin/sh", Result::refused},
        {"/usr/bin/xterm", Result::refused},
        {"javascript:alert(1)", Result::refused},
        {"mailto:someone@example.com", Result::refused},
        {"https://example.com/\nsecond line", Result::refused},
        {"https://exa\tmple.com", Result::refused},
        {"https://example.com/\x7f", Result::refused},
    };

    std::vector<std::string> seen;
    const KVXWebPageLauncher::ScopedHook hook (
        [&] (const std::string& address)
        {
            seen.push_back (address);
            return true;
        });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        seen.clear();
        EXPECT_EQ (KVXWebPageLauncher::open (c.address), c.expected);

        if (c.expected == Result::started)
            EXPECT_EQ (seen, std::vector<std::string>{c.address});
        else
            EXPECT_TRUE (seen.empty());
    }
}

TEST (KVXWebPageLauncherTest, AHookThatCannotStartIsAFailureAndTheOldHookComesBack)
{
    int outerCalls = 0;
    const KVXWebPageLauncher::ScopedHook outer (
        [&] (const std::string&)
        {
            ++outerCalls;
            return true;
        });

    {
        const KVXWebPageLauncher::ScopedHook inner ([] (const std::string&) { return false; });
        EXPECT_EQ (KVXWebPageLauncher::open ("https://example.com"), Result::failed);
    }

    EXPECT_EQ (KVXWebPageLauncher::open ("https://example.com"), Result::started);
    EXPECT_EQ (outerCalls, 1);
}

/** A temporary folder that becomes the whole PATH, for fake openers; both go at the end. */
class FakeOpenerFolder
{
public:
    FakeOpenerFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "corvane-launcher-XXXXXX").string();
        folder = ::mkdtemp (pattern.data()) != nullptr ? fs::path (pattern) : fs::path();
        const char* path = std::getenv ("PATH");
        oldPath = path != nullptr ? std::optional<std::string> (path) : std::nullopt;
        ::setenv ("PATH", folder.c_str(), 1);
    }

    ~FakeOpenerFolder()
    {
        if (oldPath)
            ::setenv ("PATH", oldPath->c_str(), 1);
        else
            ::unsetenv ("PATH");

        std::error_code ignored;
        fs::remove_all (folder, ignored);
    }

    /** Writes `xdg-open` into the folder with the given text and permission bits. */
    void writeOpener (const std::string& text, fs::perms permissions) const
    {
        const auto opener = folder / "xdg-open";
        std::ofstream (opener) << text;
        fs::permissions (opener, permissions);
    }

    fs::path folder;

private:
    std::optional<std::string> oldPath;
};

/** True when this process has no child left, running or unreaped. */
bool noChildLeft() { return ::waitpid (-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

TEST (KVXWebPageLauncherTest, TheOpenerGetsTheAddressAsOneArgumentAndNoShellRunsIt)
{
    FakeOpenerFolder fake;
    ASSERT_FALSE (fake.folder.empty());
    const auto record = fake.folder / "record";
    const auto planted = fake.folder / "planted";
    ASSERT_EQ (::mkfifo (record.c_str(), 0600), 0);

    // The opener writes its argument count, its arguments one a line and an end mark. Read and
    // write, so the test's end never sees end-of-file before the opener has connected.
    const int reader = ::open (record.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE (reader, 0);
    fake.writeOpener ("#!/bin/sh\n"
                      "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo end; } > \"" +
                          record.string() + "\"\n",
                      fs::perms::owner_all);

    // Each address would create `planted` if any shell interpreted it.
    const std::string plant = planted.string();
    const std::string addresses[] = {
        "https://example.com/$(touch " + plant + ")",  "https://example.com/`touch " + plant + "`",
        "https://example.com/';touch " + plant + ";'", "http://example.com/\" && touch " + plant + " && \"",
        "https://example.com/a b|touch " + plant,
    };

    for (const auto& address : addresses)
    {
        SCOPED_TRACE (address);
        const KVXWebPageLauncher::ScopedHook realOpener (nullptr);
        ASSERT_EQ (KVXWebPageLauncher::open (address), Result::started);
        EXPECT_TRUE (noChildLeft());

        std::string text;

        while (text.size() < 4 || text.compare (text.size() - 4, 4, "end\n") != 0)
        {
            pollfd waiting{reader, POLLIN, 0};
            ASSERT_EQ (::poll (&waiting, 1, 60000), 1) << "the fake opener never wrote; so far: " << text;
            char buffer[512];
            const auto got = ::read (reader, buffer, sizeof buffer);
            ASSERT_GT (got, 0);
            text.append (buffer, static_cast<size_t> (got));
        }

        EXPECT_EQ (text, "1\n" + address + "\nend\n");
        EXPECT_FALSE (fs::exists (planted));
    }

    ::close (reader);
}

TEST (KVXWebPageLauncherTest, AnOpenerThatCannotRunIsAFailure)
{
    struct Case
    {
        const char* name;
        const char* text; // nullptr: no opener at all
        fs::perms permissions;
    };

    const Case cases[] = {
        {"no xdg-open on PATH", nullptr, fs::perms::none},
        {"xdg-open not executable", "#!/bin/sh\nexit 0\n", fs::perms::owner_read | fs::perms::owner_write},
        {"xdg-open with a missing interpreter", "#!/nonexistent/interpreter\n", fs::perms::owner_all},
        {"xdg-open not a program at all", "just some text\n", fs::perms::owner_all},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeOpenerFolder fake;
        ASSERT_FALSE (fake.folder.empty());

        if (c.text != nullptr)
            fake.writeOpener (c.text, c.permissions);

        const KVXWebPageLauncher::ScopedHook realOpener (nullptr);
        EXPECT_EQ (KVXWebPageLauncher::open ("https://example.com"), Result::failed);
        EXPECT_TRUE (noChildLeft());
    }
}
} // namespace
