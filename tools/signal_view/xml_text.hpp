#pragma once
// Text from a signal file made fit for the character data and attributes of an XML document.

#include <string>
#include <string_view>

namespace signal_view {

// &, <, >, " and ' as entities; control characters and bytes that are not UTF-8 each as U+FFFD,
// as XML allows neither: "a<b & \x01" -> "a&lt;b &amp; \xEF\xBF\xBD".
std::string xml_escaped(std::string_view text);

}  // namespace signal_view
