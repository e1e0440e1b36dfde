// index_rss [--stream] FILE: makes the XML node index of FILE and prints the
// time it took, the nodes, the index's size and the peak memory the build
// added, per byte of the file. The file is loaded first and the index shares
// it, as in the editor, so the text itself is not counted; --stream reads the
// file as it goes instead, and every value goes to the index's own pool.

#include "ProcStatus.h"
#include "xml/XmlNodeIndexBuilder.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    const bool stream = argc == 3 && std::strcmp(argv[1], "--stream") == 0;
    if (argc != 2 && !stream) {
        std::fprintf(stderr, "usage: %s [--stream] FILE\n", argv[0]);
        return 2;
    }
    const char* path = argv[argc - 1];
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) {
        std::fprintf(stderr, "index_rss: cannot use %s\n", path);
        return 1;
    }
    FileTextSource source;
    QByteArray text;
    QFile file(QString::fromLocal8Bit(path));
    if (stream ? !source.Open(file.fileName()) : !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "index_rss: cannot read %s\n", path);
        return 1;
    }
    if (!stream)
        text = file.readAll();
    // Start the peak from here, not from whatever start-up touched.
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    const long long before = StatusBytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const XmlNodeIndexResult result = stream
        ? BuildXmlNodeIndex(source, file.fileName(), nullptr, size)
        : BuildXmlNodeIndex(text, file.fileName());
    const qint64 ms = timer.elapsed();
    const long long peak = StatusBytes("VmHWM");
    const long long after = StatusBytes("VmRSS");
    if (!result.index) {
        std::fprintf(stderr, "index_rss: %s (line %d)\n", qPrintable(result.error.reason),
                     result.error.line);
        return 1;
    }
    std::printf("build %lld ms, %d nodes, index %.3f B/B, peak RSS added %.3f B/B, "
                "kept %.3f B/B\n",
                static_cast<long long>(ms), result.index->Count(),
                double(result.index->MemoryBytes()) / double(size),
                double(peak - before) / double(size), double(after - before) / double(size));
    return 0;
}
