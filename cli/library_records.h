// What every reader of the library's handles needs: records zeroed with their StructSize set,
// and a recording handle closed on every path.
#pragma once

#include <cstring>

#include "velkorn.h"

// A record of the library's exports, zeroed, with StructSize set to its size.
template <class T>
T SizedRecord() {
    T t;
    std::memset(&t, 0, sizeof t);
    t.StructSize = sizeof t;
    return t;
}

// Closes the recording on every path.
struct OpenRecording {
    VelkornRecording* handle = nullptr;
    OpenRecording() = default;
    OpenRecording(const OpenRecording&) = delete;
    OpenRecording& operator=(const OpenRecording&) = delete;
    ~OpenRecording() { Velkorn_CloseRecording(handle); }
};
