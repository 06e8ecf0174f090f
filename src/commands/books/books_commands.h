#pragma once
// The command bodies of the books: accounts, categories, parties and their statements, money rows,
// monthly expenses, cheques and their life cycle. Each reads its arguments, opens its own connection on
// the active file, does its work and answers.
#include "app/command_entry.h"

namespace kilomark::books {

Reply list_accounts(const Args& args, App& app);
Reply save_account(const Args& args, App& app);
Reply delete_account(const Args& args, App& app);

Reply list_categories(const Args& args, App& app);
Reply save_category(const Args& args, App& app);
Reply delete_category(const Args& args, App& app);

Reply list_parties(const Args& args, App& app);
Reply save_party(const Args& args, App& app);
Reply delete_party(const Args& args, App& app);
Reply get_party_statement(const Args& args, App& app);

Reply list_transactions(const Args& args, App& app);
Reply save_transaction(const Args& args, App& app);
Reply delete_transaction(const Args& args, App& app);

Reply list_due_expenses(const Args& args, App& app);
Reply pay_expense(const Args& args, App& app);
Reply add_monthly_expenses(const Args& args, App& app);

Reply list_cheques(const Args& args, App& app);
Reply list_due_cheques(const Args& args, App& app);
Reply save_cheque(const Args& args, App& app);
Reply delete_cheque(const Args& args, App& app);

Reply clear_cheque(const Args& args, App& app);
Reply bounce_cheque(const Args& args, App& app);
Reply reopen_cheque(const Args& args, App& app);

}  // namespace kilomark::books
