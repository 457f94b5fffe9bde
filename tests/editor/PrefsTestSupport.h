#pragma once

#include "processor/TemporaryHome.h"

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

/** A fresh, empty configuration folder inside the private test home for the life of the object:
    XDG_CONFIG_HOME points at it, and back at what it was afterwards. */
struct PrivateConfigFolder
{
    PrivateConfigFolder()
        : config (useTemporaryHome().getChildFile ("config-" + juce::Uuid().toString())),
          saved (std::getenv ("XDG_CONFIG_HOME") != nullptr
                     ? std::optional<std::string> (std::getenv ("XDG_CONFIG_HOME"))
                     : std::nullopt)
    {
        setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    }

    ~PrivateConfigFolder()
    {
        if (saved)
            setenv ("XDG_CONFIG_HOME", saved->c_str(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
    }

    PrivateConfigFolder (const PrivateConfigFolder&) = delete;
    PrivateConfigFolder& operator= (const PrivateConfigFolder&) = delete;

    juce::File folder() const { return config.getChildFile ("Quintrel"); }
    juce::File sharedFile() const { return folder().getChildFile ("com.quintrel.json"); }
    juce::File productFile() const { return folder().getChildFile ("com.quintrel.0007.json"); }

    const juce::File config;
    const std::optional<std::string> saved;
};

/** The file's bytes; none when it does not exist. */
inline std::optional<std::string> bytesOf (const juce::File& file)
{
    if (!file.existsAsFile())
        return std::nullopt;

    std::ifstream stream (file.getFullPathName().toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

/** Writes the bytes, making the folder first. */
inline void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    std::ofstream (file.getFullPathName().toStdString(), std::ios::binary) << bytes;
}

/** The file's JSON; null when it is missing or does not parse. */
inline nlohmann::json jsonOf (const juce::File& file)
{
    const auto bytes = bytesOf (file);
    if (!bytes)
        return {};

    auto parsed = nlohmann::json::parse (*bytes, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json() : parsed;
}
