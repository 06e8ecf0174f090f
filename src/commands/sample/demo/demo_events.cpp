/*
 * Holds the demo shop's money script as one table of 29 events, running from day 40 down to day 0.
 * Designated initializers let each row set only the fields its kind uses, while the rest keep
 * DemoEventRow's defaults: cash account, no category, no party, no settlement. The cancelled_sale,
 * stock_corrections and credit_sale rows give only a day and a kind. The bank account pays the
 * rent, both wages rows and the advertising row.
 */
#include "commands/sample/demo/demo_events.h"

namespace kilomark {

namespace {
using C = DemoCategory;
using E = DemoEventKind;
using A = DemoAccountRole;
using P = DemoPartyRole;
using S = DemoSettlement;
}  // namespace

// date_from_now counts the same seconds kDemoRentSteps uses, 86,400 to a day, and each settled
// cheque's settle_day equals its due date's days before now. The day-25 received cheque is due
// 1,036,800 s (12 days) back and clears on day 12. The day-15 issued cheque is 5 days back and
// clears on day 5, and the day-14 one is 6 days back and bounces on day 6. The open cheques fall 3
// days back, or 2, 18 and 25 days ahead. The unpaid expenses are dated 1 day ahead and 2 days
// back.
const DemoEventRow kDemoEvents[29] = {
    {.day = 40, .kind = E::monthly_rent, .text = "اجاره مغازه", .amount = 35'000'000, .category = C::rent, .account = A::bank},
    {.day = 35, .kind = E::expense, .text = "قبض برق", .amount = 2'100'000, .category = C::bills},
    {.day = 31, .kind = E::expense, .text = "حقوق استادکار", .amount = 22'000'000, .category = C::wages, .account = A::bank},
    {.day = 30, .kind = E::expense, .text = "کرایه باربری", .amount = 900'000, .category = C::transport},
    {.day = 28, .kind = E::expense, .text = "تعمیر کرکره برقی مغازه", .amount = 2'400'000, .category = C::repairs},
    {.day = 25, .kind = E::income, .text = "عیبیابی با دیاگ", .amount = 600'000, .category = C::services},
    {.day = 25, .kind = E::cheque, .amount = 12'000'000, .cheque_kind = "received", .number = "771204", .bank = "ملت",
     .party = P::customer, .party_number = 4, .date_from_now = -1'036'800, .settlement = S::clear, .settle_day = 12},
    {.day = 22, .kind = E::expense, .text = "قبض گاز", .amount = 480'000, .category = C::bills},
    {.day = 20, .kind = E::cheque, .amount = 4'000'000, .cheque_kind = "received", .number = "330918", .bank = "صادرات",
     .party = P::customer, .party_number = 1, .date_from_now = -259'200},
    {.day = 18, .kind = E::expense, .text = "کرایه باربری", .amount = 900'000, .category = C::transport},
    {.day = 18, .kind = E::expense, .text = "دستمال، دستکش و لوازم مصرفی کارگاه", .amount = 1'600'000, .category = C::shop_supplies},
    {.day = 16, .kind = E::expense, .text = "تبلیغات اینستاگرام", .amount = 3'000'000, .category = C::advertising, .account = A::bank},
    {.day = 15, .kind = E::cheque, .amount = 30'000'000, .cheque_kind = "issued", .number = "100452", .bank = "ملت",
     .party = P::supplier, .party_number = 2, .date_from_now = -432'000, .settlement = S::clear, .settle_day = 5},
    {.day = 14, .kind = E::income, .text = "شستوشوی موتور", .amount = 450'000, .category = C::services},
    {.day = 14, .kind = E::cheque, .amount = 9'000'000, .cheque_kind = "received", .number = "590077", .bank = "ملی",
     .party = P::customer, .party_number = 2, .date_from_now = -518'400, .settlement = S::bounce, .settle_day = 6},
    {.day = 12, .kind = E::expense, .text = "قبض آب", .amount = 260'000, .category = C::bills},
    {.day = 10, .kind = E::cheque, .amount = 80'000'000, .cheque_kind = "issued", .number = "100453", .bank = "ملت",
     .party = P::supplier, .party_number = 1, .date_from_now = 1'555'200},
    {.day = 9, .kind = E::income, .text = "فروش روغن سوخته و ضایعات", .amount = 1'500'000, .category = C::other_income},
    {.day = 8, .kind = E::cheque, .amount = 25'000'000, .cheque_kind = "received", .number = "458812", .bank = "تجارت",
     .party = P::customer, .party_number = 3, .date_from_now = 172'800},
    {.day = 7, .kind = E::expense, .text = "کرایه باربری", .amount = 900'000, .category = C::transport},
    {.day = 5, .kind = E::expense, .text = "اینترنت مغازه", .amount = 650'000, .category = C::bills},
    {.day = 3, .kind = E::income, .text = "بازدید پیش از سفر", .amount = 350'000, .category = C::services},
    {.day = 3, .kind = E::cancelled_sale},
    {.day = 3, .kind = E::cheque, .text = "عوارض سالانه شهرداری و تابلو", .amount = 9'500'000, .category = C::taxes,
     .cheque_kind = "issued", .number = "100454", .bank = "ملت", .date_from_now = 2'160'000},
    {.day = 2, .kind = E::stock_corrections},
    {.day = 1, .kind = E::expense, .text = "حقوق استادکار", .amount = 22'000'000, .category = C::wages, .account = A::bank},
    {.day = 1, .kind = E::credit_sale},
    {.day = 0, .kind = E::unpaid_expense, .text = "قبض تلفن", .amount = 380'000, .category = C::bills, .date_from_now = 86'400},
    {.day = 0, .kind = E::unpaid_expense, .text = "شارژ پاساژ", .amount = 1'800'000, .category = C::bills, .date_from_now = -172'800},
};

}  // namespace kilomark
