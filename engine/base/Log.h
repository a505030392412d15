#pragma once

#include <functional>
#include <string>

namespace engine {

// The one logging call of the engine and the game. Lines go to standard error unless a sink is set.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

// Replaces where log lines go (tests capture them); an empty function restores standard error.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace engine
