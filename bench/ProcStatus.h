#pragma once
// The process's own memory figures, as the kernel reports them.

#include <cstring>
#include <fstream>
#include <string>

// A "Key:   123 kB" line of /proc/self/status, in bytes; -1 when missing.
inline long long StatusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t keyLength = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength
            && line[keyLength] == ':')
            return std::stoll(line.substr(keyLength + 1)) * 1024;
    }
    return -1;
}
