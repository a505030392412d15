#pragma once

#include <string>

namespace desktop {

// True for an http or https URL with a host part and no control characters or spaces: the
// only kind the desktop hands to the system.
bool isWebUrl(const std::string& url);

// The path of an executable found through PATH, or "" when there is none.
std::string findExecutable(const std::string& name);

// Opens a web URL in the user's browser with xdg-open. The URL is one argument of the
// program, started directly (never through a shell), so nothing in it is run or expanded.
// False, with one log line, for a URL that is not a web URL, when xdg-open is not installed
// or cannot be started. Does not wait for the browser.
bool openUrlInBrowser(const std::string& url, const std::string& program = "xdg-open");

}  // namespace desktop
