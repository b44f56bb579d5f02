// Origins: which texts are one, and which are the same.
#include "host/web/origin.h"

#include <gtest/gtest.h>

#include "host/web/ip_address.h"

namespace zr::test {
namespace {

using host::Origin;

/// What is wrong with a text; "-" when nothing is.
std::string problemOf(const std::string& text) {
    std::string problem = "before";
    const std::optional<Origin> origin = Origin::read(text, problem);
    EXPECT_EQ(origin.has_value(), problem.empty());
    return origin ? "-" : problem;
}

/// The origin as browsers write it; what is wrong with the text when it is not one.
std::string written(const std::string& text) {
    std::string problem;
    const std::optional<Origin> origin = Origin::read(text, problem);
    return origin ? origin->text() : problem;
}

TEST(OriginTest, TextsOfBrowsersStayAsTheyAre) {
    for (const std::string text :
         {"https://example.com", "https://example.com:8443", "https://a", "https://a.b.c.example",
          "https://xn--mnchen-3ya.example", "https://127.0.0.1", "https://[::1]",
          "https://[2001:db8::7]:444", "https://with_line.example", "https://1a.example",
          "https://example.com:80", "https://a.0xg", "http://localhost", "http://localhost:8080",
          "http://127.0.0.1:443"}) {
        EXPECT_EQ(text, written(text));
    }
}

TEST(OriginTest, WhatPeopleWriteGetsTheFormOfBrowsers) {
    EXPECT_EQ("https://example.com", written("HTTPS://EXAMPLE.Com/"));
    EXPECT_EQ("https://example.com", written("https://example.com:443"));
    EXPECT_EQ("https://example.com", written("https://example.com:443/"));
    EXPECT_EQ("http://localhost", written("http://LocalHost:80/"));
    EXPECT_EQ("https://[2001:db8::1]", written("https://[2001:0DB8:0:0:0:0:0:1]"));
    EXPECT_EQ("https://[::1]", written("https://[0:0:0:0:0:0:0:1]:443"));
}

TEST(OriginTest, SchemeHostAndPortAreCompared) {
    std::string problem;
    const auto origin = [&](const char* text) { return Origin::read(text, problem).value(); };
    EXPECT_EQ(origin("https://example.com"), origin("https://EXAMPLE.com:443/"));
    EXPECT_NE(origin("https://example.com"), origin("https://example.com:8443"));
    EXPECT_NE(origin("https://example.com"), origin("https://www.example.com"));
    EXPECT_NE(origin("https://localhost"), origin("http://localhost"));
    EXPECT_NE(origin("http://localhost"), origin("http://127.0.0.1"));
    EXPECT_NE(origin("https://example.com"), origin("https://example.com.evil.example"));
}

TEST(OriginTest, OtherSchemesAreRefused) {
    for (const char* text :
         {"http://example.com", "http://a.localhost", "http://127.0.0.2", "http://[::1]",
          "http://[0:0:0:0:0:0:0:1]:80", "http://127.0.0.1.example", "http://[::2]",
          "http://localhost.example:80"}) {
        EXPECT_EQ("is http; only https is safe, and http with localhost or 127.0.0.1",
                  problemOf(text))
            << text;
    }
    for (const char* text :
         {"file://a", "ftp://a", "chrome-extension://abcdefghijklmnopabcdefghijklmnop",
          "moz-extension://a", "httpss://a", "blob:https://a"}) {
        EXPECT_EQ("is neither https nor http", problemOf(text)) << text;
    }
    for (const char* text :
         {"example.com", "null", "localhost:80", "//example.com", "https:example.com",
          "https:/example.com", "://example.com", "data:text/html,a"}) {
        EXPECT_EQ("has no scheme; write https:// before it", problemOf(text)) << text;
    }
}

TEST(OriginTest, MoreThanAnOriginIsRefused) {
    EXPECT_EQ("has a path; end it before the \"/\"", problemOf("https://example.com/a"));
    EXPECT_EQ("has a path; end it before the \"/\"", problemOf("https://example.com//"));
    EXPECT_EQ("has a query; leave it out", problemOf("https://example.com?a"));
    EXPECT_EQ("has a fragment; leave it out", problemOf("https://example.com#a"));
    EXPECT_EQ("contains \"\\\"", problemOf("https://example.com\\a"));
    EXPECT_EQ("has a user name; leave it out", problemOf("https://me@example.com"));
    EXPECT_EQ("has a user name; leave it out", problemOf("https://example.com:443@evil.example"));
    EXPECT_EQ("contains \"*\"; name each site by itself", problemOf("https://*.example.com"));
    EXPECT_EQ("contains \"*\"; name each site by itself", problemOf("https://*"));
}

TEST(OriginTest, LettersOutsideAsciiAreRefusedWithAHint) {
    for (const char* text :
         {"https://m\xC3\xBCnchen.example", "https://example.com\xE2\x80\xAE", "\xFF",
          "https://ex\xC0\x80.example", "\xEF\xBB\xBFhttps://example.com"}) {
        EXPECT_EQ(
            "has letters outside ASCII; write its host in Punycode, which begins with xn--, as the "
            "browser sends it",
            problemOf(text));
    }
}

TEST(OriginTest, ControlCharactersAndOtherLettersAreRefused) {
    for (const std::string& text :
         {std::string("https://exa mple.com"), std::string(" https://example.com"),
          std::string("https://example.com\n"), std::string("https://a\0b", 11),
          std::string("https://a\x7F"), std::string("https://a\tb")}) {
        EXPECT_EQ("contains a blank or a control character", problemOf(text)) << text;
    }
    for (const char* text :
         {"https://a%62", "https://a!", "https://a,b", "https://<a>", "https://a]"}) {
        EXPECT_EQ("has a host with a character that is not allowed", problemOf(text)) << text;
    }
}

TEST(OriginTest, EmptyAndLongTextsAreRefused) {
    EXPECT_EQ("is empty", problemOf(""));
    EXPECT_EQ("has no host", problemOf("https://"));
    EXPECT_EQ("has no host", problemOf("https:///"));
    EXPECT_EQ("has no host", problemOf("https://:443"));
    EXPECT_EQ("is too long", problemOf("https://" + std::string(1000000, 'a')));
    EXPECT_EQ("has a host with a part that is empty or too long", problemOf("https://a..b"));
    EXPECT_EQ("has a host with a part that is empty or too long", problemOf("https://.a"));
    EXPECT_EQ("has a host with a part that is empty or too long",
              problemOf("https://" + std::string(64, 'a')));
    EXPECT_EQ("-", problemOf("https://" + std::string(63, 'a')));
    std::string host;
    for (int i = 0; i < 127; ++i) {
        host.append("a.");
    }
    EXPECT_EQ("has a host that is too long", problemOf("https://" + host + "a"));
    EXPECT_EQ("-", problemOf("https://" + host.substr(0, 253)));
}

// Otherwise a denial of https://example.com would not cover it.
TEST(OriginTest, DotAtTheEndOfTheHostIsRefused) {
    for (const char* text : {"https://example.com.", "https://example.com.:8443", "https://a..",
                             "http://localhost.", "https://127.0.0.1."}) {
        EXPECT_EQ("has a host that ends with a dot; leave the dot out", problemOf(text)) << text;
    }
    EXPECT_EQ("has a host with a part that is empty or too long", problemOf("https://."));
}

TEST(OriginTest, PortsAreNumbersFrom1To65535) {
    EXPECT_EQ("https://a:65535", written("https://a:65535"));
    EXPECT_EQ("https://a:1", written("https://a:1"));
    for (const char* port : {"", "0", "65536", "100000", "99999999999999999999", "0443", "+443",
                             "-1", "4 43", "443a", ":443", "0x1bb"}) {
        const std::string problem = problemOf(std::string("https://a:") + port);
        EXPECT_TRUE(problem == "has a port that is not a number from 1 to 65535" ||
                    problem == "contains a blank or a control character")
            << port << ": " << problem;
    }
}

TEST(OriginTest, AddressesHaveOneForm) {
    for (const char* text : {"https://127.1", "https://0x7f.0.0.1", "https://2130706433",
                             "https://0x7f000001", "https://127.0.0.01", "https://127.0.0.256",
                             "https://1.2.3.4.5", "https://a.1", "https://1.2.3", "https://a.0x"}) {
        EXPECT_EQ("has an address that is not written as four numbers", problemOf(text)) << text;
    }
    for (const char* text :
         {"https://[", "https://[]", "https://[:]", "https://[::1", "https://[::1]a",
          "https://[1:2:3:4:5:6:7]", "https://[1:2:3:4:5:6:7:8:9]", "https://[1::2::3]",
          "https://[12345::]", "https://[::1%25eth0]", "https://[::ffff:1.2.3.4]", "https://[:1::]",
          "https://[1:2:3:4:5:6:7::8]", "https://[:::]"}) {
        EXPECT_EQ("has an address that is not IPv6", problemOf(text)) << text;
    }
}

TEST(OriginTest, Ipv6AddressesAreWrittenAsBrowsersDo) {
    EXPECT_EQ("::", host::ipv6Address("0:0:0:0:0:0:0:0"));
    EXPECT_EQ("1::", host::ipv6Address("1:0:0:0:0:0:0:0"));
    EXPECT_EQ("1:0:2::", host::ipv6Address("1:0:2:0:0:0:0:0"));
    EXPECT_EQ("1:2:3:4:5:6:7:8", host::ipv6Address("0001:2:3:4:5:6:7:8"));
    // The first of two runs of one length; one zero stays.
    EXPECT_EQ("1::2:0:0:3:4", host::ipv6Address("1:0:0:2:0:0:3:4"));
    EXPECT_EQ("1:0:2:3:4:5:6:7", host::ipv6Address("1:0:2:3:4:5:6:7"));
    EXPECT_EQ("1:2:3:4:5:6::", host::ipv6Address("1:2:3:4:5:6:0:0"));
}

}  // namespace
}  // namespace zr::test
