#pragma once

namespace tavelin {

// The byte-order mark that opens a file a spreadsheet writes as UTF-8, and that makes it read a file
// as UTF-8.
inline constexpr char utf8_bom[] = "\xEF\xBB\xBF";

} // namespace tavelin
