/*
 * Builds declaration and class nodes and writes each as a parenthesized text form, one head word
 * per node kind followed by its parts. Constructors adopt their child nodes.
 * TClassBodyNode::AddMember sorts a class body's members into variable lists and methods, and
 * flags each as a class member, which changes how code generation emits it. Dependencies returns
 * the full names of the superclass and interfaces a class needs.
 */
#include "ascompiler/declaration_nodes.h"

#include "ascompiler/ident_table.h"

namespace lumivox {

namespace {

void AppendTyped(std::string& Out, const TStringTable& Strings, const TIdentInfo* Entry) {
  Out += Strings.GetText(Entry->Name);
  // A type is written only when one was declared (Type > 0), giving forms like "a:Number".
  if (Entry->Type > 0) Out += ':' + Strings.GetText(Entry->Type);
}

}  // namespace

void TVarDeclNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += "(var ";
  AppendTyped(Out, Strings, Entry);
  if (Value) {
    Out += ' ';
    Value->Dump(Out, Strings);
  }
  Out += ')';
}

void TVarDeclListNode::Dump(std::string& Out, const TStringTable& Strings) const {
  // A single non-static declaration is written bare, as "(var ...)". Longer or static lists are
  // wrapped in "(vars ...)" or "(static-vars ...)".
  if (Items.size() == 1 && !Static) {
    Items[0]->Dump(Out, Strings);
    return;
  }
  Out += Static ? "(static-vars" : "(vars";
  for (auto* Item : Items) {
    Out += ' ';
    Item->Dump(Out, Strings);
  }
  Out += ')';
}

void TArgDeclNode::Dump(std::string& Out, const TStringTable& Strings) const { AppendTyped(Out, Strings, Entry); }

void TArgDeclListNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += '(';
  for (std::size_t I = 0; I < Items.size(); ++I) {
    if (I) Out += ' ';
    Items[I]->Dump(Out, Strings);
  }
  Out += ')';
}

TFuncDefNode::TFuncDefNode(TStrId AName, TArgDeclListNode* AParams, TStrId AReturnType, TParseTreeNode* ABody,
                           TIdentTable* AScope, TIdentInfo* AEntry)
    : Name(AName), Params(AParams), ReturnType(AReturnType), Body(ABody), Scope(AScope), Entry(AEntry) {
  Adopt(Params);
  Adopt(Body);
}

void TFuncDefNode::Dump(std::string& Out, const TStringTable& Strings) const {
  // The head word tells a getter, a setter and a plain function apart. The name is written only
  // when the function has one.
  Out += HasFlag(nfGetter) ? "(get " : HasFlag(nfSetter) ? "(set " : "(function ";
  if (Name) Out += Strings.GetText(Name) + ' ';
  Params->Dump(Out, Strings);
  if (ReturnType > 0) Out += ':' + Strings.GetText(ReturnType);
  Out += ' ';
  DumpNode(Out, Strings, Body);
  Out += ')';
}

void TEventListNode::Dump(std::string& Out, const TStringTable& Strings) const {
  for (std::size_t I = 0; I < Events.size(); ++I) {
    if (I) Out += ' ';
    DumpNode(Out, Strings, Events[I]->First);
    if (Events[I]->Second) {
      Out += ' ';
      Events[I]->Second->Dump(Out, Strings);
    }
  }
}

void TProgramNode::Dump(std::string& Out, const TStringTable& Strings) const {
  if (Events) {
    // Events->Kind indexes this table, so it must be 0, 1 or 2.
    static const char* const Heads[] = {"(on (", "(onClipEvent (", "(on-key ("};
    Out += Heads[Events->Kind];
    Events->Dump(Out, Strings);
    Out += ')';
  } else {
    Out += "(program";
  }
  for (auto* Item : Items) {
    Out += ' ';
    DumpNode(Out, Strings, Item);
  }
  Out += ')';
}

void TClassBodyNode::AddMember(TParseTreeNode* Member) {
  if (!Member) return;
  // The flag is also set on each declaration in the list, because TVarDeclNode::Generate checks
  // its own flag to take the member path.
  Member->SetFlag(nfClassMember);
  if (auto* Vars_ = dynamic_cast<TVarDeclListNode*>(Member)) {
    for (auto* Decl : Vars_->Items) Decl->SetFlag(nfClassMember);
    Vars.push_back(Vars_);
  } else if (auto* Method = dynamic_cast<TFuncDefNode*>(Member)) {
    Methods.push_back(Method);
  }
  // A member that is neither a variable list nor a method is still adopted, but it is in neither
  // list, so Dump does not show it.
  Adopt(Member);
}

void TClassBodyNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += "(members";
  for (auto* Var : Vars) {
    Out += ' ';
    Var->Dump(Out, Strings);
  }
  for (auto* Method : Methods) {
    Out += ' ';
    Method->Dump(Out, Strings);
  }
  Out += ')';
}

void TClassImplListNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += "(implements";
  for (auto* Name : Names) {
    Out += ' ';
    Name->Dump(Out, Strings);
  }
  Out += ')';
}

TClassDefNode::TClassDefNode(TCompoundName* AName, TCompoundName* ASuper, TIdentTable* AScope, TClassInfo* AClass)
    : Name(AName), Super(ASuper), Scope(AScope), Class(AClass) {
  Adopt(Name);
  Adopt(Super);
}

std::vector<TStrId> TClassDefNode::Dependencies(TStringTable& Strings) {
  // A class without a superclass has no dependencies here.
  if (!Super) return {};
  return {Super->FullName(Strings)};
}

std::vector<TStrId> TClassImplNode::Dependencies(TStringTable& Strings) {
  // The superclass comes first, followed by the interfaces in their declared order.
  std::vector<TStrId> Result = TClassDefNode::Dependencies(Strings);
  if (Implements)
    for (auto* Interface : Implements->Names) Result.push_back(Interface->FullName(Strings));
  return Result;
}

void TClassImplNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += "(class ";
  Name->Dump(Out, Strings);
  Out += ' ';
  DumpNode(Out, Strings, Super);
  if (Implements) {
    Out += ' ';
    Implements->Dump(Out, Strings);
  }
  Out += ' ';
  DumpNode(Out, Strings, Constructor);
  Out += ' ';
  DumpNode(Out, Strings, Body);
  Out += ')';
}

void TClassIntfNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += "(interface ";
  Name->Dump(Out, Strings);
  Out += ' ';
  DumpNode(Out, Strings, Super);
  Out += ')';
}

void TImportNode::Dump(std::string& Out, const TStringTable& Strings) const {
  Out += "(import ";
  Name->Dump(Out, Strings);
  // A package import is written with a trailing ".*", as in "(import a.b.*)".
  if (Package) Out += ".*";
  Out += ')';
}

}  // namespace lumivox
