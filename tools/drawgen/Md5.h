#pragma once

#include <string>

namespace drawgen
{
/** The MD5 digest (RFC 1321) of `bytes` as 32 lower-case hexadecimal digits. */
std::string md5Hex (const std::string& bytes);
} // namespace drawgen
