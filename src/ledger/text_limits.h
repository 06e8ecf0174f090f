#pragma once
// The longest text each stored field takes, in characters (code points of the trimmed text, not bytes).
// Generous for any shop, and short enough that the longest allowed text prints and draws in milliseconds
// (bench/invoice-paper.sh measures it). The interface's fields mirror this table in
// ui/src/lib/format/textLimits.ts; a test there reads this file, so keep one row per line as written.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kilomark {

struct TextLimit {
    std::string_view field;  // record.key, as the interface names it
    std::string_view label;  // the refusal's first words
    std::size_t most;
};

namespace text_limit {
inline constexpr TextLimit account_name{"account.name", "نام حساب", 200};
inline constexpr TextLimit account_note{"account.note", "توضیح حساب", 4000};
inline constexpr TextLimit category_name{"category.name", "نام دسته", 200};
inline constexpr TextLimit party_name{"party.name", "نام طرفحساب", 200};
inline constexpr TextLimit party_phone{"party.phone", "تلفن", 60};
inline constexpr TextLimit party_address{"party.address", "نشانی", 4000};
inline constexpr TextLimit party_note{"party.note", "توضیح طرفحساب", 4000};
inline constexpr TextLimit cheque_number{"cheque.number", "شماره چک", 200};
inline constexpr TextLimit cheque_bank{"cheque.bank", "نام بانک", 200};
inline constexpr TextLimit cheque_note{"cheque.note", "توضیح چک", 4000};
inline constexpr TextLimit transaction_title{"transaction.title", "عنوان", 200};
inline constexpr TextLimit transaction_note{"transaction.note", "توضیح", 4000};
inline constexpr TextLimit product_name{"product.name", "نام کالا", 200};
inline constexpr TextLimit product_code{"product.code", "کد کالا", 20};
inline constexpr TextLimit product_unit{"product.unit", "واحد کالا", 200};
inline constexpr TextLimit product_service_name{"product.serviceName", "نام سرویس", 200};
inline constexpr TextLimit stock_count_note{"stockCount.note", "توضیح شمارش", 4000};
inline constexpr TextLimit invoice_item_title{"invoiceItem.title", "شرح قلم", 200};
inline constexpr TextLimit invoice_note{"invoice.note", "توضیح فاکتور", 4000};
inline constexpr TextLimit vehicle_plate{"vehicle.plate", "پلاک", 30};
inline constexpr TextLimit vehicle_model{"vehicle.model", "مدل خودرو", 200};
inline constexpr TextLimit vehicle_color{"vehicle.color", "رنگ خودرو", 200};
inline constexpr TextLimit vehicle_note{"vehicle.note", "توضیح خودرو", 4000};
inline constexpr TextLimit shop_name{"shop.name", "نام مجموعه", 60};
inline constexpr TextLimit shop_phone{"shop.phone", "تلفن", 60};
inline constexpr TextLimit shop_address{"shop.address", "نشانی", 200};
inline constexpr TextLimit shop_invoice_note{"shop.invoiceNote", "توضیح پایین فاکتور", 400};
inline constexpr TextLimit window_title{"window.title", "عنوان پنجره", 200};
inline constexpr TextLimit backup_destination{"backup.destination", "مسیر پوشه پشتیبان", 4000};
}  // namespace text_limit

// The text as given; refused with the label, " حداکثر ", the limit and " نویسه است" when it is longer,
// and with the label and " نویسه NUL نمیپذیرد" when it holds a NUL.
const std::string& check_length(const std::string& text, const TextLimit& limit);
// The trimmed text, checked as above.
std::string trimmed_within(std::string_view text, const TextLimit& limit);

}  // namespace kilomark
