/*
 * Copies one file into a newly made one with sendfile, then fsyncs and closes it; on any failure
 * it removes the new file and leaves errno naming the first cause, or EIO when none was set.
 */
#include "platform/system/file_copy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool copyIntoNewFile(const std::string& from, const std::string& to)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        // close may change errno, so the open's reason, such as EEXIST, is kept for the caller.
        const int why = errno;
        close(in);
        errno = why;
        return false;
    }
    struct stat info {};
    bool whole = fstat(in, &info) == 0;
    // The kernel copies from page cache to page cache: no buffer as large as
    // a song in this process's memory.
    for (off_t left = whole ? info.st_size : 0; whole && left > 0;) {
        const ssize_t sent = sendfile(out, in, nullptr, static_cast<size_t>(left));
        if (sent < 0 && errno == EINTR)
            continue;
        whole = sent > 0;
        left -= whole ? sent : 0;
    }
    whole = whole && fsync(out) == 0;
    const int why = errno;
    // A failed close can also lose written data, so it fails the copy, but the errno saved above
    // is the one reported.
    whole = close(out) == 0 && whole;
    close(in);
    if (!whole) {
        unlink(to.c_str());
        errno = why ? why : EIO;
    }
    return whole;
}

} // namespace platform
