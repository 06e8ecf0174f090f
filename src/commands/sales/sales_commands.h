/*
 * Declares the sales command handlers, each taking the command's Args and the App and answering a
 * Reply: invoices, products and their stock, and product pictures.
 */
#pragma once
// The command bodies of sales: invoices, products, stock and pictures.
#include "app/command_entry.h"

namespace kilomark {

Reply save_invoice(const Args& args, App& app);
Reply cancel_invoice(const Args& args, App& app);
Reply get_invoice(const Args& args, App& app);
Reply list_invoices(const Args& args, App& app);

Reply list_products(const Args& args, App& app);
// Answers the saved product's id.
Reply save_product(const Args& args, App& app);
Reply delete_product(const Args& args, App& app);
// Answers null.
Reply adjust_product_stock(const Args& args, App& app);
Reply list_stock_movements(const Args& args, App& app);

Reply get_product_image(const Args& args, App& app);
Reply set_product_image(const Args& args, App& app);
Reply delete_product_image(const Args& args, App& app);

}  // namespace kilomark
