#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

/** Points HOME at a private, empty folder for the rest of the test process and returns it, so
    that no processor, preset controller or preference store a test builds reads or writes the
    user's own preset or preference files. XDG_CONFIG_HOME points at ".config" inside it, since a
    configuration folder set in the environment would otherwise win over HOME. The folder's name holds the process id
   and a random uuid (CTest runs test cases as parallel processes, each needs its own), and the folder goes with
   everything in it when the process ends. Call it before building the first processor or controller. */
inline juce::File useTemporaryHome()
{
    struct Home
    {
        Home()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("KVXTestHome-" + juce::String (static_cast<int> (getpid())) + "-" +
                                         juce::Uuid().toString()))
        {
            folder.createDirectory();
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        }

        ~Home() { folder.deleteRecursively(); }

        const juce::File folder;
    };

    static const Home home;
    return home.folder;
}
