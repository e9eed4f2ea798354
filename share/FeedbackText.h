#pragma once

#include <string>

namespace tessera::share {

// Texts of the feedback service, which speaks GB 18030.

// The GB 18030 bytes of UTF-8 text. A malformed UTF-8 sequence becomes U+FFFD.
std::string tyUTF8ToGB18030(const std::string& utf8);
// The UTF-8 text of GB 18030 bytes; false for bytes that are not GB 18030.
bool tyGB18030ToUTF8(const std::string& bytes, std::string& utf8);
// Every byte but ASCII letters, digits, "-", ".", "_" and "~" as "%" and two upper-case hexadecimal digits.
std::string tyPercentEncode(const std::string& bytes);

}  // namespace tessera::share
