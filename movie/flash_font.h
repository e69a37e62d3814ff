#pragma once
// Embedded fonts: a face of the installed fonts with the characters the
// movie's texts use, each with its outline and advance at an em of 1024
// units, written as a DefineFont2.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "movie/char_codes.h"
#include "movie/flash_edges.h"
#include "movie/flash_object.h"
#include "movie/media/font_faces.h"
#include "movie/media/font_reader.h"
#include "swf/records.h"
#include "swf/shape_records.h"
#include "swf/stream.h"

namespace lumivox {

class TSWFDefineFont2;

// A font request as the metafile records and the XML description give it
// (the fields of a Windows LOGFONTA; FaceName in the user's code page).
struct TLogFont {
  int32_t Height = 0, Width = 0, Escapement = 0, Orientation = 0, Weight = 0;
  uint8_t Italic = 0, Underline = 0, StrikeOut = 0, CharSet = 0, OutPrecision = 0, ClipPrecision = 0, Quality = 0,
          PitchAndFamily = 0;
  std::string FaceName;
  bool operator==(const TLogFont&) const = default;
};

// The UTF-16 unit a font's character code stands for: the code itself in a
// wide font or above 255, else the byte in the user's code page (under UTF-8
// a byte above 127 is no character of its own and stands for itself, as in
// Latin-1).
char16_t CharCodeToWide(uint16_t Code, bool Wide);

class TFlashChar {
public:
  TFlashChar(uint16_t ACode, bool AIsWide);
  TFlashChar(const TFlashChar&) = delete;
  TFlashChar& operator=(const TFlashChar&) = delete;

  uint16_t Code = 0;
  char16_t WideCode = 0;  // the key the font's list is sorted and searched by
  // What a private-use code of the movie's character codes stands for (a
  // character outside 16 bits, or a base with its marks); empty when the
  // code is the character itself.
  std::u32string Cluster;
  // The shaped cluster a private-use code stands for; null otherwise.
  std::shared_ptr<const TShapedCluster> Shape;
  bool IsWide = false;
  TSWFShapeRecordList ShapeRecords;
  TFlashEdges Edges{ShapeRecords};
  int32_t Advance = 0;  // 1024ths of the em
  bool IsUsed = true;
  bool Loaded = false;

  void SetCode(uint16_t ACode);
  // Code, cluster, shape, wideness, Loaded and, when loaded, the advance and the outline.
  void Assign(const TFlashChar& Source);
  // The characters the glyph is drawn from.
  std::u32string Drawn() const;
};

class TFlashFont : public TFlashIDObject {
public:
  // A blank device font (no name, no size).
  explicit TFlashFont(TFlashMovie* AMovie = nullptr);
  // Size in movie units.
  TFlashFont(TFlashMovie* AMovie, bool ADevice, const std::string& AName, bool ABold, bool AItalic, int32_t ASize);
  ~TFlashFont() override;

  std::string Name;   // face name, user's code page
  uint16_t Size = 0;  // twips (movie units times the units factor), at most 65535
  bool Bold = false, Italic = false;
  bool Device = true;
  uint8_t EncodingType = 0;  // 0 ANSI, 1 ShiftJIS, 2 Unicode
  uint8_t LanguageCode = 0;
  bool SmallText = false;
  bool HasLayout = false;
  int32_t Ascent = 0, Descent = 0, Leading = 0;  // 1024ths of the em
  TLogFont LogFont;  // from AddLogFont; an empty face name otherwise
  // Sorted by WideCode; owned.
  std::vector<std::unique_ptr<TFlashChar>> Chars;
  bool IsWide = false;
  bool UsedByStaticText = false, UsedByEditText = false;

  void SetLogFont(const TLogFont& Value);
  void SetSize(int32_t Value);  // movie units
  void SetCharset(uint8_t Charset);
  // Switching layout on reads the metrics.
  void SetHasLayout(bool Value);

