// Any text as a --printer value: no crash; an address has a key, and the key is one spelling's own:
// the key of the key's host spelled back is the key itself.
#include <cstdint>
#include <cstdlib>

#include "cli/printer_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QString> key = tavelin::printer_address_key(text);
    if (key.has_value() != tavelin::is_printer_address(text))
        std::abort();
    if (key && tavelin::printer_address_key(*key) != key)
        std::abort();
    return 0;
}
