#pragma once
// The Product record: what save_product takes and list_products answers.
#include <cstdint>
#include <optional>
#include <string>

#include "json_args.h"
#include "json_text.h"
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

// `name` is the only required key. Failures throw ValueError.
Product read_product(const json& value);

// The product list's columns, in the order read_product_row takes them (stock and picture version
// before the service interval and name). The outer alias is `pr`.
const std::string& product_columns();
// SqliteError when a column has another type.
Product read_product_row(const Statement& stmt);
void write_product(JsonText& out, const Product& product);

}  // namespace kilomark
