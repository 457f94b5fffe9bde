#include "platform/files/QNTFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QNTFileLock::QNTFileLock (const std::filesystem::path& file)
{
    const auto path = file.string() + ".lock";
    descriptor = ::open (path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);

    if (descriptor < 0)
        return;

    // flock, not fcntl: fcntl locks belong to the process, so two instances in one host would
    // not exclude each other.
    int status = 0;

    do
        status = ::flock (descriptor, LOCK_EX);
    while (status != 0 && errno == EINTR);

    locked = status == 0;
}

QNTFileLock::~QNTFileLock()
{
    if (descriptor < 0)
        return;

    if (locked)
        ::flock (descriptor, LOCK_UN);

    ::close (descriptor);
}
