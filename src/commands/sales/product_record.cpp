#include "commands/sales/product_record.h"

#include "args.h"
#include "ledger/ledger_sums.h"
#include "sqlite/column_reads.h"

namespace kilomark {

const std::string& product_columns() {
    static const std::string columns =
        std::string("pr.id, pr.code, pr.name, pr.unit, pr.sale_price, pr.buy_price, pr.track_stock, pr.low_stock, ") +
        product_stock_sql +
        ", (SELECT version FROM product_images pi WHERE pi.product_id=pr.id), pr.service_interval_km, pr.service_name";
    return columns;
}

Product read_product(const json& value) {
    const RecordReader r(value, "Product");
    Product product;
    product.id = r.optional_integer("id");
    product.code = r.text_or("code", "");
    product.name = r.text("name");
    product.unit = r.text_or("unit", "");
    product.sale_price = r.integer_or("salePrice", 0);
    product.buy_price = r.integer_or("buyPrice", 0);
    product.track_stock = r.boolean_or("trackStock", true);
    product.low_stock = r.integer_or("lowStock", 0);
    product.service_interval_km = r.integer_or("serviceIntervalKm", 0);
    product.service_name = r.text_or("serviceName", "");
    product.stock = r.integer_or("stock", 0);
    product.image_version = r.optional_integer("imageVersion");  // read and ignored
    return product;
}

Product read_product_row(const Statement& s) {
    Product product;
    product.id = integer_column(s, 0);
    product.code = text_column(s, 1);
    product.name = text_column(s, 2);
    product.unit = text_column(s, 3);
    product.sale_price = integer_column(s, 4);
    product.buy_price = integer_column(s, 5);
    product.track_stock = integer_column(s, 6) != 0;
    product.low_stock = integer_column(s, 7);
    product.stock = integer_column(s, 8);
    product.image_version = optional_integer_column(s, 9);
    product.service_interval_km = integer_column(s, 10);
    product.service_name = text_column(s, 11);
    return product;
}

void write_product(JsonText& out, const Product& p) {
    out.begin_object();
    out.member("id", p.id);
    out.member("code", p.code);
    out.member("name", p.name);
    out.member("unit", p.unit);
    out.member("salePrice", p.sale_price);
    out.member("buyPrice", p.buy_price);
    out.member("trackStock", p.track_stock);
    out.member("lowStock", p.low_stock);
    out.member("serviceIntervalKm", p.service_interval_km);
    out.member("serviceName", p.service_name);
    out.member("stock", p.stock);
    out.member("imageVersion", p.image_version);
    out.end_object();
}

}  // namespace kilomark
