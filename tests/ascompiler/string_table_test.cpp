/*
 * Unit tests of the compiler's lookup tables. They cover the string table's preset ids and
 * interning, the order of constant pool indexes, the bucket map's order of iteration, and how
 * identifiers and classes are looked up across nested scopes. Each test builds its own tables.
 */
#include <gtest/gtest.h>

#include "ascompiler/compile_errors.h"
#include "ascompiler/constant_pool.h"
#include "ascompiler/id_bucket_map.h"
#include "ascompiler/ident_table.h"
#include "ascompiler/string_table.h"

namespace lumivox {
namespace {

TEST(StringTable, PresetIdsThenFirstUseOrder) {
  TStringTable Strings;
  // Ids 0 to 6 are preset, so the first new string gets id 7. Interning is case-sensitive: "This"
  // is new while "this" gives ThisId. GetText throws for ids past the end and for negative ids.
  const char* Presets[] = {"", "this", "prototype", "super", "arguments", "_global", "Object"};
  for (TStrId Id = 0; Id < 7; ++Id) EXPECT_EQ(Strings.GetText(Id), Presets[Id]);
  EXPECT_EQ(Strings.Intern("this"), TStringTable::ThisId);
  EXPECT_EQ(Strings.Intern("Object"), TStringTable::ObjectId);
  EXPECT_EQ(Strings.Intern("This"), 7);
  EXPECT_EQ(Strings.Intern("x"), 8);
  EXPECT_EQ(Strings.Intern("This"), 7);
  EXPECT_THROW(Strings.GetText(9), EActionCompileError);
  EXPECT_THROW(Strings.GetText(-1), EActionCompileError);
}

TEST(ConstantPool, IndexesInOrderOfFirstUse) {
  TConstantPool Pool;
  EXPECT_TRUE(Pool.IsEmpty());
  // The first use of a string id appends it. Later uses return the index it already has.
  EXPECT_EQ(Pool.GetIndex(42), 0);
  EXPECT_EQ(Pool.GetIndex(7), 1);
  EXPECT_EQ(Pool.GetIndex(42), 0);
  EXPECT_EQ(Pool.GetIndex(3), 2);
  EXPECT_EQ(Pool.Ids(), (std::vector<TStrId>{42, 7, 3}));
}

// ForEach goes through the buckets in ascending order and, within a bucket, newest first. With 113
// buckets, 113 is in bucket 0, 3 in bucket 3, and 118 and 5 share bucket 5 with 118 first.
// Assigning to 5 again changes its value but not its place.
TEST(IdBucketMap, IteratesByBucketNewestFirst) {
  TIdBucketMap<int> Map;
  Map[5] = 1;
  Map[118] = 2;  // same bucket as 5 (118 mod 113), added later: visited first
  Map[3] = 3;
  Map[113] = 4;  // bucket 0
  Map[5] = 5;    // present: keeps its place
  std::vector<std::pair<TStrId, int>> Visited;
  Map.ForEach([&](TStrId Key, int Value) { Visited.emplace_back(Key, Value); });
  EXPECT_EQ(Visited, (std::vector<std::pair<TStrId, int>>{{113, 4}, {3, 3}, {118, 2}, {5, 5}}));
  EXPECT_EQ(Map.Count(), 4u);
  EXPECT_EQ(Map.Find(7), nullptr);
}

TEST(IdentTable, LookupNewestFirstThenSuperclassThenParents) {
  TStringTable Strings;
  TClassTable Classes(Strings);
  TIdentTable Program(skProgram, &Classes);
  TIdentTable Super(skClass, &Program);
  TIdentTable Class(skClass, &Program);
  Class.SuperTable = &Super;
  TIdentTable Function(skFunction, &Class);
  TStrId X = Strings.Intern("x"), Y = Strings.Intern("y"), Z = Strings.Intern("z");
  // Declaring x twice in one scope makes two entries, and Lookup returns the newer one.
  TIdentInfo* Old = Function.Declare(X, 0);
  TIdentInfo* New = Function.Declare(X, 0);
  TIdentInfo* InSuper = Super.Declare(Y, 0);
  TIdentInfo* InProgram = Program.Declare(Z, 0);
  EXPECT_NE(Old, New);
  EXPECT_EQ(Function.Lookup(X, 0), New);
  // With no flags, only Function's own table is searched.
  EXPECT_EQ(Function.Lookup(Y, 0), nullptr);
  EXPECT_EQ(Function.Lookup(Y, lfParents), nullptr);  // the class's superclass needs lfSuperclass
  EXPECT_EQ(Function.Lookup(Y, lfParents | lfSuperclass), InSuper);
  // lfParents walks Function → Class → Program, which finds z in the program scope.
  EXPECT_EQ(Function.Lookup(Z, lfParents), InProgram);
  EXPECT_EQ(Class.Lookup(Y, lfSuperclass), InSuper);
  EXPECT_EQ(New->ScopeKind, skFunction);
}

TEST(IdentTable, ClassTableMatchesNamesIgnoringCaseWithoutNewStrings) {
  TStringTable Strings;
  TClassTable Classes(Strings);
  TClassInfo* Clip = Classes.FindOrAddClass(Strings.Intern("MovieClip"));
  std::size_t Count = Strings.Count();
  // The class table matches names without regard to case and interns nothing itself. The only
  // growth in Count comes from the two spellings this test interns.
  EXPECT_EQ(Classes.FindClass(Strings.Intern("MOVIECLIP")), Clip);
  EXPECT_EQ(Classes.FindOrAddClass(Strings.Intern("movieclip")), Clip);
  EXPECT_EQ(Strings.Count(), Count + 2);  // only the two spellings interned here
  TIdentTable Program(skProgram, &Classes);
  Program.AddAlias(Strings.Intern("MC"), Clip);
  EXPECT_EQ(Program.FindClass(Strings.Intern("MC")), Clip);
  EXPECT_EQ(Program.Lookup(Strings.Intern("MC"), 0), Clip);
  // An alias in a program scope matches only its exact spelling, unlike names in the class table.
  EXPECT_EQ(Program.FindClass(Strings.Intern("mc")), nullptr);  // program scopes match exactly
}

}  // namespace
}  // namespace lumivox