  // Adds the character (true) or marks the one with the same key used
  // (false). A code above 255 makes the font wide; a wide font raises its
  // movie to version 6. A surrogate code is no character: nothing is added.
  bool AddChar(uint16_t Code);
  // Bytes in the user's code page: one character a byte for an 8-bit font
  // under Windows-1252; otherwise (UTF-8, or a wide font) decoded to UTF-16
  // and added as AddWideChars does.
  void AddChars(const std::string& Text);
  // Makes the font wide and adds every character; nothing for an empty
  // text. A surrogate pair is one character, added under the code the
  // movie's character codes give it, as is a private-use character that
  // code already stands for something else; lone surrogates are left out.
  void AddWideChars(std::u16string_view Text);
  // Makes the font wide and adds the character a code of the movie's
  // character codes stands for (a shaped cluster included).
  void AddCode(char16_t Code);
  // The movie's table of character codes (the font's own without a movie).
  TCharCodes& CharCodes();
  // The character that stands for the UTF-16 unit, or null.
  TFlashChar* FindChar(char16_t WideCode) const;
  // Its index in Chars, or -1.
  int32_t IndexOfChar(char16_t WideCode) const;

  // Value (1024ths of the em) at the font's size, rounded.
  int32_t Scale(int32_t Value) const;
  // Extent of a line at the font's size; 8-bit text is read in the user's
  // code page.
  TPoint MeasureText(const std::string& Text);
  TPoint MeasureWideText(std::u16string_view Text);
  // Extent of a line at a height in twips.
  TPoint MeasureWideTextAt(std::u16string_view Text, int32_t Height);

  // The face the outlines, advances and metrics come from.
  TFontFace Face() const;
  // That face with the faces that draw the characters it lacks.
  TFontFaces& Faces();
  void ReadFontMetrics();
  // Reads the metrics when none are known yet.
  void EnsureMetrics();
  // Outline and advance of every used character not loaded yet.
  void LoadGlyphs();
  bool HasWideCodes() const;
  // The DefineFont2 carries glyphs, and its codes are 16-bit.
  bool WritesGlyphs() const { return !Device || UsedByStaticText; }
  bool WritesWideCodes() const { return EncodingType == 2 || HasWideCodes(); }
  // For each entry of Chars, its glyph's index in the written font; -1 for
  // characters not written.
  std::vector<int32_t> WrittenGlyphIndexes() const;

  // Takes style, metrics and glyphs of the tag; codes the font has already
  // keep their glyph.
  void CopyFromDefineFont2(const TSWFDefineFont2& Tag);
  // An SWF file (the first DefineFont2 with the font's name and style, any
  // when the font has no name; nothing when there is none) or a DefineFont2
  // body. Raises ESWFReadError (or ELumivoxError) on bytes that cannot be read.
  void LoadFromSWFFile(const std::string& FileName);
  void LoadFromSWFStream(TStream& Stream);

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override { return 3; }
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  bool IsMovableResource() const override { return true; }

private:
  std::unique_ptr<TFontFaces> FaceSet;  // opened on first need
  std::unique_ptr<TCharCodes> OwnCodes;  // without a movie
  // The metrics came with a copied DefineFont2 and are kept.
  bool KeepMetrics = false;
  // How far the glyphs loaded so far reach, in 1024ths of the em.
  TInkReach InkReach;

  TFontReader& OpenReader();
  TFlashChar* InsertChar(uint16_t Code, bool& Added);
  // InsertChar with what the code stands for in the movie's table.
  void InsertCode(char16_t Code);
  // Extent in 1024ths of the em.
  TPoint MeasureUnits(std::u16string_view Text);
  TPoint MeasureEm(const std::vector<std::u32string>& Clusters);
  void RaiseMovieVersion();
  void LoadFromBytes(const std::vector<uint8_t>& Bytes);
};

// The first font of the list with the font's name (exactly), bold and italic
// and, WithSize, its size; null when none.
TFlashFont* FindFont(const TFlashFontList& List, const TFlashFont& Font, bool WithSize);

}  // namespace lumivox
