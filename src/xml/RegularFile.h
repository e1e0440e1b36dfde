#pragma once
// Opening an input that someone else may have named: a FIFO or a device
// would block the open or the first read for as long as its writer likes,
// so the open does not wait and anything but a regular file is refused.

#include <QString>

// A descriptor for reading path (blocking reads, close-on-exec), or -1 with
// why set: the system's reason, or "It is not a regular file".
int OpenRegularFile(const QString& path, QString* why);

// "It is not a regular file", as the reason says it.
QString NotARegularFileReason();
