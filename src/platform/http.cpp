/*
 * Finds and sets name and value pairs by walking a list in order, so the first match wins.
 * Requests compare names exactly, which needs header names in lower case; responses ignore case.
 */
#include "platform/http.h"

#include "base/text.h"

namespace {

template <class Pairs>
std::string first_of(const Pairs& pairs, std::string_view name, bool any_case) {
    for (const auto& [key, value] : pairs) {
        if (key == name || (any_case && text::upper(key) == text::upper(name))) return value;
    }
    return {};
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
    return first_of(headers, name, false);
}

std::string HttpRequest::query_value(std::string_view name) const {
    return first_of(query, name, false);
}

// With "Content-Type" stored, setting "content-type" replaces the value and keeps the first
// spelling.
void HttpResponse::set_header(std::string name, std::string value) {
    for (auto& [key, old] : headers) {
        if (text::upper(key) == text::upper(name)) {
            old = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

std::string HttpResponse::header(std::string_view name) const {
    return first_of(headers, name, true);
}
