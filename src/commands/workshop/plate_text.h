#pragma once
// How plates and vehicle names are written down and compared.
#include <string>
#include <string_view>

namespace kilomark {

// Persian and Arabic-Indic digits to ASCII; Arabic yeh and alef maksura to Persian yeh; Arabic kaf to
// Persian kaf. Everything else is copied unchanged.
std::string to_latin_digits(std::string_view text);

// Latin digits, each run of Unicode white space one space, none at either end.
std::string normalize_text(std::string_view text);

// The plate reduced for search and uniqueness: digits folded, the word "ایران" removed, only letters and
// digits kept, in full upper case. «12 ب 345 ایران 67» gives «12ب34567».
std::string plate_key_of(std::string_view plate);

}  // namespace kilomark
