#pragma once

// The server's one clock. Every "now" of the server (sessions, check-in
// minutes, an event's start and end, logged times, hidden results) is read
// from it. It is the system's clock unless a clock offset file is named
// (topout-server --clock-offset-file, for tests): then the whole number of
// seconds the file holds is added, the file read again whenever it changes.

#include <chrono>
#include <string>

namespace topout::server {

std::chrono::system_clock::time_point serverNow();

// Names the file the offset is read from; an empty path drops it. A missing
// or empty file, or one that holds no whole number, is an offset of 0.
void useClockOffsetFile(const std::string& path);

// Sets the offset directly (tests that run the server in their process); the
// file, when one is named, wins when it changes.
void setClockOffset(std::chrono::seconds offset);

} // namespace topout::server
