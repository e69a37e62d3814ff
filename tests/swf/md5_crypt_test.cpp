/*
 * Tests the MD5 digest and the "$1$" crypt function. Digests are compared as lowercase hex against
 * fixed values, and crypt output against fixed hashes. The salt rules are checked by feeding the
 * output back in: a salt is cut to two characters after an optional "$1$" prefix, and too short a
 * salt is replaced by random alphabet characters.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "swf/md5_crypt.h"

namespace lumivox::test {
namespace {

// Writes each byte as two lowercase hex digits, high nibble first, so 0xd4 gives "d4" and a
// 16-byte digest gives 32 characters.
std::string DigestHex(const TMD5Digest& D) {
  static const char Digits[] = "0123456789abcdef";
  std::string S;
  for (uint8_t B : D) {
    S += Digits[B >> 4];
    S += Digits[B & 15];
  }
  return S;
}

TEST(MD5Digest, MatchesKnownDigests) {
  struct TCase {
    std::string Text;
    const char* Hex;
  };
  const TCase Cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      // 200 bytes: several blocks and padding into an extra block.
      {std::string(200, 'x'), "30a83621ce5422fbdfdd539777458c78"},
  };
  for (const auto& C : Cases) EXPECT_EQ(DigestHex(MD5Digest(C.Text)), C.Hex) << C.Text.size() << " bytes";
}

// Expected values from `openssl passwd -1 -salt <salt> <password>`.
TEST(Md5Crypt, AgreesWithOpenSSL) {
  struct TCase {
    const char* Password;
    const char* Salt;
    const char* Hash;
  };
  const TCase Cases[] = {
      {"secret", "ab", "$1$ab$dslkcXxVH.x8LwW1W/oAB/"},
      {"password", "xy", "$1$xy$GSi9DZ/itmn9/ge6aijPn/"},
      {"", "Zz", "$1$Zz$mW.MtH9xo1XoQ9l0SCng.1"},
      {"a", "./", "$1$./$KWWO8K7FnBT1kkSIZ7f6M1"},
      {"longpasswordlongerthansixteenchars1234", "9A", "$1$9A$Ztv2b.BX5SP9vGYBewTym1"},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "ab", "$1$ab$cU148AGxT4doatxfHOrbD1"},
      {"p\xC3\xA4ssw\xC3\xB6rd", "Qr", "$1$Qr$tEMlLgxuz4ajpfgHtw0cm."},  // UTF-8 bytes of a non-ASCII password
  };
  for (const auto& C : Cases) EXPECT_EQ(Md5Crypt(C.Password, C.Salt), C.Hash) << C.Password;
}

// All three salts come down to "ab", so each call must give the same hash.
TEST(Md5Crypt, SaltIsCutToTwoCharactersAfterThePrefix) {
  const std::string Expected = "$1$ab$dslkcXxVH.x8LwW1W/oAB/";
  EXPECT_EQ(Md5Crypt("secret", "$1$abcdefgh"), Expected);
  EXPECT_EQ(Md5Crypt("secret", "abcdefgh"), Expected);
  EXPECT_EQ(Md5Crypt("secret", "$1$ab$dslkcXxVH.x8LwW1W/oAB/"), Expected);  // a whole hash as salt
}

TEST(Md5Crypt, ShortSaltIsReplacedByRandomAlphabetCharacters) {
  const std::string Alphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::set<std::string> Seen;
  for (const char* Salt : {"", "a", "$1$", "$1$q", "a$bc"}) {
    // Four draws per salt, 20 in all, collected in Seen for the final check that the drawn salts
    // vary.
    for (int I = 0; I < 4; ++I) {
      std::string H = Md5Crypt("secret", Salt);
      // 28 characters: "$1$", two salt characters, '$', then 22 hash characters.
      ASSERT_EQ(H.size(), 28u);
      EXPECT_EQ(H.substr(0, 3), "$1$");
      EXPECT_NE(Alphabet.find(H[3]), std::string::npos);
      EXPECT_NE(Alphabet.find(H[4]), std::string::npos);
      EXPECT_EQ(H[5], '$');
      for (size_t K = 6; K < H.size(); ++K) EXPECT_NE(Alphabet.find(H[K]), std::string::npos) << H;
      // The salt it drew reproduces the hash.
      EXPECT_EQ(Md5Crypt("secret", H.substr(3, 2)), H);
      Seen.insert(H);
    }
  }
  // More than one distinct hash across the draws shows the replacement salt is not fixed.
  EXPECT_GT(Seen.size(), 1u);
}

}  // namespace
}  // namespace lumivox::test
