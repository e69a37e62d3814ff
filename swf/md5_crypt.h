#pragma once
// MD5 (RFC 1321) and the "$1$" MD5-crypt password hash of crypt(3), used for
// the passwords of the protect and debugger tags.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lumivox {

using TMD5Digest = std::array<uint8_t, 16>;

TMD5Digest MD5Digest(const void* Data, size_t Size);
TMD5Digest MD5Digest(const std::string& Text);

// "$1$" + salt + "$" + 22 characters. A salt starting with "$1$" loses that
// prefix; a longer salt is cut to two characters; a salt shorter than two
// characters is replaced by two random ones.
std::string Md5Crypt(const std::string& Password, const std::string& Salt = "");

}  // namespace lumivox
