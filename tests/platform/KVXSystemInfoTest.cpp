/*
 * Tests that KVXSystemInfo reads the machine model, operating system and processor from files
 * under a root folder it is given. Each case builds a FakeRoot holding only the files it names,
 * constructs KVXSystemInfo on that folder and compares one getter's string with the expected one.
 * Missing files, empty files and keys that only resemble the right one must fall back: to an empty
 * string for the model and processor, and to the kernel release or plain "Linux" for the operating
 * system.
 */
#include "platform/sysinfo/KVXSystemInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace
{
/** A fake root folder holding exactly the given files (path below the root -> content). */
struct FakeRoot
{
    // The folder name joins gtest's random seed with a running counter, so each FakeRoot in a run
    // gets its own folder.
    explicit FakeRoot (const std::map<std::string, std::string>& files)
        : folder (std::filesystem::temp_directory_path() /
                  ("kvx-sysinfo-" + std::to_string (::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   std::to_string (counter++)))
    {
        // Clears any leftover folder with the same name, so the root holds exactly the given
        // files.
        std::filesystem::remove_all (folder);
        std::filesystem::create_directories (folder);

        for (const auto& [path, content] : files)
        {
            // Nested paths such as sys/class/dmi/id need their parent folders first, because
            // ofstream does not create them.
            std::filesystem::create_directories ((folder / path).parent_path());
            std::ofstream (folder / path, std::ios::binary) << content;
        }
    }

    ~FakeRoot() { std::filesystem::remove_all (folder); }

    // All FakeRoots share it and it is never reset, so successive roots end in -0, -1, -2 and so
    // on.
    inline static int counter = 0;
    std::filesystem::path folder;
};

// Paths relative to the root, as the files sit under /.
const std::string vendor = "sys/class/dmi/id/sys_vendor";
const std::string product = "sys/class/dmi/id/product_name";
const std::string osRelease = "etc/os-release";
const std::string kernel = "proc/sys/kernel/osrelease";
const std::string cpuinfo = "proc/cpuinfo";
} // namespace

TEST (KVXSystemInfo, ModelJoinsVendorAndProductOrIsEmpty)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> files;
        std::string expected;
    };

    // The model needs both files to be present and non-empty. Trailing blanks, "\r" included, are
    // trimmed before the two are joined with one space.
    const Case cases[] = {
        {"both", {{vendor, "LENOVO\n"}, {product, "20XW0026GE\n"}}, "LENOVO 20XW0026GE"},
        {"trailing blanks trimmed", {{vendor, "Dell Inc.  \n"}, {product, "XPS 13 9310\r\n"}}, "Dell Inc. XPS 13 9310"},
        {"no vendor", {{product, "20XW0026GE\n"}}, ""},
        {"no product", {{vendor, "LENOVO\n"}}, ""},
        {"empty vendor file", {{vendor, ""}, {product, "X\n"}}, ""},
        {"nothing", {}, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeRoot root (c.files);
        EXPECT_EQ (KVXSystemInfo (root.folder).model(), c.expected);
    }
}

TEST (KVXSystemInfo, OperatingSystemPrefersPrettyNameThenKernel)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> files;
        std::string expected;
    };

    // PRETTY_NAME must match as a whole key, and its quotes are dropped. An empty value falls back
    // to the kernel release, then to "Linux" alone.
    const Case cases[] = {
        {"double quoted",
         {{osRelease, "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n"},
          {kernel, "6.1.0-18-amd64\n"}},
         "Linux Debian GNU/Linux 12 (bookworm)"},
        {"single quoted", {{osRelease, "PRETTY_NAME='Fedora Linux 39'\n"}}, "Linux Fedora Linux 39"},
        {"unquoted", {{osRelease, "PRETTY_NAME=Arch\n"}}, "Linux Arch"},
        {"similar key not taken", {{osRelease, "X_PRETTY_NAME=\"No\"\n"}, {kernel, "6.5.0\n"}}, "Linux 6.5.0"},
        {"empty pretty name", {{osRelease, "PRETTY_NAME=\"\"\n"}, {kernel, "6.5.0\n"}}, "Linux 6.5.0"},
        {"no os-release", {{kernel, "5.15.0-91-generic\n"}}, "Linux 5.15.0-91-generic"},
        {"nothing", {}, "Linux"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeRoot root (c.files);
        EXPECT_EQ (KVXSystemInfo (root.folder).operatingSystem(), c.expected);
    }
}

TEST (KVXSystemInfo, ProcessorIsTheFirstModelName)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> files;
        std::string expected;
    };

    // Only the first "model name" line counts, so the second core's "other" is ignored.
    const Case cases[] = {
        {"two cores",
         {{cpuinfo, "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel\t\t: 140\n"
                    "model name\t: 11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz\n\n"
                    "processor\t: 1\nmodel name\t: other\n"}},
         "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz"},
        {"'model' alone is not the name", {{cpuinfo, "model\t\t: 140\n"}}, ""},
        {"no cpuinfo", {}, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeRoot root (c.files);
        EXPECT_EQ (KVXSystemInfo (root.folder).processor(), c.expected);
    }
}
