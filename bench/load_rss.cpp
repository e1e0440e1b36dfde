// load_rss FILE: loads FILE into a text buffer and prints the peak memory
// the load added, per byte of the file. textengine_bench runs it as a child,
// so that only the buffer's memory is counted.

#include "ProcStatus.h"
#include "textengine/TextBuffer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(argv[1], ec);
    if (ec || size == 0) {
        std::fprintf(stderr, "load_rss: cannot use %s\n", argv[1]);
        return 1;
    }
    // Start the peak from here, not from whatever start-up touched.
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    long long before = StatusBytes("VmRSS");
    CTextBuffer buffer;
    if (!buffer.LoadFile(QString::fromLocal8Bit(argv[1]), -1, false)) {
        std::fprintf(stderr, "load_rss: LoadFile failed for %s\n", argv[1]);
        return 1;
    }
    long long peak = StatusBytes("VmHWM");
    if (before < 0 || peak < 0) {
        std::fprintf(stderr, "load_rss: no VmRSS/VmHWM in /proc/self/status\n");
        return 1;
    }
    std::printf("%.4f\n", double(peak - before) / double(size));
    return 0;
}
