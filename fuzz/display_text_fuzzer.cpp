// Feeds arbitrary UTF-16 text, in two runs of two styles, to the line layout
// that puts a text item into display order (normalisation, FriBidi's
// ordering, HarfBuzz's shaping in installed faces, clusters) and to the
// character codes the fonts share: every cluster is real characters, never
// a surrogate, a shaped one has glyphs, and every code given is one a font
// can carry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "compose/display_text.h"
#include "movie/char_codes.h"
#include "movie/media/font_faces.h"
#include "swf/errors.h"

namespace {

std::unique_ptr<lumivox::TFontFaces> OpenFaces(const std::string& Name) {
  try {
    return std::make_unique<lumivox::TFontFaces>(Name, false, false, lumivox::FindFontFace(Name, false, false));
  } catch (const lumivox::ELumivoxError&) {
    return nullptr;  // no installed fonts: the layout still runs unshaped
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::unique_ptr<lumivox::TFontFaces> Sans = OpenFaces("DejaVu Sans");
  static const std::unique_ptr<lumivox::TFontFaces> Serif = OpenFaces("FreeSerif");
  if (Size < 1) return 0;
  std::u16string Text((Size - 1) / 2, u'\0');
  for (size_t I = 0; I < Text.size(); ++I) {
    Text[I] = static_cast<char16_t>(Data[1 + 2 * I] | (Data[2 + 2 * I] << 8));
  }
  const size_t Split = Text.empty() ? 0 : Data[0] % (Text.size() + 1);
  lumivox::TTextLine Line;
  Line.Runs.push_back({u"a", Text.substr(0, Split)});
  Line.Runs.push_back({u"b", Text.substr(Split)});
  const lumivox::TFacesOfFormat Faces = [](std::u16string_view Format) {
    return Format == u"a" ? Sans.get() : Serif.get();
  };
  lumivox::TCharCodes Codes;
  size_t Chars = 0;
  for (const lumivox::TDisplayRun& Run : lumivox::DisplayLine(Line, Faces)) {
    if (Run.TypedRun > 1 || Run.Format != Line.Runs[Run.TypedRun].Format) std::abort();
    for (const lumivox::TDisplayCluster& Cluster : Run.Clusters) {
      if (Cluster.Chars.empty()) std::abort();
      for (char32_t C : Cluster.Chars) {
        if (lumivox::IsSurrogate(C) || C > 0x10FFFF) std::abort();
      }
      Chars += Cluster.Chars.size();
      if (Cluster.Shape && (Cluster.Shape->Glyphs.empty() || Cluster.Shape->Chars != Cluster.Chars)) std::abort();
      const char16_t Code = Cluster.Shape ? Codes.CodeOfShape(*Cluster.Shape) : Codes.CodeOf(Cluster.Chars);
      if (Code == 0 || lumivox::IsSurrogate(Code)) std::abort();
      if (Cluster.Shape && Codes.ClusterOf(Code) != Cluster.Chars) std::abort();
      if (!Cluster.Shape && Cluster.Chars.size() > 1 && Codes.ClusterOf(Code) != Cluster.Chars) std::abort();
    }
  }
  // Normalisation may decompose a character into a few.
  if (Chars > 4 * Text.size()) std::abort();
  for (char16_t U : Codes.MapText(Text)) {
    if (lumivox::IsSurrogate(U)) std::abort();
  }
  return 0;
}
