#include "app/publish/octree_quantizer.h"

#include <algorithm>
#include <limits>

namespace lumivox {
namespace {

constexpr int TreeDepth = 8;  // leaves at full depth hold exact colours

int Red(uint32_t Rgb) { return (Rgb >> 16) & 0xFF; }
int Green(uint32_t Rgb) { return (Rgb >> 8) & 0xFF; }
int Blue(uint32_t Rgb) { return Rgb & 0xFF; }

}  // namespace

TOctreeQuantizer::TOctreeQuantizer(const uint32_t* Pixels, size_t Count, int MaxColors,
                                   std::optional<uint32_t> ExactColor)
    : Reducible(TreeDepth), FExactColor(ExactColor) {
  if (FExactColor) *FExactColor &= 0xFFFFFF;
  MaxLeaves = std::clamp(MaxColors - (FExactColor ? 1 : 0), 1, 256);
  Nodes.emplace_back();  // the root
  bool ExactUsed = false;
  // Runs of one colour, the common case in banners, are inserted once.
  size_t I = 0;
  while (I < Count) {
    uint32_t Rgb = Pixels[I] & 0xFFFFFF;
    size_t End = I + 1;
    while (End < Count && (Pixels[End] & 0xFFFFFF) == Rgb) ++End;
    if (FExactColor && Rgb == *FExactColor) {
      ExactUsed = true;
    } else {
      Insert(Rgb, static_cast<int64_t>(End - I));
      while (LeafCount > MaxLeaves) Reduce();
    }
    I = End;
  }
  BuildPalette(0);
  if (FPalette.empty()) FPalette.push_back(0);  // a frame of the exact colour alone
  if (ExactUsed) {
    FExactIndex = static_cast<int>(FPalette.size());
    FPalette.push_back(*FExactColor);
  }
}

int TOctreeQuantizer::ChildSlot(uint32_t Rgb, int Level) {
  int Shift = 7 - Level;
  return ((Red(Rgb) >> Shift) & 1) << 2 | ((Green(Rgb) >> Shift) & 1) << 1 | ((Blue(Rgb) >> Shift) & 1);
}

void TOctreeQuantizer::Insert(uint32_t Rgb, int64_t Count) {
  int Node = 0;
  for (int Level = 0; !Nodes[Node].Leaf; ++Level) {
    if (Level == TreeDepth) {
      Nodes[Node].Leaf = true;
      ++LeafCount;
      break;
    }
    int Slot = ChildSlot(Rgb, Level);
    int Child = Nodes[Node].Children[Slot];
    if (Child < 0) {
      Child = NewNode();
      Nodes[Node].Children[Slot] = Child;
      if (Level + 1 < TreeDepth) Reducible[Level + 1].push_back(Child);
    }
    Node = Child;
  }
  TNode& Leaf = Nodes[Node];
  Leaf.Red += int64_t{Red(Rgb)} * Count;
  Leaf.Green += int64_t{Green(Rgb)} * Count;
  Leaf.Blue += int64_t{Blue(Rgb)} * Count;
  Leaf.Pixels += Count;
}

// Merged nodes are used again, so the tree stays small however many
// colours the frame has.
int TOctreeQuantizer::NewNode() {
  if (FreeNodes.empty()) {
    Nodes.emplace_back();
    return static_cast<int>(Nodes.size() - 1);
  }
  int Node = FreeNodes.back();
  FreeNodes.pop_back();
  Nodes[Node] = TNode();
  return Node;
}

// Folds the children of the most recent inner node of the deepest level into
// it, making it one leaf.
void TOctreeQuantizer::Reduce() {
  int Level = TreeDepth - 1;
  while (Level > 0 && Reducible[Level].empty()) --Level;
  int Node;
  if (Level == 0) {
    Node = 0;
  } else {
    Node = Reducible[Level].back();
    Reducible[Level].pop_back();
  }
  TNode& Parent = Nodes[Node];
  int Merged = 0;
  for (int& Child : Parent.Children) {
    if (Child < 0) continue;
    const TNode& C = Nodes[Child];
    Parent.Red += C.Red;
    Parent.Green += C.Green;
    Parent.Blue += C.Blue;
    Parent.Pixels += C.Pixels;
    if (C.Leaf) ++Merged;
    FreeNodes.push_back(Child);
    Child = -1;
  }
  Parent.Leaf = true;
  LeafCount += 1 - Merged;
}

void TOctreeQuantizer::BuildPalette(int Node) {
  TNode& N = Nodes[Node];
  if (N.Leaf) {
    if (N.Pixels == 0) return;
    auto Average = [&](int64_t Sum) { return static_cast<uint32_t>((Sum + N.Pixels / 2) / N.Pixels); };
    FPalette.push_back(Average(N.Red) << 16 | Average(N.Green) << 8 | Average(N.Blue));
    return;
  }
  for (int Child : N.Children) {
    if (Child >= 0) BuildPalette(Child);
  }
}

int TOctreeQuantizer::Nearest(uint32_t Rgb) const {
  int Best = 0;
  int BestDistance = std::numeric_limits<int>::max();
  for (int I = 0; I < static_cast<int>(FPalette.size()); ++I) {
    if (I == FExactIndex) continue;
    int DR = Red(Rgb) - Red(FPalette[I]);
    int DG = Green(Rgb) - Green(FPalette[I]);
    int DB = Blue(Rgb) - Blue(FPalette[I]);
    int Distance = DR * DR + DG * DG + DB * DB;
    if (Distance < BestDistance) {
      BestDistance = Distance;
      Best = I;
    }
  }
  return Best;
}

int TOctreeQuantizer::IndexOf(uint32_t Rgb) {
  Rgb &= 0xFFFFFF;
  if (FExactIndex >= 0 && Rgb == *FExactColor) return FExactIndex;
  // The nearest entry, not the octree's leaf: a leaf merged from many
  // colours would take every dithered neighbour of its colours too.
  auto Found = NearestCache.find(Rgb);
  if (Found != NearestCache.end()) return Found->second;
  int Index = Nearest(Rgb);
  NearestCache.emplace(Rgb, Index);
  return Index;
}

}  // namespace lumivox
