/*
 * Checks that ReadResponseHeaders takes the Location value as the redirect target and joins
 * Set-Cookie values with "; ", falling back to the whole block when no Location header exists.
 */
#include "search/response_headers.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

TEST(ReadResponseHeaders, FindsLocationAndCookies) {
  const std::string block =
      "HTTP/1.1 302 Found\r\n"
      "Set-Cookie: a=1; path=/\r\n"
      "set-cookie:  b=2 ; HttpOnly\r\n"
      "Set-Cookie: c=3\r\n"
      "Set-Cookie: ; path=/\r\n"
      "Content-Location: /not-this\r\n"
      "X-Note: Set-Cookie: z=9;\r\n"
      "Location: http://h/next?x=1\r\n"
      "\r\n";
  // Header names match without regard to case, each cookie is cut at its first ";" and trimmed,
  // empty cookies are skipped, and neither Content-Location nor text inside another header's value
  // counts.
  const ResponseHeaderFacts facts = ReadResponseHeaders(block);
  EXPECT_EQ(facts.redirectTarget, "http://h/next?x=1");
  EXPECT_EQ(facts.returnedCookies, "a=1; b=2; c=3");
}

TEST(ReadResponseHeaders, WithoutLocationTheTargetIsTheWholeBlock) {
  const std::string block = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
  const ResponseHeaderFacts facts = ReadResponseHeaders(block);
  EXPECT_EQ(facts.redirectTarget, block);
  EXPECT_EQ(facts.returnedCookies, "");
  EXPECT_EQ(ReadResponseHeaders("").redirectTarget, "");
}

}  // namespace
}  // namespace quarn
