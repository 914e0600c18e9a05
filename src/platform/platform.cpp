/*
 * Turns a port name into one of the bundle's two serial ports, ignoring blanks around it.
 */
#include "platform/platform.h"

#include "base/text.h"

SerialPort* Platform::port(std::string_view name) const {
    const std::size_t first = name.find_first_not_of(' ');
    // Past this check, find_last_not_of is sure to find a character.
    if (first == std::string_view::npos) return nullptr;
    const std::string_view n = name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (text::upper_is(n, "COM1:") || text::upper_is(n, "COM1")) return &com1;
    if (text::upper_is(n, "COM2:") || text::upper_is(n, "COM2")) return &com2;
    return nullptr;
}
