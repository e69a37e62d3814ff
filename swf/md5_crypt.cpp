/*
 * Implements MD5 and the "$1$" MD5-crypt hash. TMD5 collects input into 64-byte blocks, runs
 * Transform on each full block to fold it into the four-word State, and Final pads the message,
 * appends its bit length and returns State as little-endian bytes. Md5Crypt first normalises the
 * salt through PrepareSalt. It then builds a digest from the password, the magic, the salt and an
 * alternate digest, feeds that through 1000 rounds of fresh TMD5 contexts, and encodes the 16
 * result bytes with the crypt alphabet.
 */
#include "swf/md5_crypt.h"

#include <cstring>
#include <random>

namespace lumivox {
namespace {

// 64 characters. Each picks one 6-bit value in AppendBase64 and one random salt character in
// RandomSalt.
constexpr char CryptAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr char CryptMagic[] = "$1$";

constexpr uint32_t ShiftAmounts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                       5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                       4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                       6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32), as RFC 1321 lists them.
constexpr uint32_t SineTable[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// N only comes from ShiftAmounts, whose entries all lie between 4 and 23, so neither shift reaches
// 32.
uint32_t RotateLeft(uint32_t X, uint32_t N) { return (X << N) | (X >> (32 - N)); }

// Incremental MD5 over bytes.
class TMD5 {
public:
  // Length counts every byte passed in, so Final can append the message size. Bytes fill Block
  // from position Used, and each full block is transformed at once, so Block never holds 64 bytes
  // between calls.
  void Update(const void* Data, size_t Size) {
    auto* P = static_cast<const uint8_t*>(Data);
    Length += Size;
    while (Size > 0) {
      size_t Take = std::min(Size, sizeof(Block) - Used);
      std::memcpy(Block + Used, P, Take);
      Used += Take;
      P += Take;
      Size -= Take;
      if (Used == sizeof(Block)) {
        Transform();
        Used = 0;
      }
    }
  }
  void Update(const std::string& S) { Update(S.data(), S.size()); }

  TMD5Digest Final() {
    // The bit length is taken before padding, because the Update calls below also add to Length.
    uint64_t BitLength = Length * 8;
    static const uint8_t Pad[64] = {0x80};
    // Pads to 56 bytes past a block boundary so the 8 length bytes end a block. With Used 60, 60
    // pad bytes give 120 and the length makes 128, which is two blocks. With Used 0, 56 bytes are
    // padded.
    size_t PadLen = Used < 56 ? 56 - Used : 120 - Used;
    Update(Pad, PadLen);
    uint8_t LengthBytes[8];
    for (int I = 0; I < 8; ++I) LengthBytes[I] = static_cast<uint8_t>(BitLength >> (8 * I));
    Update(LengthBytes, 8);
    TMD5Digest D;
    for (int I = 0; I < 4; ++I) {
      // Each state word is emitted lowest byte first.
      for (int K = 0; K < 4; ++K) D[I * 4 + K] = static_cast<uint8_t>(State[I] >> (8 * K));
    }
    return D;
  }

private:
  void Transform() {
    uint32_t X[16];
    for (int I = 0; I < 16; ++I) {
      // Bytes promote to int, and shifting a byte of 0x80 or more left by 24 would overflow it, so
      // the top byte is widened to uint32_t first.
      X[I] = Block[I * 4] | (Block[I * 4 + 1] << 8) | (Block[I * 4 + 2] << 16) |
             (static_cast<uint32_t>(Block[I * 4 + 3]) << 24);
    }
    uint32_t A = State[0], B = State[1], C = State[2], D = State[3];
    // Four groups of 16 steps, each with its own mixing function F and its own order G for taking
    // message words.
    for (uint32_t I = 0; I < 64; ++I) {
      uint32_t F, G;
      if (I < 16) {
        F = (B & C) | (~B & D);
        G = I;
      } else if (I < 32) {
        F = (D & B) | (~D & C);
        G = (5 * I + 1) % 16;
      } else if (I < 48) {
        F = B ^ C ^ D;
        G = (3 * I + 5) % 16;
      } else {
        F = C ^ (B | ~D);
        G = (7 * I) % 16;
      }
      // The four working words rotate one place per step, so after 64 steps each has taken every
      // position.
      uint32_t Next = B + RotateLeft(A + F + SineTable[I] + X[G], ShiftAmounts[I]);
      A = D;
      D = C;
      C = B;
      B = Next;
    }
    State[0] += A;
    State[1] += B;
    State[2] += C;
    State[3] += D;
  }

  uint32_t State[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  uint8_t Block[64] = {};
  size_t Used = 0;
  uint64_t Length = 0;
};

std::string RandomSalt() {
  // Seeded once per thread from std::random_device.
  thread_local std::mt19937 Generator{std::random_device{}()};
  // sizeof includes the terminating NUL, so the upper bound of size minus 2 keeps indices in
  // 0..63.
  std::uniform_int_distribution<int> Pick(0, static_cast<int>(sizeof(CryptAlphabet)) - 2);
  std::string S;
  S += CryptAlphabet[Pick(Generator)];
  S += CryptAlphabet[Pick(Generator)];
  return S;
}

std::string PrepareSalt(const std::string& Salt) {
  // "$1$abcd$xyz" becomes "abcd$xyz", then "abcd", then "ab". A salt of "a" is replaced by two
  // random characters.
  std::string S = Salt.compare(0, 3, CryptMagic) == 0 ? Salt.substr(3) : Salt;
  // A "$" ends the salt in the hash text, so it cannot be part of it.
  S = S.substr(0, S.find('$'));
  if (S.size() < 2) return RandomSalt();
  return S.substr(0, 2);
}

// Appends N characters of the 6-bit encoding of V, lowest bits first.
void AppendBase64(std::string& Out, uint32_t V, int N) {
  for (; N > 0; --N, V >>= 6) Out += CryptAlphabet[V & 0x3F];
}

}  // namespace

TMD5Digest MD5Digest(const void* Data, size_t Size) {
  TMD5 Ctx;
  Ctx.Update(Data, Size);
  return Ctx.Final();
}

TMD5Digest MD5Digest(const std::string& Text) { return MD5Digest(Text.data(), Text.size()); }

std::string Md5Crypt(const std::string& Password, const std::string& Salt) {
  const std::string S = PrepareSalt(Salt);
  const std::string& P = Password;

  // The alternate digest of password, salt, password.
  TMD5Digest Alt = MD5Digest(P + S + P);
  TMD5 Ctx;
  Ctx.Update(P + CryptMagic + S);
  // One byte of Alt is added per password character, 16 at a time. A 20-character password adds 16
  // bytes, then 4.
  for (size_t Left = P.size(); Left > 0; Left -= std::min<size_t>(Left, 16)) {
    Ctx.Update(Alt.data(), std::min<size_t>(Left, 16));
  }
  // Walks the bits of the password length from the lowest. A set bit adds a zero byte, a clear bit
  // adds the first password character. The loop only runs when the password is non-empty.
  for (size_t I = P.size(); I > 0; I >>= 1) {
    static const char Zero = 0;
    Ctx.Update((I & 1) ? &Zero : P.data(), 1);
  }
  TMD5Digest Final = Ctx.Final();

  // Each round hashes the previous digest with the password, in an order that alternates on odd
  // and even rounds. The salt is added unless the round is divisible by 3, and the password again
  // unless it is divisible by 7.
  for (int Round = 0; Round < 1000; ++Round) {
    TMD5 R;
    if (Round & 1) {
      R.Update(P);
    } else {
      R.Update(Final.data(), Final.size());
    }
    if (Round % 3) R.Update(S);
    if (Round % 7) R.Update(P);
    if (Round & 1) {
      R.Update(Final.data(), Final.size());
    } else {
      R.Update(P);
    }
    Final = R.Final();
  }

  std::string Out = CryptMagic + S + "$";
  // Five groups of three bytes give 4 characters each, and byte 11 alone gives 2, so there are 22
  // characters. Every digest index is used exactly once.
  static const int Groups[5][3] = {{0, 6, 12}, {1, 7, 13}, {2, 8, 14}, {3, 9, 15}, {4, 10, 5}};
  for (const auto& G : Groups) AppendBase64(Out, (Final[G[0]] << 16) | (Final[G[1]] << 8) | Final[G[2]], 4);
  AppendBase64(Out, Final[11], 2);
  return Out;
}

}  // namespace lumivox
