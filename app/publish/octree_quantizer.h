#pragma once
// Colour reduction for GIF frames: the colours of a frame, each with its
// weight, go into an octree; the sibling leaves whose merging adds the
// least squared error are merged until at most MaxColors leaves remain;
// their averages, refined by moving every entry to the mean of the colours
// nearest to it, form the palette.
#include "app/publish/colour_histogram.h"

#include <cstdint>
#include <vector>

namespace lumivox {

class TOctreeQuantizer {
public:
  TOctreeQuantizer(const std::vector<TColourCount>& Colours, int MaxColors);

  // 0x00RRGGBB entries, at most MaxColors (and at least one).
  const std::vector<uint32_t>& Palette() const { return FPalette; }

private:
  struct TNode {
    int64_t Red = 0, Green = 0, Blue = 0;
    int64_t Pixels = 0;
    int Parent = -1;
    int Children[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int InnerChildren = 0;  // children that are not leaves
    bool Leaf = false;
  };

  void Insert(const TColourCount& Colour);
  double MergeCost(int Node) const;
  void Reduce(int MaxColors);
  void CollectLeaves(int Node);
  void Refine(const std::vector<TColourCount>& Colours);

  const int TreeDepth;
  std::vector<TNode> Nodes;
  int LeafCount = 0;
  std::vector<uint32_t> FPalette;
};

}  // namespace lumivox
