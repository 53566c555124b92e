// Times the orders in which a program can write a batch of small files durably (each
// file's bytes on disk before it is moved over its target), with the system's plain
// calls and no framework, to choose the Windows writer's order by measurement and to
// tell Wine's share of its cost: the same orders run as a Windows program under Wine
// and as a Linux program.
//
// usage: write_orders FOLDER COUNT ORDER
//   plain  create, write, close each file, then move it: nothing made durable (the floor)
//   each   create, write, flush, close each file, then move it
//   batch  create and write every file of a batch of 1,024, then flush and close each,
//          then move each
// Prints the milliseconds taken.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchmarks/native/WriteCalls.h"

using namespace zorta::test;

int main (int argc, char** argv)
{
    if (argc != 4)
        return 2;

    std::string folder (argv[1]), order (argv[3]);
    int count = std::atoi (argv[2]);
    bool ok = true;
    const std::string text (700, 'x');   // a converted preset's usual size
    auto start = std::chrono::steady_clock::now();

    if (order == "plain" || order == "each")
    {
        for (int i = 0; i < count && ok; ++i)
        {
            auto h = createAndWrite (folder, i, text);
            ok = h && (order == "plain" || flush (h));

            if (h)
                closeFile (h);

            ok = ok && move (folder, i);
        }
    }
    else if (order == "batch")
    {
        for (int first = 0; first < count && ok; first += 1024)
        {
            int last = std::min (count, first + 1024);
            std::vector<FileHandle> open;

            for (int i = first; i < last && ok; ++i)
            {
                open.push_back (createAndWrite (folder, i, text));
                ok = open.back() != 0;
            }

            for (auto h : open)
            {
                ok = ok && flush (h);
                if (h) closeFile (h);
            }

            for (int i = first; i < last && ok; ++i)
                ok = move (folder, i);
        }
    }
    else
    {
        return 2;
    }

    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    std::printf ("%.0f\n", elapsed.count());
    return ok ? 0 : 1;
}
