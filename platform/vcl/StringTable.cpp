/*
 * Texts live in one map built on first use, so registration works even during static
 * initialisation; registering an id again replaces its text.
 */
#include "platform/vcl/StringTable.h"

#include <map>

namespace {

std::map<Integer, String>& StringResources() {
    static std::map<Integer, String> strings;
    return strings;
}

} // namespace

void RegisterStringResource(Integer id, const String& text) {
    StringResources()[id] = text;
}

String LoadStr(Integer id) {
    const auto& strings = StringResources();
    const auto found = strings.find(id);
    return found == strings.end() ? String() : found->second;
}
