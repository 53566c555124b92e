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

#ifdef _WIN32
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>
#else
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace
{
    const std::string text (700, 'x');   // a converted preset's usual size

#ifdef _WIN32
    using Handle = HANDLE;

    std::wstring pathOf (const std::string& folder, const char* stem, int i)
    {
        auto path = folder + "\\" + stem + std::to_string (i) + ".xml";
        return std::wstring (path.begin(), path.end());
    }

    Handle createAndWrite (const std::string& folder, int i)
    {
        auto h = CreateFileW (pathOf (folder, "t", i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        DWORD written = 0;
        return h != INVALID_HANDLE_VALUE && WriteFile (h, text.data(), (DWORD) text.size(), &written, nullptr) ? h : nullptr;
    }

    bool flush (Handle h)      { return FlushFileBuffers (h) != 0; }
    void closeFile (Handle h) { CloseHandle (h); }

    bool move (const std::string& folder, int i)
    {
        return MoveFileExW (pathOf (folder, "t", i).c_str(), pathOf (folder, "p", i).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
#else
    using Handle = int;

    std::string pathOf (const std::string& folder, const char* stem, int i)
    {
        return folder + "/" + stem + std::to_string (i) + ".xml";
    }

    Handle createAndWrite (const std::string& folder, int i)
    {
        int fd = ::open (pathOf (folder, "t", i).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        return fd >= 0 && ::write (fd, text.data(), text.size()) == (ssize_t) text.size() ? fd : 0;
    }

    bool flush (Handle h)      { return ::fsync (h) == 0; }
    void closeFile (Handle h) { ::close (h); }

    bool move (const std::string& folder, int i)
    {
        return ::rename (pathOf (folder, "t", i).c_str(), pathOf (folder, "p", i).c_str()) == 0;
    }
#endif
}

int main (int argc, char** argv)
{
    if (argc != 4)
        return 2;

    std::string folder (argv[1]), order (argv[3]);
    int count = std::atoi (argv[2]);
    bool ok = true;
    auto start = std::chrono::steady_clock::now();

    if (order == "plain" || order == "each")
    {
        for (int i = 0; i < count && ok; ++i)
        {
            auto h = createAndWrite (folder, i);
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
            std::vector<Handle> open;

            for (int i = first; i < last && ok; ++i)
            {
                open.push_back (createAndWrite (folder, i));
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
