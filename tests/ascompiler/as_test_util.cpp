/*
 * Turns ActionScript sources into strings that the compiler tests compare. Parsing runs a
 * TCompileContext over a TCompileUnit, then either renders the resulting tree or keeps the
 * EActionCompileError message. Tokens runs the scanner alone and spells each token it returns.
 * TTempFolder gives each instance its own folder under the system temp path, named by process id
 * and a counter shared by all instances, and removes it on destruction.
 */
#include "as_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <fstream>
#include <map>
#include <unistd.h>

#include "as_grammar.h"
#include "ascompiler/compile_errors.h"
#include "ascompiler/scanner.h"

namespace lumivox::astest {

std::string Dump(std::string_view Source) {
  TCompileContext Context;
  TCompileUnit Unit;
  try {
    Context.Parse(Unit, Source);
  } catch (const EActionCompileError& Error) {
    // ADD_FAILURE marks the test failed without stopping it, so the caller still gets a string,
    // "(error)", to compare.
    ADD_FAILURE() << "unexpected compile error: " << Error.what() << "\nsource: " << Source;
    return "(error)";
  }
  std::string Out;
  // A unit with no Root, as for an empty script, leaves Out empty.
  if (Unit.Root) Unit.Root->Dump(Out, Context.Strings());
  return Out;
}

std::string ErrorOf(std::string_view Source, TCompileContext* Context) {
  TCompileContext Own;
  TCompileUnit Unit;
  try {
    (Context ? *Context : Own).Parse(Unit, Source);
  } catch (const EActionCompileError& Error) {
    return Error.what();
  }
  return "(accepted)";
}

std::string Tokens(std::string_view Source) {
  // Covers the keyword and multi-character operator tokens; a token absent here that is not
  // printable ASCII is printed as "#" and its number.
  static const std::map<int, const char*> Names = {
      {TOK_BREAK, "BREAK"}, {TOK_EVAL, "EVAL"}, {TOK_FALSE_LIT, "FALSE"}, {TOK_FOR, "FOR"},
      {TOK_FUNCTION, "FUNCTION"}, {TOK_FUNCTION_GET, "FUNCTION_GET"}, {TOK_FUNCTION_SET, "FUNCTION_SET"},
      {TOK_IF, "IF"}, {TOK_IFFRAMELOADED, "IFFRAMELOADED"}, {TOK_INSTANCEOF, "INSTANCEOF"},
      {TOK_NULL_LIT, "NULL"}, {TOK_ONCLIPEVENT, "ONCLIPEVENT"}, {TOK_TELLTARGET, "TELLTARGET"},
      {TOK_TRUE_LIT, "TRUE"}, {TOK_UNDEFINED, "UNDEFINED"}, {TOK_VAR, "VAR"}, {TOK_BADNUMBER, "BADNUMBER"},
      {TOK_NOT, "NOT"}, {TOK_OR, "OR"}, {TOK_AND, "AND"}, {TOK_BITOR, "BITOR"}, {TOK_BITAND, "BITAND"},
      {TOK_BITXOR, "BITXOR"}, {TOK_EQ, "EQ"}, {TOK_LE, "LE"}, {TOK_GE, "GE"}, {TOK_NE, "NE"},
      {TOK_STRICTEQ, "STRICTEQ"}, {TOK_STRICTNE, "STRICTNE"}, {TOK_INC, "INC"}, {TOK_DEC, "DEC"},
      {TOK_SHL, "SHL"}, {TOK_SHR, "SHR"}, {TOK_USHR, "USHR"}, {TOK_SADD, "SADD"}, {TOK_SEQ, "SEQ"},
      {TOK_SNE, "SNE"}, {TOK_SGT, "SGT"}, {TOK_SGE, "SGE"}, {TOK_SLT, "SLT"}, {TOK_SLE, "SLE"},
  };
  TStringTable Strings;
  TScanner Scanner(Strings, nullptr);
  Scanner.Start(Source);
  std::string Out;
  TSemValue Value{};
  // Next returns 0 at the end of the source, which ends the loop.
  for (int Token; (Token = Scanner.Next(Value)) != 0;) {
    if (!Out.empty()) Out += ' ';
    if (Token == TOK_IDENT) {
      Out += "id:" + Strings.GetText(Value.Id);
    } else if (Token == TOK_STRING) {
      Out += "str:" + Strings.GetText(Value.Id);
    } else if (Token == TOK_NUMBER) {
      char Buffer[32];
      // std::to_chars writes no terminator, so the text is the range from Buffer to the pointer it
      // returns.
      Out += "num:" + std::string(Buffer, std::to_chars(Buffer, Buffer + sizeof Buffer, Value.Number).ptr);
    } else if (Token == TOK_ASSIGNOP) {
      Out += "op:" + std::to_string(Value.Op);
    } else if (Token == TOK_LISTING) {
      Out += "listing:" + Scanner.ListingText(Value.Listing);
    } else if (auto It = Names.find(Token); It != Names.end()) {
      Out += It->second;
    } else if (Token > 32 && Token < 127) {
      Out += static_cast<char>(Token);
    } else {
      Out += "#" + std::to_string(Token);
    }
  }
  return Out;
}

TTempFolder::TTempFolder() {
  // Static and atomic, so every folder of one process gets a new number; the pid in the name keeps
  // separate test processes apart.
  static std::atomic<int> Counter{0};
  Root = std::filesystem::temp_directory_path() /
         ("lumivox-as-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
  // Clears any folder left under the same name before creating it.
  std::filesystem::remove_all(Root);
  std::filesystem::create_directories(Root);
}

TTempFolder::~TTempFolder() {
  std::error_code Error;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(Root, Error);
}

void TTempFolder::Write(const std::string& Name, std::string_view Text) const {
  std::filesystem::path File = Root / Name;
  // A Name with slashes, e.g. "a/b/C.as", gets its subfolders created first.
  std::filesystem::create_directories(File.parent_path());
  std::ofstream Out(File, std::ios::binary);
  Out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
}

}  // namespace lumivox::astest
