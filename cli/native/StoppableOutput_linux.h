#pragma once

#include <streambuf>

namespace zorta
{

/** A stream buffer that writes to a descriptor the shell gave (standard output or
    error), and gives up a write that waits half a second for its reader once a stop
    was asked for: a reader that has stalled (a paused pager) never holds up a stop.
    Until then a write waits for its reader as a plain one does; every failure fails
    the stream, and what follows a failure is dropped.
*/
class StoppableOutput  : public std::streambuf
{
public:
    explicit StoppableOutput (int descriptor);

protected:
    int_type overflow (int_type) override;
    int sync() override;

private:
    bool writeOut();
    bool writeAll (const char* data, size_t size);

    const int fd;
    bool failed = false;
    char buffer[4096];
};

} // namespace zorta
