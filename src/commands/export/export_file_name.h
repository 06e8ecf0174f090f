#pragma once
#include <string>
#include <string_view>

namespace kilomark {

// The name proposed in the save dialog, without extension: control characters and / \ : * ? " < > |
// dropped, at most 80 characters kept, white space and full stops stripped at both ends; "invoice" when
// nothing is left.
std::string clean_export_file_name(std::string_view suggested);

}  // namespace kilomark
