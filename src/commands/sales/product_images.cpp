/*
 * Stores, returns and removes one JPEG per product in the product_images table. set_product_image
 * checks the bytes and the size, requires an active product, upserts the picture and answers its
 * new version. get_product_image returns the stored bytes raw as image/jpeg. Deleting a product's
 * picture is a plain row delete, which changes nothing when there is no picture.
 */
#include "commands/sales/product_images.h"

#include <vector>

#include "base/clock.h"
#include "base/command_error.h"
#include "commands/sales/sales_commands.h"
#include "ledger/input_checks.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

constexpr const char* kDeleteImage = "DELETE FROM product_images WHERE product_id=?1";
// A new picture's version is the save time in milliseconds, yet always above the previous version.
constexpr const char* kUpsertImage =
    "INSERT INTO product_images(product_id, image, version) VALUES (?1, ?2, ?3)"
    " ON CONFLICT(product_id) DO UPDATE"
    " SET image=excluded.image, version=MAX(excluded.version, product_images.version + 1)";
// Read back after the upsert, because MAX may raise the version above the time given. Example: a
// previous version of 1000 with a clock reading of 900 gives 1001.
constexpr const char* kImageVersion = "SELECT version FROM product_images WHERE product_id=?1";
constexpr const char* kImageBytes = "SELECT image FROM product_images WHERE product_id=?1";

// Checks only the JPEG start-of-image bytes FF D8 followed by a further FF. Nothing else about the
// file is examined.
bool is_jpeg(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

}  // namespace

void remove_product_image(Connection& conn, std::int64_t product_id) {
    with_db_error("حذف تصویر کالا ناموفق بود", [&] { conn.run(kDeleteImage, product_id); });
}

Reply set_product_image(const Args& args, App& app) {
    const std::int64_t product_id = args.integer("productId");
    const std::vector<std::uint8_t> image = args.bytes("image");
    const std::int64_t now_millis = now_unix_millis();
    Connection conn = open_active_connection(app.database());
    // The format and size are checked before the product lookup, so a bad file is refused even for
    // an unknown product.
    if (!is_jpeg(image)) throw CommandError("تصویر کالا باید JPEG باشد");
    if (image.size() > kLargestProductImage) throw CommandError("تصویر کالا بیش از اندازه بزرگ است");
    require_active_row(conn, "products", product_id, "کالا پیدا نشد");
    const std::int64_t version = with_db_error("ذخیره تصویر کالا ناموفق بود", [&] {
        conn.prepare(kUpsertImage).bind(1, product_id).bind_blob(2, image).bind(3, now_millis).step();
        auto stmt = conn.prepare(kImageVersion);
        stmt.bind(1, product_id);
        stmt.step_row();
        return integer_column(stmt, 0);
    });
    return Reply::of(json(version));
}

Reply get_product_image(const Args& args, App& app) {
    const std::int64_t product_id = args.integer("productId");
    Connection conn = open_active_connection(app.database());
    auto bytes = with_db_error("خواندن تصویر کالا ناموفق بود", [&]() -> std::optional<std::vector<std::uint8_t>> {
        auto stmt = conn.prepare(kImageBytes);
        stmt.bind(1, product_id);
        if (!stmt.step()) return std::nullopt;
        return blob_column(stmt, 0);
    });
    if (!bytes) throw CommandError("این کالا تصویر ندارد");
    return Reply::raw(std::move(*bytes), "image/jpeg");
}

// Does not check that the product exists and replies null either way.
Reply delete_product_image(const Args& args, App& app) {
    const std::int64_t product_id = args.integer("productId");
    Connection conn = open_active_connection(app.database());
    remove_product_image(conn, product_id);
    return Reply::null();
}

}  // namespace kilomark
