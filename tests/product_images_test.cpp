/*
 * Tests the product image commands. set_product_image is checked for the JPEG signature, the size
 * limit and the product's existence, and get_product_image for returning the stored bytes
 * unchanged. The version that set returns must rise on every save and start again from the clock
 * once the image is deleted. jpeg_of_size builds test images of an exact length.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "commands/sales/product_images.h"
#include "sales_fixture.h"

namespace kilomark {
namespace {

using nlohmann::json;
using testing::SalesShop;

std::vector<std::uint8_t> jpeg_of_size(std::size_t size) {
    // Filler bytes behind the three JPEG signature bytes; size must be at least 3 for the writes
    // below.
    std::vector<std::uint8_t> bytes(size, 0x11);
    bytes[0] = 0xFF;
    bytes[1] = 0xD8;
    bytes[2] = 0xFF;
    return bytes;
}

TEST(ProductImages, SignatureAndSizeChecks) {
    SalesShop shop;
    const auto id = shop.add_product({{"name", "a"}});
    const auto gone = shop.add_product({{"name", "b"}});
    shop.ok("delete_product", {{"id", gone}});
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A};
    auto too_large_png = jpeg_of_size(kLargestProductImage + 1);
    // Over the limit and with the signature broken, to show the signature check is the one
    // reported.
    too_large_png[0] = 0x89;
    struct Case {
        const char* name;
        std::int64_t product_id;
        std::vector<std::uint8_t> image;
        std::string want;  // "" when stored
    };
    // Cases run in order on the same product, so each stored case replaces the previous image, and
    // refused ones leave it in place.
    const Case cases[] = {
        {"the three signature bytes alone", id, {0xFF, 0xD8, 0xFF}, ""},
        {"two bytes", id, {0xFF, 0xD8}, "تصویر کالا باید JPEG باشد"},
        {"empty", id, {}, "تصویر کالا باید JPEG باشد"},
        {"a PNG", id, png, "تصویر کالا باید JPEG باشد"},
        {"exactly 512 KiB", id, jpeg_of_size(kLargestProductImage), ""},
        {"one byte more", id, jpeg_of_size(kLargestProductImage + 1), "تصویر کالا بیش از اندازه بزرگ است"},
        {"too large and not a JPEG", id, too_large_png, "تصویر کالا باید JPEG باشد"},
        {"deactivated product", gone, {0xFF, 0xD8, 0xFF}, "کالا پیدا نشد"},
        {"unknown product", 99, {0xFF, 0xD8, 0xFF}, "کالا پیدا نشد"},
    };
    for (const auto& c : cases) {
        const json args = {{"productId", c.product_id}, {"image", c.image}};
        if (c.want.empty()) {
            // A stored image answers with an integer version.
            EXPECT_TRUE(shop.ok("set_product_image", args).is_number_integer()) << c.name;
            const auto got = shop.call("get_product_image", {{"productId", c.product_id}});
            EXPECT_TRUE(got.is_bytes) << c.name;
            // The bytes must come back exactly as sent and as bytes, not as JSON.
            EXPECT_EQ(got.bytes, c.image) << c.name << ": the bytes exactly as sent, not JSON";
        } else {
            EXPECT_EQ(shop.refused("set_product_image", args), c.want) << c.name;
        }
    }
    // The last stored case was the 512 KiB image, and the refused cases after it did not replace
    // it.
    EXPECT_EQ(shop.count("SELECT length(image) FROM product_images"), static_cast<std::int64_t>(kLargestProductImage));
    // 256 does not fit a byte, so the arguments are refused before the command runs, with the
    // invalid-args message prefix.
    const auto byte_out_of_range = shop.refused("set_product_image", {{"productId", id}, {"image", {0xFF, 0xD8, 256}}});
    EXPECT_EQ(byte_out_of_range.rfind("invalid args `image` for command `set_product_image`", 0), 0u) << byte_out_of_range;
}

TEST(ProductImages, VersionsRiseWithEveryPicture) {
    SalesShop shop;
    const auto id = shop.add_product({{"name", "a"}});
    const json picture = {{"productId", id}, {"image", {0xFF, 0xD8, 0xFF, 1}}};
    const std::int64_t before = now_unix_millis();
    const auto first = shop.ok("set_product_image", picture).get<std::int64_t>();
    // The first version lies between the clock read before the save and the clock read after it.
    EXPECT_GE(first, before) << "the first version is the save time in milliseconds";
    EXPECT_LE(first, now_unix_millis());
    const auto second = shop.ok("set_product_image", picture).get<std::int64_t>();
    EXPECT_GT(second, first);
    EXPECT_EQ(shop.ok("list_products", json::object())[0]["imageVersion"], second);

    // A clock set back a day: the version still rises by one.
    const std::int64_t ahead = now_unix_millis() + 86'400'000;
    auto conn = shop.connect();
    // Moving the stored version a day past the clock acts like a clock set back, and the next save
    // gives that version plus one.
    conn.run("UPDATE product_images SET version=?1", ahead);
    EXPECT_EQ(shop.ok("set_product_image", picture).get<std::int64_t>(), ahead + 1);

    // Removed, then set again: the version starts afresh from the clock.
    EXPECT_TRUE(shop.ok("delete_product_image", {{"productId", id}}).is_null());
    EXPECT_EQ(shop.refused("get_product_image", {{"productId", id}}), "این کالا تصویر ندارد");
    EXPECT_EQ(shop.ok("list_products", json::object())[0]["imageVersion"], nullptr);
    // After deletion the version comes from the clock again, so it falls below the day-ahead
    // value.
    EXPECT_LT(shop.ok("set_product_image", picture).get<std::int64_t>(), ahead);

    // Deleting the image of an unknown product answers null rather than being refused.
    EXPECT_TRUE(shop.ok("delete_product_image", {{"productId", 99}}).is_null());
    EXPECT_EQ(shop.refused("get_product_image", {{"productId", 99}}), "این کالا تصویر ندارد");
    // A text value in place of the image bytes makes reading fail, with the read-failure message
    // prefix.
    conn.run("UPDATE product_images SET image='text'");
    EXPECT_EQ(shop.refused("get_product_image", {{"productId", id}}).rfind("خواندن تصویر کالا ناموفق بود: ", 0), 0u);
}

}  // namespace
}  // namespace kilomark
