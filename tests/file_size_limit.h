#pragma once
#include "file_access.h"

#include <csignal>
#include <sys/resource.h>

// Sets the signal a file size limit raises as the program's main() does,
// from the default a fresh process has (an ignored signal would be inherited
// from whatever started the test, hiding a program that does not ignore it).
inline void UseProgramFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_DFL);
    IgnoreFileSizeSignal();
}

// While it lives, writes past the given size fail, as on a full disk (root is
// held to it too). The process must treat the signal such a write raises as
// the program does (UseProgramFileSizeSignal), or the write ends it.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        const rlimit limit{bytes, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_previous); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
};
