/*
 * Gives nodes an empty default Generate, writes the text dumps of pair and dotted-name nodes, and
 * splits and joins dotted names through the string table.
 */
#include "ascompiler/parse_tree.h"

namespace lumivox {

void TParseTreeNode::Generate(TCompileContext&) {}

void DumpNode(std::string& Out, const TStringTable& Strings, const TParseTreeNode* Node) {
  if (Node)
    Node->Dump(Out, Strings);
  else
    Out += '-';
}

void TPairNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += "(pair ";
  DumpNode(Out, Strings, First);
  Out += ' ';
  DumpNode(Out, Strings, Second);
  Out += ')';
}

TCompoundName::TCompoundName(TArena* Arena, TStringTable& Strings, TStrId Dotted) : Parts(Arena) {
  const std::string Text = Strings.GetText(Dotted);
  std::size_t Start = 0;
  // The "<=" lets the piece after the last dot be taken. For example, "a..b." gives parts "a" and
  // "b".
  while (Start <= Text.size()) {
    std::size_t Dot = Text.find('.', Start);
    if (Dot == std::string::npos) Dot = Text.size();
    if (Dot > Start) Parts.push_back(Strings.Intern(std::string_view(Text).substr(Start, Dot - Start)));
    Start = Dot + 1;
  }
  // A text such as "" or "." has no parts, so it becomes its own single part and Last() has an
  // element.
  if (Parts.empty()) Parts.push_back(Dotted);
}

TStrId TCompoundName::FullName(TStringTable& Strings) {
  // FullId caches the joined id until Add resets it. A single part is already the full name, so
  // nothing new is interned.
  if (FullId >= 0) return FullId;
  if (Parts.size() == 1) return FullId = Parts[0];
  std::string Joined;
  for (std::size_t I = 0; I < Parts.size(); ++I) {
    if (I) Joined += '.';
    Joined += Strings.GetText(Parts[I]);
  }
  return FullId = Strings.Intern(Joined);
}

void TCompoundName::Dump(std::string& Out, const TStringTable& Strings) const {
  for (std::size_t I = 0; I < Parts.size(); ++I) {
    if (I) Out += '.';
    Out += Strings.GetText(Parts[I]);
  }
}

}  // namespace lumivox
