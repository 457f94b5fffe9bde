/*
 * Reads machine details from text files below a root folder, opening the files again on every
 * call. trimmed strips blanks at both ends and unquoted strips one pair of matching quotes.
 * firstLine reads a file's first line through trimmed and sets its flag only when a line was read.
 * model uses that flag to tell a missing file from a blank one.
 */
#include "platform/sysinfo/KVXSystemInfo.h"

#include <fstream>
#include <utility>

namespace
{
std::string trimmed (std::string text)
{
    const auto* blanks = " \t\r\n";
    const auto first = text.find_first_not_of (blanks);

    if (first == std::string::npos)
        return {};

    const auto last = text.find_last_not_of (blanks);
    // Both ends are stripped: "  Intel  " becomes "Intel", and all-blank text gives an empty
    // string.
    return text.substr (first, last - first + 1);
}

/** os-release values may be wrapped in double or single quotes. */
std::string unquoted (std::string value)
{
    // The quotes must match: "\"Ubuntu\"" loses both, while "\"Ubuntu'" and a lone quote stay as
    // they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr (1, value.size() - 2);

    return value;
}
} // namespace

KVXSystemInfo::KVXSystemInfo (std::filesystem::path rootFolder) : root (std::move (rootFolder)) {}

std::string KVXSystemInfo::firstLine (const char* relativePath, bool& found) const
{
    std::ifstream stream (root / relativePath);
    std::string line;
    // An empty file fails getline, so found is false, as for a missing file.
    found = static_cast<bool> (stream) && static_cast<bool> (std::getline (stream, line));
    return found ? trimmed (line) : std::string();
}

std::string KVXSystemInfo::model() const
{
    bool vendorFound = false, productFound = false;
    const auto vendor = firstLine ("sys/class/dmi/id/sys_vendor", vendorFound);
    const auto product = firstLine ("sys/class/dmi/id/product_name", productFound);

    if (!vendorFound || !productFound)
        return {};

    return vendor + " " + product;
}

std::string KVXSystemInfo::operatingSystem() const
{
    std::ifstream release (root / "etc/os-release");

    for (std::string line; std::getline (release, line);)
    {
        static constexpr std::string_view key = "PRETTY_NAME=";

        if (line.compare (0, key.size(), key) == 0)
        {
            const auto name = unquoted (trimmed (line.substr (key.size())));

            // A PRETTY_NAME with an empty value does not stop the scan; a later line may still
            // match.
            if (!name.empty())
                return "Linux " + name;
        }
    }

    bool found = false;
    const auto kernel = firstLine ("proc/sys/kernel/osrelease", found);
    return kernel.empty() ? std::string ("Linux") : "Linux " + kernel;
}

std::string KVXSystemInfo::processor() const
{
    std::ifstream cpuinfo (root / "proc/cpuinfo");

    for (std::string line; std::getline (cpuinfo, line);)
    {
        const auto colon = line.find (':');

        // The key is trimmed, so "model name\t: ..." matches despite the tab before the colon.
        if (colon != std::string::npos && trimmed (line.substr (0, colon)) == "model name")
            return trimmed (line.substr (colon + 1));
    }

    return {};
}
