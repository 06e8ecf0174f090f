#pragma once
// The Product record: what save_product takes and list_products answers.
#include <cstdint>
#include <optional>
#include <string>

#include "base/json_args.h"
#include "ledger/ledger_sums.h"
#include "records/json_text.h"
#include "records/record.h"
#include "sqlite/connection.h"

namespace kilomark {

struct Product {
    std::optional<std::int64_t> id;  // none: a new product
    std::string code;                // empty: the next numeric code
    std::string name;
    std::string unit;
    std::int64_t sale_price = 0;
    std::int64_t buy_price = 0;
    bool track_stock = true;
    std::int64_t low_stock = 0;  // thousandths; 0: no warning
    std::int64_t service_interval_km = 0;
    std::string service_name;
    std::int64_t stock = 0;  // saving: a new product's opening stock; replying: the current stock
    std::optional<std::int64_t> image_version;
};

// The reply keys, the columns of the products' query (alias pr) and what a save must carry. A save's
// `stock` is a new product's opening stock; its `imageVersion` is type-checked and ignored.
inline constexpr auto kProductRecord = describe_record<Product>(
    "Product", Array::refused,
    std::to_array<RecordField<Product>>({
        {"id", "pr.id", &Product::id},
        {"code", "pr.code", &Product::code},
        {"name", "pr.name", &Product::name, Sent::required},
        {"unit", "pr.unit", &Product::unit},
        {"salePrice", "pr.sale_price", &Product::sale_price},
        {"buyPrice", "pr.buy_price", &Product::buy_price},
        {"trackStock", "pr.track_stock", &Product::track_stock},
        {"lowStock", "pr.low_stock", &Product::low_stock},
        {"serviceIntervalKm", "pr.service_interval_km", &Product::service_interval_km},
        {"serviceName", "pr.service_name", &Product::service_name},
        {"stock", product_stock_sql, &Product::stock},
        {"imageVersion", "(SELECT version FROM product_images pi WHERE pi.product_id=pr.id)", &Product::image_version},
    }));

Product read_product(SentValue value);

}  // namespace kilomark
