/*
 * Collects the characters a font must carry, measures text with its face, and writes the font as a
 * DefineFont2 tag. Chars is kept sorted by UTF-16 unit (WideCode), and every lookup and insertion
 * binary-searches that key. A font can be filled by adding text or codes, or by importing a
 * DefineFont2 from raw bytes or an SWF file. Glyph outlines are loaded from the face only at
 * WriteToStream, and only for characters marked used and not yet loaded; that step may also widen
 * Ascent and Descent. While the tag is written, the characters lend their outlines to it through
 * TLentGlyphs.
 */
#include "movie/flash_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "movie/flash_movie.h"
#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/font_tags.h"
#include "swf/stream_reader.h"

namespace lumivox {

namespace {

constexpr uint16_t DefineFont2Id = 48;
constexpr int32_t EmUnits = TFontReader::EmUnits;

// Out-of-range values saturate rather than wrap. For example, 70000 becomes 65535 and -5 becomes 0
// in a word.
uint16_t ClampWord(int64_t V) { return static_cast<uint16_t>(std::clamp<int64_t>(V, 0, 0xFFFF)); }
int16_t ClampShort(int64_t V) { return static_cast<int16_t>(std::clamp<int64_t>(V, INT16_MIN, INT16_MAX)); }

int32_t Rounded(double V) {
  // The value is clamped before the cast, so a huge double gives INT32_MAX instead of an undefined
  // conversion.
  return static_cast<int32_t>(std::clamp<double>(std::nearbyint(V), INT32_MIN, INT32_MAX));
}

// The 8-bit entry points read their bytes as UTF-16 units this way.
std::u16string ToUnits(const std::string& Text) { return CodePageToUtf16(Text); }

bool StartsAsSWF(const std::vector<uint8_t>& Bytes) {
  // Anything that fails this test is read by LoadFromBytes as a bare DefineFont2 tag body.
  return Bytes.size() >= 3 && (Bytes[0] == 'F' || Bytes[0] == 'C') && Bytes[1] == 'W' && Bytes[2] == 'S';
}

}  // namespace

char16_t CharCodeToWide(uint16_t Code, bool Wide) {
  // A wide code, a code above one byte, or an ASCII byte is already its UTF-16 unit. For example,
  // 0x41 stays 0x41.
  if (Wide || Code > 0xFF || Code < 0x80) return Code;
  if (GetUserCodePage() == TCodePage::Utf8) return Code;
  std::u16string U = CodePageToUtf16(std::string(1, static_cast<char>(Code)));
  // A byte that does not map to exactly one unit keeps its own value as the key.
  return U.size() == 1 ? U[0] : Code;
}

// ---------------------------------------------------------------------------
// TFlashChar

TFlashChar::TFlashChar(uint16_t ACode, bool AIsWide) : IsWide(AIsWide) { SetCode(ACode); }

void TFlashChar::SetCode(uint16_t ACode) {
  // WideCode is derived from IsWide, so IsWide must be set before this call. The constructor sets
  // it in its initializer list, and Assign sets it first.
  Code = ACode;
  WideCode = CharCodeToWide(ACode, IsWide);
}

std::u32string TFlashChar::Drawn() const { return Cluster.empty() ? std::u32string(1, WideCode) : Cluster; }

void TFlashChar::Assign(const TFlashChar& Source) {
  IsWide = Source.IsWide;
  SetCode(Source.Code);
  Cluster = Source.Cluster;
  Shape = Source.Shape;
  Loaded = Source.Loaded;
  // Advance and outline are copied only from a loaded source; otherwise the copy keeps its own.
  // IsUsed is not copied here.
  if (!Loaded) return;
  Advance = Source.Advance;
  ShapeRecords.clear();
  CopyShapeRecords(Source.ShapeRecords, ShapeRecords);
}

// ---------------------------------------------------------------------------
// TFlashFont: creation and settings

TFlashFont::TFlashFont(TFlashMovie* AMovie) : TFlashIDObject(AMovie) {}

TFlashFont::TFlashFont(TFlashMovie* AMovie, bool ADevice, const std::string& AName, bool ABold, bool AItalic,
                       int32_t ASize)
    : TFlashIDObject(AMovie), Name(AName), Bold(ABold), Italic(AItalic), Device(ADevice) {
  // SetSize runs after the base has stored Movie, so the movie's unit factor applies.
  SetSize(ASize);
}

TFlashFont::~TFlashFont() = default;

void TFlashFont::SetLogFont(const TLogFont& Value) {
  LogFont = Value;
  // Only a weight of exactly 700 counts as bold.
  Bold = Value.Weight == 700;
  Name = Value.FaceName;
  Italic = Value.Italic != 0;
  // The absolute height is used, so a negative height gives the same Size. The log font is then
  // reset to em height with no width or rotation, which leaves the requested height only in Size.
  SetSize(static_cast<int32_t>(std::min<int64_t>(std::llabs(static_cast<int64_t>(Value.Height)), INT32_MAX)));
  SetCharset(Value.CharSet);
  LogFont.Height = -EmUnits;
  LogFont.Width = 0;
  LogFont.Escapement = 0;
  LogFont.Orientation = 0;
}

// Sizes past 16 bits are clamped, not wrapped.
void TFlashFont::SetSize(int32_t Value) {
  // For example, 12 with a factor of 20 gives 240, and 4000 gives 80000, which is clamped to
  // 65535.
  const int64_t Factor = Movie ? Movie->GetUnitFactor() : 1;
  Size = ClampWord(static_cast<int64_t>(Value) * Factor);
}

void TFlashFont::SetCharset(uint8_t Charset) {
  // Charset 0 changes nothing; any charset not listed sets language 64 and encoding 2.
  switch (Charset) {
    case 0: break;
    case 1: LanguageCode = 0; EncodingType = 2; break;
    case 2: LanguageCode = 0; EncodingType = 0; break;
    case 128: LanguageCode = 2; EncodingType = 1; break;
    case 129: LanguageCode = 3; break;
    case 134: LanguageCode = 4; break;
    case 136: LanguageCode = 5; break;
    default: LanguageCode = 64; EncodingType = 2; break;
  }
}

void TFlashFont::SetHasLayout(bool Value) {
  HasLayout = Value;
  // Enabling layout reads metrics from the face at once; disabling it keeps them.
  if (Value) ReadFontMetrics();
}

// ---------------------------------------------------------------------------
// Characters

// Lookup and de-duplication share one key, the UTF-16 unit, so a character
// added as a byte and again as a wide unit is one character.
TFlashChar* TFlashFont::InsertChar(uint16_t Code, bool& Added) {
  // Once one code above 0xFF is added, the whole font stays wide, and later bytes are keyed as
  // UTF-16 units.
  if (Code > 0xFF) IsWide = true;
  const char16_t Key = CharCodeToWide(Code, IsWide);
  auto It = std::lower_bound(Chars.begin(), Chars.end(), Key,
                             [](const std::unique_ptr<TFlashChar>& C, char16_t K) { return C->WideCode < K; });
  // An existing character is marked used again; characters imported from a DefineFont2 start
  // unused.
  if (It != Chars.end() && (*It)->WideCode == Key) {
    Added = false;
    (*It)->IsUsed = true;
    return It->get();
  }
  Added = true;
  // Inserting at the lower bound keeps Chars sorted by WideCode, which IndexOfChar's binary search
  // depends on.
  return Chars.insert(It, std::make_unique<TFlashChar>(Code, IsWide))->get();
}

void TFlashFont::RaiseMovieVersion() {
  // Wide codes need version 6. This only raises the version and never lowers it.
  if (IsWide && Movie && Movie->GetVersion() < 6) Movie->SetVersion(6);
}

bool TFlashFont::AddChar(uint16_t Code) {
  // A lone surrogate half cannot be a character, so AddChar rejects it and AddCode ignores it.
  if (IsSurrogate(Code)) return false;
  bool Added = false;
  InsertChar(Code, Added);
  RaiseMovieVersion();
  return Added;
}

TCharCodes& TFlashFont::CharCodes() {
  // All fonts of a movie share the movie's table. A font without a movie creates its own table on
  // first use.
  if (Movie) return Movie->CharCodes();
  if (!OwnCodes) OwnCodes = std::make_unique<TCharCodes>();
  return *OwnCodes;
}

void TFlashFont::InsertCode(char16_t Code) {
  bool Added = false;
  TFlashChar* C = InsertChar(Code, Added);
  // Cluster and shape are taken only for a new character; an existing one keeps what it had.
  if (!Added) return;
  const TCharCodes& Codes = CharCodes();
  C->Cluster = Codes.ClusterOf(Code);
  C->Shape = Codes.ShapeOf(Code);
}

void TFlashFont::AddCode(char16_t Code) {
  if (Code == 0 || IsSurrogate(Code)) return;
  IsWide = true;
  InsertCode(Code);
  RaiseMovieVersion();
}

void TFlashFont::AddChars(const std::string& Text) {
  // Bytes are converted to units when the font is already wide or the user code page is UTF-8;
  // otherwise each byte is added as a code.
  if (IsWide || GetUserCodePage() == TCodePage::Utf8) {
    AddWideChars(ToUnits(Text));
    return;
  }
  for (char C : Text) AddChar(static_cast<uint8_t>(C));
}

void TFlashFont::AddWideChars(std::u16string_view Text) {
  if (Text.empty()) return;
  IsWide = true;
  TCharCodes& Codes = CharCodes();
  const std::u16string Mapped = Codes.MapText(Text);
  // Long texts repeat their characters: each code is looked up once.
  std::vector<bool> Seen(0x10000, false);
  for (char16_t U : Mapped) {
    if (Seen[U]) continue;
    Seen[U] = true;
    InsertCode(U);
  }
  RaiseMovieVersion();
}

int32_t TFlashFont::IndexOfChar(char16_t WideCode) const {
  auto It = std::lower_bound(Chars.begin(), Chars.end(), WideCode,
                             [](const std::unique_ptr<TFlashChar>& C, char16_t K) { return C->WideCode < K; });
  // The answer is -1 when the unit is absent.
  if (It == Chars.end() || (*It)->WideCode != WideCode) return -1;
  return static_cast<int32_t>(It - Chars.begin());
}

TFlashChar* TFlashFont::FindChar(char16_t WideCode) const {
  int32_t I = IndexOfChar(WideCode);
  return I < 0 ? nullptr : Chars[static_cast<size_t>(I)].get();
}

bool TFlashFont::HasWideCodes() const {
  if (IsWide) return true;
  // A device font answers false even when some of its characters are wide; only IsWide overrides
  // this.
  if (Device) return false;
  return std::any_of(Chars.begin(), Chars.end(), [](const auto& C) { return C->IsWide; });
}

// Wide codes keep the list order (ascending UTF-16); 8-bit codes go in
// ascending order of their bytes, so the code table is sorted.
std::vector<int32_t> TFlashFont::WrittenGlyphIndexes() const {
  // Unused characters get -1, and used ones get their slot in the written tag. For example, if
  // byte 0x80 maps to a higher unit than byte 0xE9, the list order is 0x41, 0xE9, 0x80 but the
  // written order is 0x41, 0x80, 0xE9, so Index is {0, 2, 1}.
  std::vector<int32_t> Index(Chars.size(), -1);
  std::vector<size_t> Order;
  Order.reserve(Chars.size());
  for (size_t I = 0; I < Chars.size(); ++I) {
    if (Chars[I]->IsUsed) Order.push_back(I);
  }
  if (!WritesWideCodes()) {
    std::stable_sort(Order.begin(), Order.end(), [&](size_t A, size_t B) { return Chars[A]->Code < Chars[B]->Code; });
  }
  for (size_t K = 0; K < Order.size(); ++K) Index[Order[K]] = static_cast<int32_t>(K);
  return Index;
}

// ---------------------------------------------------------------------------
// The face: measuring, metrics, glyphs

TFontFace TFlashFont::Face() const {
  // The log font's face name, when set, takes priority over Name.
  const std::string& FaceName = LogFont.FaceName.empty() ? Name : LogFont.FaceName;
  return FindFontFace(FaceName, Bold, Italic);
}

TFontFaces& TFlashFont::Faces() {
  TFontFace Wanted = Face();
  // The face set is rebuilt only when the wanted face changes, for example after Name, Bold or
  // Italic changes.
  if (!FaceSet || !(FaceSet->Own().Face() == Wanted)) {
    const std::string& FaceName = LogFont.FaceName.empty() ? Name : LogFont.FaceName;
    FaceSet = std::make_unique<TFontFaces>(FaceName, Bold, Italic, Wanted);
  }
  return *FaceSet;
}

TFontReader& TFlashFont::OpenReader() { return Faces().Own(); }

// Converts em units to Size. For example, a value of EmUnits gives Size, and half of it gives Size
// / 2, rounded.
int32_t TFlashFont::Scale(int32_t Value) const { return Rounded(static_cast<double>(Value) / EmUnits * Size); }

TPoint TFlashFont::MeasureText(const std::string& Text) { return MeasureWideText(ToUnits(Text)); }

TPoint TFlashFont::MeasureEm(const std::vector<std::u32string>& Clusters) {
  TFontFaces& F = Faces();
  int64_t Width = 0;
  for (const auto& Cluster : Clusters) Width += F.Advance(Cluster);
  TFontMetrics M = F.Own().Metrics();
  // Width is the sum of cluster advances, and height is ascent plus descent; both are in em units.
  return {static_cast<int32_t>(std::clamp<int64_t>(Width, INT32_MIN, INT32_MAX)), M.Ascent + M.Descent};
}

// Surrogate pairs are one character; a code of the movie's table is what it
// stands for.
TPoint TFlashFont::MeasureUnits(std::u16string_view Text) {
  std::vector<std::u32string> Clusters;
  Clusters.reserve(Text.size());
  int64_t Shaped = 0;  // the advances of shaped clusters
  const TCharCodes& Codes = CharCodes();
  for (size_t I = 0; I < Text.size(); ++I) {
    char32_t C = Text[I];
    const bool High = C >= 0xD800 && C < 0xDC00;
    if (High && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF) {
      // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high
      // half without a low half is measured as it stands.
      C = 0x10000 + ((C - 0xD800) << 10) + (Text[++I] - 0xDC00);
    }
    const TShapedCluster* Shape = C <= 0xFFFF ? Codes.ShapeOf(static_cast<char16_t>(C)).get() : nullptr;
    // A shaped cluster carries its own advance and skips the face.
    if (Shape) {
      Shaped += Shape->Advance;
      continue;
    }
    const std::u32string_view Cluster = C <= 0xFFFF ? Codes.ClusterOf(static_cast<char16_t>(C)) : std::u32string_view();
    Clusters.push_back(Cluster.empty() ? std::u32string(1, C) : std::u32string(Cluster));
  }
  TPoint Ext = MeasureEm(Clusters);
  Ext.X = static_cast<int32_t>(std::clamp<int64_t>(Ext.X + Shaped, INT32_MIN, INT32_MAX));
  return Ext;
}

TPoint TFlashFont::MeasureWideText(std::u16string_view Text) {
  TPoint Ext = MeasureUnits(Text);
  return {Scale(Ext.X), Scale(Ext.Y)};
}

TPoint TFlashFont::MeasureWideTextAt(std::u16string_view Text, int32_t Height) {
  TPoint Ext = MeasureUnits(Text);
  // This is the same scaling as Scale, but to Height instead of Size.
  auto AtHeight = [&](int32_t V) { return Rounded(static_cast<double>(V) / EmUnits * Height); };
  return {AtHeight(Ext.X), AtHeight(Ext.Y)};
}

void TFlashFont::ReadFontMetrics() {
  TFontMetrics M = OpenReader().Metrics();
  Ascent = M.Ascent;
  Descent = M.Descent;
  Leading = M.Leading;
}

void TFlashFont::EnsureMetrics() {
  // Metrics that are all zero count as unread, so a face with genuinely zero metrics is read again
  // on each call.
  if (Ascent == 0 && Descent == 0 && Leading == 0) ReadFontMetrics();
}

// Glyphs are read once, at the first write, and only for characters in use.
void TFlashFont::LoadGlyphs() {
  auto Pending = [](const std::unique_ptr<TFlashChar>& C) { return C->IsUsed && !C->Loaded; };
  if (std::none_of(Chars.begin(), Chars.end(), Pending)) return;
  TFontFaces& F = Faces();
  if (!KeepMetrics) ReadFontMetrics();
  for (auto& C : Chars) {
    if (!Pending(C)) continue;
    // Loaded is set before the load, so each character is attempted once even if it yields
    // nothing.
    C->Loaded = true;
    TInkReach Reach;
    C->Advance = C->Shape ? F.LoadShaped(*C->Shape, C->Edges, &Reach) : F.LoadGlyph(C->Drawn(), C->Edges, &Reach);
    // Ink reach accumulates over every load, so the metrics cover glyphs loaded in earlier writes
    // too.
    InkReach.Above = std::max(InkReach.Above, Reach.Above);
    InkReach.Below = std::max(InkReach.Below, Reach.Below);
  }
  // Metrics imported from a DefineFont2 with layout are never widened.
  if (KeepMetrics) return;
  // Players clip a text field to the font's ascent and descent: a dot
  // below, or marks stacked by the shaper, beyond them would be cut off.
  const int32_t Above = std::max(Ascent, InkReach.Above), Below = std::max(Descent, InkReach.Below);
  if (Above == Ascent && Below == Descent) return;
  Ascent = Above;
  Descent = Below;
  // For example, if Ascent plus Descent exceeds EmUnits by 50, Leading becomes 50; if it does not
  // exceed EmUnits, Leading becomes 0.
  Leading = std::max(0, Ascent + Descent - EmUnits);
}

// ---------------------------------------------------------------------------
// Fonts from DefineFont2 tags and SWF files

void TFlashFont::CopyFromDefineFont2(const TSWFDefineFont2& Tag) {
  HasLayout = Tag.FontFlagsHasLayout;
  // The checks run in order, so wide codes win over ANSI, and ANSI wins over Shift-JIS.
  if (Tag.FontFlagsShiftJIS) EncodingType = 1;
  if (Tag.FontFlagsANSI) EncodingType = 0;
  if (Tag.FontFlagsWideCodes) EncodingType = 2;
  SmallText = Tag.FontFlagsSmallText;
  Italic = Tag.FontFlagsItalic;
  Bold = Tag.FontFlagsBold;
  LanguageCode = Tag.LanguageCode;
  Name = Tag.FontName;
  if (HasLayout) {
    Ascent = Tag.FontAscent;
    Descent = Tag.FontDescent;
    Leading = Tag.FontLeading;
    KeepMetrics = true;
  }
  // Wide codes are UTF-16 units: set before any code is read as a byte.
  if (Tag.FontFlagsWideCodes) IsWide = true;
  for (size_t I = 0; I < Tag.CodeTable.size(); ++I) {
    // A code seen before keeps its first glyph and its state.
    if (IndexOfChar(CharCodeToWide(Tag.CodeTable[I], IsWide)) >= 0) continue;
    bool Added = false;
    TFlashChar* C = InsertChar(Tag.CodeTable[I], Added);
    // An imported glyph is marked loaded so that LoadGlyphs never replaces it. It starts unused,
    // so it is written only after text uses it.
    C->ShapeRecords.clear();
    if (I < Tag.GlyphShapeTable.size()) CopyShapeRecords(Tag.GlyphShapeTable[I], C->ShapeRecords);
    C->IsUsed = false;
    C->Loaded = true;
    // Advances exist only with layout; without layout the character keeps its default.
    if (HasLayout && I < Tag.FontAdvanceTable.size()) C->Advance = Tag.FontAdvanceTable[I];
  }
  RaiseMovieVersion();
}

void TFlashFont::LoadFromSWFFile(const std::string& FileName) { LoadFromBytes(ReadWholeFile(FileName)); }

void TFlashFont::LoadFromSWFStream(TStream& Stream) {
  // The whole stream is read from its start, whatever its position was.
  Stream.SetPosition(0);
  std::vector<uint8_t> Bytes(static_cast<size_t>(Stream.GetSize()));
  if (!Bytes.empty()) Stream.ReadExact(Bytes.data(), Bytes.size());
  LoadFromBytes(Bytes);
}

void TFlashFont::LoadFromBytes(const std::vector<uint8_t>& Bytes) {
  if (!StartsAsSWF(Bytes)) {
    TSWFDefineFont2 Tag;
    // A body that is not a whole file is read as a bare DefineFont2 tag.
    Tag.SetReadContext(TSWFReadContext{6, false, 0});
    ReadTagBody(Tag, Bytes.data(), Bytes.size());
    CopyFromDefineFont2(Tag);
    return;
  }
  TSWFStreamReader File;
  // The bytes are copied because the reader takes ownership of its buffer.
  File.LoadFromBytes(std::vector<uint8_t>(Bytes));
  // Only the fonts are read into objects.
  File.OnTagRead = [](TSWFTagInfo& Info, bool& Create) { Create = Info.TagID == DefineFont2Id; };
  File.ParseTags(true, false);
  for (const auto& Info : File.TagList) {
    if (Info->TagID != DefineFont2Id) continue;
    auto* Tag = dynamic_cast<TSWFDefineFont2*>(Info->Obj);
    if (!Tag) continue;
    // The first font matching name, bold and italic is imported; with no Name, the first
    // DefineFont2 is. If nothing matches, the font stays unchanged.
    bool Matches = Name.empty() || (Tag->FontName == Name && Tag->FontFlagsItalic == Italic &&
                                    Tag->FontFlagsBold == Bold);
    if (!Matches) continue;
    CopyFromDefineFont2(*Tag);
    return;
  }
}

// ---------------------------------------------------------------------------
// Copying and writing

void TFlashFont::Assign(const TBasedSWFObject& Source) {
  TFlashIDObject::Assign(Source);
  auto* Src = dynamic_cast<const TFlashFont*>(&Source);
  // Copying from something that is not a font, or from itself, stops after the base copy.
  if (!Src || Src == this) return;
  Device = Src->Device;
  Bold = Src->Bold;
  Italic = Src->Italic;
  EncodingType = Src->EncodingType;
  LanguageCode = Src->LanguageCode;
  SmallText = Src->SmallText;
  Ascent = Src->Ascent;
  Descent = Src->Descent;
  Leading = Src->Leading;
  KeepMetrics = Src->KeepMetrics;
  HasLayout = Src->HasLayout;
  Name = Src->Name;
  Size = Src->Size;
  LogFont = Src->LogFont;
  IsWide = Src->IsWide;
  UsedByStaticText = Src->UsedByStaticText;
  UsedByEditText = Src->UsedByEditText;
  // Characters are deep-copied with their used state. The face cache, the font's own code table
  // and the ink reach are not copied.
  Chars.clear();
  Chars.reserve(Src->Chars.size());
  for (const auto& C : Src->Chars) {
    auto Copy = std::make_unique<TFlashChar>(C->Code, C->IsWide);
    Copy->Assign(*C);
    Copy->IsUsed = C->IsUsed;
    Chars.push_back(std::move(Copy));
  }
}

namespace {

// The tag borrows the characters' outlines while it is written and gives
// them back whatever happens.
class TLentGlyphs {
public:
  // The outlines are moved into the tag in Owners' order, which must match the code table, and the
  // destructor moves them back even when writing throws.
  TLentGlyphs(TSWFDefineFont2& ATag, std::vector<TFlashChar*> AChars) : Tag(ATag), Owners(std::move(AChars)) {
    Tag.GlyphShapeTable.reserve(Owners.size());
    for (TFlashChar* C : Owners) Tag.GlyphShapeTable.push_back(std::move(C->ShapeRecords));
  }
  ~TLentGlyphs() {
    for (size_t I = 0; I < Owners.size(); ++I) Owners[I]->ShapeRecords = std::move(Tag.GlyphShapeTable[I]);
  }
  TLentGlyphs(const TLentGlyphs&) = delete;
  TLentGlyphs& operator=(const TLentGlyphs&) = delete;

private:
  TSWFDefineFont2& Tag;
  std::vector<TFlashChar*> Owners;
};

}  // namespace

void TFlashFont::WriteToStream(TBitsEngine& BE) {
  TSWFDefineFont2 Tag;
  // Without a movie, the tag is written for version 6.
  Tag.SWFVersion = Movie ? Movie->GetVersion() : 6;
  Tag.FontId = CharacterId;
  // An edit field needs layout, even when the font was not given any.
  Tag.FontFlagsHasLayout = HasLayout || UsedByEditText;
  Tag.FontFlagsShiftJIS = EncodingType == 1;
  Tag.FontFlagsANSI = EncodingType == 0;
  Tag.FontFlagsSmallText = SmallText;
  Tag.FontFlagsWideOffsets = false;
  Tag.FontFlagsWideCodes = WritesWideCodes();
  Tag.FontFlagsItalic = Italic;
  Tag.FontFlagsBold = Bold;
  Tag.LanguageCode = LanguageCode;
  Tag.FontName = Name;
  // The glyphs first: their ink may widen the metrics.
  if (WritesGlyphs()) LoadGlyphs();
  if (Tag.FontFlagsHasLayout || !Chars.empty()) EnsureMetrics();
  if (Tag.FontFlagsHasLayout) {
    Tag.FontAscent = ClampWord(Ascent);
    Tag.FontDescent = ClampWord(Descent);
    Tag.FontLeading = ClampShort(Leading);
  }
  // Without glyphs, the tag is written with an empty code table.
  if (!WritesGlyphs()) {
    Tag.WriteToStream(BE);
    return;
  }
  const std::vector<int32_t> Index = WrittenGlyphIndexes();
  std::vector<TFlashChar*> Written(static_cast<size_t>(std::count_if(Index.begin(), Index.end(),
                                                                     [](int32_t I) { return I >= 0; })));
  for (size_t I = 0; I < Chars.size(); ++I) {
    // Each used character lands at its written slot, so Written follows the code table order.
    if (Index[I] >= 0) Written[static_cast<size_t>(Index[I])] = Chars[I].get();
  }
  Tag.CodeTable.reserve(Written.size());
  for (TFlashChar* C : Written) {
    Tag.CodeTable.push_back(Tag.FontFlagsWideCodes ? C->WideCode : C->Code);
    if (!Tag.FontFlagsHasLayout) continue;
    Tag.FontAdvanceTable.push_back(ClampShort(C->Advance));
    // One empty bounds record is added per glyph, next to each advance.
    Tag.FontBoundsTable.emplace_back();
  }
  // Lent must live until the write ends; its destructor gives the outlines back.
  TLentGlyphs Lent(Tag, std::move(Written));
  Tag.WriteToStream(BE);
}

TFlashFont* FindFont(const TFlashFontList& List, const TFlashFont& Font, bool WithSize) {
  for (size_t I = 0; I < List.Count(); ++I) {
    TFlashFont* F = List.Get(I);
    // The first font with the same name, bold and italic is returned; Size is compared only with
    // WithSize, in scaled units.
    if (F->Name != Font.Name || F->Bold != Font.Bold || F->Italic != Font.Italic) continue;
    if (WithSize && F->Size != Font.Size) continue;
    return F;
  }
  return nullptr;
}

}  // namespace lumivox
