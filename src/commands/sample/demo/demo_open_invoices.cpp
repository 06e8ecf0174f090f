/*
 * Writes the counter's open invoices as workshop drafts built from fixed plans. Each plan names a
 * vehicle row and product rows, and every draft also carries the oil-and-filter labour line. The
 * vehicle's odometer is taken as it stands on day 0, and drafts are stored kDraftAge seconds
 * before now.
 */
#include "commands/sample/demo/demo_open_invoices.h"

#include <utility>
#include <vector>

#include "commands/sales/invoice_amounts.h"
#include "commands/sample/demo/demo_draft_data.h"
#include "commands/workshop/invoice_drafts.h"

namespace kilomark {

namespace {

constexpr std::int64_t kDraftAge = 1'200;

struct OpenInvoicePlan {
    int vehicle_row;
    std::vector<int> product_rows;
};

// Both come with the oil-and-filter labour line; the party is the vehicle's owner.
const OpenInvoicePlan kOpenInvoices[] = {{3, {1, 13, 11}}, {6, {13}}};

void write_open_invoice(Connection& conn, const DemoShop& shop, const OpenInvoicePlan& plan) {
    const DemoVehicle& vehicle = shop.vehicle_row(plan.vehicle_row);
    const DemoLabour& labour = shop.labour_for(ServiceKind::oil_and_filter);
    std::vector<DemoDraftLine> lines;
    // Each product counts as one unit (1000 thousandths) toward the total. The labour price is
    // added on top, and item_count includes the labour line.
    std::vector<std::pair<std::int64_t, std::int64_t>> priced;  // (unit price, quantity)
    std::string summary;
    for (const int row : plan.product_rows) {
        const DemoProduct& product = shop.product_row(row);
        lines.push_back({product.id, product.row->sale_price});
        priced.emplace_back(product.row->sale_price, 1000);
        // Every product name is followed by a separator, and the summary ends with the labour
        // name.
        summary += std::string(product.row->name) + "، ";
    }
    lines.push_back({labour.id, labour.row->price});
    summary += labour.row->name;

    InvoiceDraft draft;
    draft.vehicle_id = vehicle.id;
    draft.party_id = vehicle.owner_id;
    draft.data = demo_draft_data(DemoShop::odometer_on(*vehicle.row, 0), lines);
    draft.item_count = static_cast<std::int64_t>(lines.size());
    draft.total_amount = sum_line_amounts(priced) + labour.row->price;
    draft.summary = summary;
    write_invoice_draft(conn, draft, shop.now - kDraftAge);
}

}  // namespace

void write_demo_open_invoices(Connection& conn, const DemoShop& shop) {
    for (const OpenInvoicePlan& plan : kOpenInvoices) write_open_invoice(conn, shop, plan);
}

}  // namespace kilomark
