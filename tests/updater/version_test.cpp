/*
 * Checks the updater's version ordering against a table of pairs, each compared in both
 * directions, and a list of texts that parse_version must refuse.
 */
#include <gtest/gtest.h>

#include "updater/version.h"

namespace kilomark::updater {
namespace {

struct OrderCase {
    const char* name;
    const char* a;
    const char* b;
    int want;  // sign of compare(a, b)
};

TEST(VersionOrder, FollowsSemanticVersioning) {
    const OrderCase cases[] = {
        {"patch decides", "1.0.1", "1.0.0", 1},
        {"numbers, not texts", "1.10.0", "1.9.0", 1},
        {"major before minor", "2.0.0", "1.99.99", 1},
        {"equal", "1.2.3", "1.2.3", 0},
        {"leading v ignored", "v1.2.3", "1.2.3", 0},
        {"release above its pre-release", "1.0.0", "1.0.0-rc.1", 1},
        {"pre-release numbers compare as numbers", "1.0.0-rc.10", "1.0.0-rc.9", 1},
        {"numeric identifiers below alphanumeric", "1.0.0-1", "1.0.0-alpha", -1},
        {"more identifiers rank higher", "1.0.0-alpha.1", "1.0.0-alpha", 1},
        {"build metadata does not count", "1.0.0+build.7", "1.0.0+build.2", 0},
        {"older", "0.9.0", "1.0.0", -1},
    };
    for (const auto& c : cases) {
        const auto a = parse_version(c.a);
        const auto b = parse_version(c.b);
        // ASSERT rather than EXPECT, because both results are dereferenced below, so an unparsable
        // text must end the test here.
        ASSERT_TRUE(a && b) << c.name;
        const int order = compare_versions(*a, *b);
        // (order > 0) - (order < 0) reduces any result to -1, 0 or 1, so compare_versions may
        // return any magnitude; a 7 counts as 1.
        EXPECT_EQ((order > 0) - (order < 0), c.want) << c.name;
        EXPECT_EQ((compare_versions(*b, *a) > 0) - (compare_versions(*b, *a) < 0), -c.want) << c.name << " (reversed)";
    }
}

TEST(VersionOrder, RefusesTextsThatAreNoVersion) {
    // The refused shapes include fewer or more than three parts, a leading zero in a number or in
    // a numeric pre-release identifier, an empty pre-release, build or middle part, and a space.
    for (const char* text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.0.x", "1.0.0-", "1.0.0-01", "1.0.0+", "1..0",
                             "-1.0.0", "1.0.0-a b"}) {
        EXPECT_FALSE(parse_version(text)) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace kilomark::updater
