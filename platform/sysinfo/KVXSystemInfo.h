#pragma once

#include <filesystem>
#include <string>

/** What the diagnostics report says about the machine, read from the Linux system files under a
    root folder: "/" in the plug-in, a fake tree in tests. Every reader falls back to an empty
    text (or the documented fallback) when a file is missing or unreadable; nothing throws.
    Any thread; each call reads the files again.
*/
class KVXSystemInfo
{
public:
    /** Reads below `root` (the system's "/" by default). */
    explicit KVXSystemInfo (std::filesystem::path root = "/");

    /** The machine's maker and model: sys/class/dmi/id sys_vendor, " ", product_name, each
        without trailing blanks; empty when either cannot be read. */
    std::string model() const;

    /** "Linux " followed by PRETTY_NAME of etc/os-release (quotes removed), else by the kernel
        release (proc/sys/kernel/osrelease); "Linux" when neither can be read. */
    std::string operatingSystem() const;

    /** The first "model name" value of proc/cpuinfo, trimmed; empty when there is none. */
    std::string processor() const;

    /** The root folder read from. */
    const std::filesystem::path& getRoot() const noexcept { return root; }

private:
    /** The first line of a file below the root, trailing blanks removed; empty when unreadable. */
    std::string firstLine (const char* relativePath, bool& found) const;

    std::filesystem::path root;
};
