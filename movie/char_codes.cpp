/*
 * Gives each character cluster or shaped glyph run one UTF-16 code, with 0 meaning none. A single
 * BMP character outside the private-use range keeps its own unit. Anything else gets the next free
 * private-use code, stored both ways so ClusterOf and ShapeOf can map it back. Own holds
 * private-use units that text claimed first, so NewCode skips them.
 */
#include "movie/char_codes.h"

namespace lumivox {

char16_t TCharCodes::CodeOf(std::u32string_view Cluster) {
  if (Cluster.empty()) return 0;
  const char32_t First = Cluster.front();
  if (Cluster.size() == 1) {
    if (IsSurrogate(First)) return 0;
    if (First <= 0xFFFF) {
      const auto Unit = static_cast<char16_t>(First);
      if (!IsPrivateUse(Unit)) return Unit;
      // A private-use unit not yet handed to a cluster is claimed as itself, and from then on
      // NewCode never gives it out.
      if (!Clusters.count(Unit)) {
        Own.insert(Unit);
        return Unit;
      }
    }
  }
  // Multi-character clusters, characters above the BMP and already-assigned private-use units are
  // looked up here, then given a fresh code.
  auto It = Codes.find(Cluster);
  if (It != Codes.end()) return It->second;
  return NewCode(std::u32string(Cluster), Cluster);
}

char16_t TCharCodes::NewCode(std::u32string Key, std::u32string_view Cluster) {
  while (Next <= LastPrivate && Own.count(Next)) ++Next;
  // Once the private-use range is used up the result is 0 and nothing is recorded.
  if (Next > LastPrivate) return 0;
  const char16_t Code = Next++;
  Codes.emplace(std::move(Key), Code);
  Clusters.emplace(Code, std::u32string(Cluster));
  return Code;
}

namespace {

// Characters, face and glyphs: the same letter joined differently, or in
// another face, is another shape. U+0000 never starts a character cluster,
// so these keys stay apart from those.
std::u32string ShapeKey(const TShapedCluster& Shape) {
  std::u32string Key(1, U'\0');
  Key += Shape.Chars;
  Key.push_back(U'\0');
  for (char C : Shape.Face.FileName) Key.push_back(static_cast<unsigned char>(C));
  Key.push_back(U'\0');
  // Each number becomes one key element truncated to 32 bits, so -1 becomes 0xFFFFFFFF.
  const auto Number = [&](int64_t V) { Key.push_back(static_cast<char32_t>(static_cast<uint32_t>(V))); };
  Number(Shape.Face.Index);
  Number(Shape.Face.SyntheticBold * 2 + Shape.Face.SyntheticItalic);
  for (const TShapedGlyph& G : Shape.Glyphs) {
    Number(G.Index);
    Number(G.X);
    Number(G.Y);
  }
  Number(Shape.Advance);
  return Key;
}

}  // namespace

char16_t TCharCodes::CodeOfShape(const TShapedCluster& Shape) {
  if (Shape.Chars.empty() || Shape.Glyphs.empty()) return 0;
  std::u32string Key = ShapeKey(Shape);
  auto It = Codes.find(Key);
  if (It != Codes.end()) return It->second;
  const char16_t Code = NewCode(std::move(Key), Shape.Chars);
  // Only a real code stores the shape; ShapeOf gives the empty pointer for every other code.
  if (Code != 0) Shapes.emplace(Code, std::make_shared<const TShapedCluster>(Shape));
  return Code;
}

const std::shared_ptr<const TShapedCluster>& TCharCodes::ShapeOf(char16_t Code) const {
  // A static empty pointer lets an unknown code still get a reference back.
  static const std::shared_ptr<const TShapedCluster> None;
  auto It = Shapes.find(Code);
  return It == Shapes.end() ? None : It->second;
}

std::u32string_view TCharCodes::ClusterOf(char16_t Code) const {
  auto It = Clusters.find(Code);
  return It == Clusters.end() ? std::u32string_view() : std::u32string_view(It->second);
}

std::u16string TCharCodes::MapText(std::u16string_view Text) {
  bool Plain = true;
  for (char16_t U : Text) {
    if (IsSurrogate(U) || IsPrivateUse(U)) {
      Plain = false;
      break;
    }
  }
  // Text with no surrogate or private-use unit comes back unchanged and leaves the tables
  // untouched.
  if (Plain) return std::u16string(Text);
  std::u16string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    char32_t C = Text[I];
    const bool High = C >= 0xD800 && C < 0xDC00;
    // A high surrogate followed by a low one is combined, so D83D DE00 gives 0x1F600. A lone
    // surrogate gets 0 from CodeOf and is dropped.
    if (High && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF) {
      C = 0x10000 + ((C - 0xD800) << 10) + (Text[++I] - 0xDC00);
    }
    const char32_t One[1] = {C};
    const char16_t Code = CodeOf(std::u32string_view(One, 1));
    if (Code != 0) Out.push_back(Code);
  }
  return Out;
}

}  // namespace lumivox
