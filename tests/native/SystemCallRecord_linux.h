#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// A seam under the writer's system calls, for the tests of what no file can show (that
// a sync came before a move) and of the moment between two calls (a lock file removed
// between its creation and its lock). The test program is linked with the linker's
// --wrap for the calls below, so that every call to them, the product's code included,
// goes through SystemCallRecord_linux.cpp, which records it (while recording) and then
// makes the real call. Nothing of this is in the product.
namespace zorta::test::SystemCallRecord
{

/** One call: its name, the folder or file it acted on (device and inode of the
    descriptor), and the names it was given.
*/
struct Call
{
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
    std::string from, to;
};

/** Starts recording the calls of every thread, from none. */
void start();

/** Stops recording, and gives what was recorded, in the order the calls were made. */
std::vector<Call> stop();

/** Records a call of the test's own (an event to order the calls against). */
void mark (const std::string& name);

/** Run once, right before the next flock() on any descriptor, with that descriptor. */
void beforeNextFlock (std::function<void (int fd)> action);

} // namespace zorta::test::SystemCallRecord
