// The raster fall-back's player: fixtures played record by record onto the
// software rasteriser and compared with the independent renderings beside
// them on 4 x 4-pixel cells.
#include "movie/metafile/metafile_raster_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "movie/metafile/emf_device_context.h"
#include "movie/metafile/emf_reader.h"
#include "tests/movie/image_test_util.h"

namespace lumivox::test {
namespace {

const std::string Folder = std::string(LUMIVOX_SOURCE_DIR) + "/tests/movie/data/emf/";

// What the canvas does around the fall-back: the device context takes each
// record in, the fall-back paints it, then the record's geometry moves the
// current position or goes into the open path.
void Advance(TEMFDeviceContext& DC, const TEMFRecord& R) {
  TEMFPath Scratch;
  TEMFPath& Out = DC.Target(Scratch);
  switch (R.Type) {
    case emr::LINETO: DC.AddLineTo(Out, R.Point(8)); break;
    case emr::POLYLINETO:
    case emr::POLYLINETO16: DC.AddPolylineTo(Out, ReadPolyPoints(R, R.Type == emr::POLYLINETO16)); break;
    case emr::POLYBEZIERTO:
    case emr::POLYBEZIERTO16: DC.AddPolyBezier(Out, ReadPolyPoints(R, R.Type == emr::POLYBEZIERTO16), true); break;
    case emr::ARCTO: DC.AddArc(Out, R.Type, R.Rect(8), R.Point(24), R.Point(32)); break;
    case emr::ANGLEARC: DC.AddAngleArc(Out, R.Point(8), R.U32(16), R.F32(20), R.F32(24)); break;
    case emr::FILLPATH:
    case emr::STROKEPATH:
    case emr::STROKEANDFILLPATH: DC.DropPath(); break;
    default:
      if (!DC.InPath()) break;
      switch (R.Type) {
        case emr::POLYGON:
        case emr::POLYGON16: DC.AddPolyline(Out, ReadPolyPoints(R, R.Type == emr::POLYGON16), true); break;
        case emr::POLYLINE:
        case emr::POLYLINE16: DC.AddPolyline(Out, ReadPolyPoints(R, R.Type == emr::POLYLINE16), false); break;
        case emr::RECTANGLE: DC.AddRectangle(Out, R.Rect(8)); break;
        case emr::ELLIPSE: DC.AddEllipse(Out, R.Rect(8)); break;
        default: break;
      }
  }
}

struct TPlayed {
  TMetafileRasterPlayer Player;
  int Width = 0, Height = 0;
};

void Play(const std::string& Name, TPlayed& Out) {
  const TEMFFile File = TEMFFile::FromFile(Folder + Name + ".emf");
  TEMFDeviceContext DC;
  DC.Begin(File.Header);
  const TRect& F = File.Header.Frame;
  const double Left = F.Left * DC.PixelsPerMMX() / 100, Top = F.Top * DC.PixelsPerMMY() / 100;
  Out.Width = static_cast<int>(std::lround((F.Right - F.Left) * DC.PixelsPerMMX() / 100));
  Out.Height = static_cast<int>(std::lround((F.Bottom - F.Top) * DC.PixelsPerMMY() / 100));
  Out.Player.SetMapping(Left, Top, 1, 1);
  Out.Player.Begin(Out.Width, Out.Height, 1, 0xFFFFFF);
  for (size_t I = 0; I < File.RecordCount(); ++I) {
    const TEMFRecord R = File.Record(I);
    try {
      DC.Apply(R);
      Out.Player.PlayRecord(R, DC);
      Advance(DC, R);
    } catch (const EEMFRecordError&) {
    }
  }
}

struct TCells {
  int Cells = 0, Agreeing = 0;
};

TCells CompareCells(const TBMPReader& Ours, const TRGBAImage& Theirs) {
  TCells C;
  for (int Top = 0; Top + 4 <= Theirs.Height; Top += 4)
    for (int Left = 0; Left + 4 <= Theirs.Width; Left += 4) {
      long Sum = 0;
      for (int Y = Top; Y < Top + 4; ++Y)
        for (int X = Left; X < Left + 4; ++X) {
          const TRGBTriple P = Ours.GetPixel(Ours.IsBottomUp() ? Ours.RowCount() - 1 - Y : Y, X);
          const uint8_t* Q = Theirs.At(X, Y);
          Sum += std::abs(P.Red - Q[0]) + std::abs(P.Green - Q[1]) + std::abs(P.Blue - Q[2]);
        }
      ++C.Cells;
      C.Agreeing += Sum / 48.0 < 16;
    }
  return C;
}

struct TCase {
  const char* Name;
  const char* Reference;
  double MinAgreeing;
};

// The fixtures whose records the fall-back paints, against the reference
// that draws them as the system's playback does. Both references antialias
// and sample pixel centres, where the system lights the pixel right of and
// below a coordinate, so cells along every edge differ: the shares are set a
// few points below what the fall-back reaches (see the fixtures' README).
const TCase Cases[] = {
    {"rop2_xor", "libreoffice", 0.82},
    {"bitblt_rops", "libreoffice", 0.62},  // LibreOffice applies only some raster operations
    {"regions", "libreoffice", 0.72},      // LibreOffice ignores the clipping region
    {"dib_orientation", "libreoffice", 0.78},
    {"alphablend", "libreoffice", 0.82},
    {"mapmode_anisotropic", "emf2svg", 0.91},
    {"mapmode_himetric", "emf2svg", 0.90},
    {"mapmode_isotropic", "emf2svg", 0.90},
    {"mapmode_negative_extents", "emf2svg", 0.91},
    {"world_transform", "libreoffice", 0.90},
    {"lines_arcs", "libreoffice", 0.83},
    {"text_layout", "libreoffice", 0.84},
    {"raster_lines", "libreoffice", 0.87},
    {"raster_mapped_shapes", "libreoffice", 0.87},
    {"text_opaque_empty", "libreoffice", 0.95},
};

TEST(MetafileRasterPlayer, FixturesLookLikeTheirReferences) {
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TPlayed Played;
    Play(Case.Name, Played);
    const TBMPReader& Picture = Played.Player.Picture();
    const TRGBAImage Reference = PillowDecode(Folder + Case.Name + "." + Case.Reference + ".png");
    ASSERT_EQ(Picture.Width(), Reference.Width);
    ASSERT_EQ(Picture.RowCount(), Reference.Height);
    const TCells C = CompareCells(Picture, Reference);
    EXPECT_GE(C.Agreeing, Case.MinAgreeing * C.Cells) << C.Agreeing << " of " << C.Cells << " cells agree";
    RecordProperty(Case.Name, std::to_string(C.Agreeing) + "/" + std::to_string(C.Cells));
  }
}

}  // namespace
}  // namespace lumivox::test
