/*
 * Feeds a table of addresses through urlWithoutCredentials and compares each result with the text
 * expected back.
 */
#include "engine/net/HttpRequest.h"

#include <gtest/gtest.h>

using engine::urlWithoutCredentials;

TEST(HttpRequest, UrlWithoutCredentialsDropsOnlyTheUserInformation) {
    struct Case {
        const char* url;
        const char* shown;
    };
    // The scheme is optional, and an '@' counts only before the path: "us:p@ss@host/x" is cut
    // after its last '@', while "host/a@b" stays whole.
    const Case cases[] = {
        {"http://user:pw@host/path?q=1", "http://host/path?q=1"},
        {"http://user@host:8080/", "http://host:8080/"},
        {"http://us:p@ss@host/x", "http://host/x"},                          // '@' inside the password
        {"https://host/a@b?mail=x@y#f@g", "https://host/a@b?mail=x@y#f@g"},  // '@' after the host is data
        {"http://host", "http://host"},
        {"user:pw@host/path", "host/path"},
        {"http://:pw@host?x", "http://host?x"},
        {"", ""},
        {"http://", "http://"},
    };
    for (const Case& c : cases) EXPECT_EQ(urlWithoutCredentials(c.url), c.shown) << c.url;
}
