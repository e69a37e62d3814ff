#pragma once
// Colour reduction for GIF frames: an octree over the frame's colours,
// reduced to at most 256 leaves, whose averages form the palette. A colour
// asked to stay exact (the transparent one) keeps an entry of its own that
// no other colour is mapped to.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lumivox {

class TOctreeQuantizer {
public:
  // Pixels are 0xAARRGGBB; alpha is ignored.
  TOctreeQuantizer(const uint32_t* Pixels, size_t Count, int MaxColors, std::optional<uint32_t> ExactColor);

  // 0x00RRGGBB entries.
  const std::vector<uint32_t>& Palette() const { return FPalette; }
  // The entry of the exact colour, -1 when no pixel has it.
  int ExactIndex() const { return FExactIndex; }
  // The entry nearest to a colour (never the exact colour's entry unless the
  // colour is exactly it).
  int IndexOf(uint32_t Rgb);

private:
  struct TNode {
    int64_t Red = 0, Green = 0, Blue = 0;
    int64_t Pixels = 0;
    int Children[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    bool Leaf = false;
  };

  static int ChildSlot(uint32_t Rgb, int Level);
  int NewNode();
  void Insert(uint32_t Rgb, int64_t Count);
  void Reduce();
  void BuildPalette(int Node);
  int Nearest(uint32_t Rgb) const;

  std::vector<TNode> Nodes;
  std::vector<int> FreeNodes;
  std::vector<std::vector<int>> Reducible;  // inner nodes by level
  int LeafCount = 0;
  int MaxLeaves;
  std::optional<uint32_t> FExactColor;
  int FExactIndex = -1;
  std::vector<uint32_t> FPalette;
  std::unordered_map<uint32_t, int> NearestCache;
};

}  // namespace lumivox
