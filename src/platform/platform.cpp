#include "platform/platform.h"

#include "base/text.h"

SerialPort* Platform::port(std::string_view name) const {
    const std::string n = text::upper(text::trim(name));
    if (n == "COM1:" || n == "COM1") return &com1;
    if (n == "COM2:" || n == "COM2") return &com2;
    return nullptr;
}
