#include "app/publish/octree_quantizer.h"

#include "app/publish/palette_lookup.h"

#include <algorithm>
#include <queue>

namespace lumivox {
namespace {

// Leaves eight levels down are single colours, so a colour many pixels
// share keeps an entry of its own; with very many colours the leaves stand
// for 4 × 4 × 4 colours six levels down, which keeps the tree small.
constexpr size_t ExactLeavesUpTo = 32768;
constexpr int RefineRounds = 2;

int Red(uint32_t Rgb) { return (Rgb >> 16) & 0xFF; }
int Green(uint32_t Rgb) { return (Rgb >> 8) & 0xFF; }
int Blue(uint32_t Rgb) { return Rgb & 0xFF; }

int ChildSlot(uint32_t Rgb, int Level) {
  const int Shift = 7 - Level;
  return ((Red(Rgb) >> Shift) & 1) << 2 | ((Green(Rgb) >> Shift) & 1) << 1 | ((Blue(Rgb) >> Shift) & 1);
}

uint32_t Average(int64_t Red, int64_t Green, int64_t Blue, int64_t Pixels) {
  auto Mean = [Pixels](int64_t Sum) { return static_cast<uint32_t>(std::clamp<int64_t>((Sum + Pixels / 2) / Pixels, 0, 255)); };
  return Mean(Red) << 16 | Mean(Green) << 8 | Mean(Blue);
}

}  // namespace

TOctreeQuantizer::TOctreeQuantizer(const std::vector<TColourCount>& Colours, int MaxColors)
    : TreeDepth(Colours.size() <= ExactLeavesUpTo ? 8 : 6) {
  MaxColors = std::clamp(MaxColors, 1, 256);
  Nodes.reserve(Colours.size() * 2 + 4096);
  Nodes.emplace_back();  // the root
  for (const TColourCount& Colour : Colours) Insert(Colour);
  Reduce(MaxColors);
  CollectLeaves(0);
  if (FPalette.empty()) FPalette.push_back(0);
  Refine(Colours);
}

void TOctreeQuantizer::Insert(const TColourCount& Colour) {
  if (Colour.Count == 0) return;
  int Node = 0;
  for (int Level = 0;; ++Level) {
    TNode& N = Nodes[size_t(Node)];
    N.Red += int64_t{Red(Colour.Rgb)} * Colour.Count;
    N.Green += int64_t{Green(Colour.Rgb)} * Colour.Count;
    N.Blue += int64_t{Blue(Colour.Rgb)} * Colour.Count;
    N.Pixels += Colour.Count;
    if (Level == TreeDepth) return;
    const int Slot = ChildSlot(Colour.Rgb, Level);
    int Child = N.Children[Slot];
    if (Child < 0) {
      Child = static_cast<int>(Nodes.size());
      Nodes[size_t(Node)].Children[Slot] = Child;
      Nodes.emplace_back();
      TNode& New = Nodes.back();
      New.Parent = Node;
      if (Level + 1 == TreeDepth) {
        New.Leaf = true;
        ++LeafCount;
      } else {
        ++Nodes[size_t(Node)].InnerChildren;
      }
    }
    Node = Child;
  }
}

// The squared error that merging a node's leaves into one entry adds: the
// spread of the leaves' means around the node's mean, weighted by pixels.
double TOctreeQuantizer::MergeCost(int Node) const {
  const TNode& N = Nodes[size_t(Node)];
  auto Spread = [&](int64_t TNode::*Sum) {
    double Within = 0;
    for (int Child : N.Children) {
      if (Child < 0) continue;
      const TNode& C = Nodes[size_t(Child)];
      Within += static_cast<double>(C.*Sum) * static_cast<double>(C.*Sum) / static_cast<double>(C.Pixels);
    }
    return Within - static_cast<double>(N.*Sum) * static_cast<double>(N.*Sum) / static_cast<double>(N.Pixels);
  };
  return Spread(&TNode::Red) + Spread(&TNode::Green) + Spread(&TNode::Blue);
}

void TOctreeQuantizer::Reduce(int MaxColors) {
  using TCandidate = std::pair<double, int>;  // cost, node; the cheapest (then the lowest node) first
  std::priority_queue<TCandidate, std::vector<TCandidate>, std::greater<>> Queue;
  for (int Node = 0; Node < static_cast<int>(Nodes.size()); ++Node) {
    const TNode& N = Nodes[size_t(Node)];
    if (!N.Leaf && N.InnerChildren == 0 && N.Pixels > 0) Queue.emplace(MergeCost(Node), Node);
  }
  while (LeafCount > MaxColors && !Queue.empty()) {
    const int Node = Queue.top().second;
    Queue.pop();
    TNode& N = Nodes[size_t(Node)];
    int Merged = 0;
    for (int& Child : N.Children) {
      if (Child < 0) continue;
      ++Merged;
      Child = -1;
    }
    N.Leaf = true;
    LeafCount += 1 - Merged;
    if (N.Parent >= 0 && --Nodes[size_t(N.Parent)].InnerChildren == 0) {
      Queue.emplace(MergeCost(N.Parent), N.Parent);
    }
  }
}

void TOctreeQuantizer::CollectLeaves(int Node) {
  const TNode& N = Nodes[size_t(Node)];
  if (N.Leaf) {
    if (N.Pixels > 0) FPalette.push_back(Average(N.Red, N.Green, N.Blue, N.Pixels));
    return;
  }
  for (int Child : N.Children) {
    if (Child >= 0) CollectLeaves(Child);
  }
}

// Moves every entry to the mean of the colours nearest to it (Lloyd's
// rounds): the leaves' cubes cut clusters apart, this puts them together.
void TOctreeQuantizer::Refine(const std::vector<TColourCount>& Colours) {
  struct TSum {
    int64_t Red = 0, Green = 0, Blue = 0, Pixels = 0;
  };
  for (int Round = 0; Round < RefineRounds; ++Round) {
    TPaletteLookup Lookup(FPalette, -1);
    std::vector<TSum> Sums(FPalette.size());
    for (const TColourCount& Colour : Colours) {
      TSum& Sum = Sums[size_t(Lookup.Nearest(Colour.Rgb))];
      Sum.Red += int64_t{Red(Colour.Rgb)} * Colour.Count;
      Sum.Green += int64_t{Green(Colour.Rgb)} * Colour.Count;
      Sum.Blue += int64_t{Blue(Colour.Rgb)} * Colour.Count;
      Sum.Pixels += Colour.Count;
    }
    for (size_t I = 0; I < FPalette.size(); ++I) {
      if (Sums[I].Pixels > 0) FPalette[I] = Average(Sums[I].Red, Sums[I].Green, Sums[I].Blue, Sums[I].Pixels);
    }
  }
}

}  // namespace lumivox
