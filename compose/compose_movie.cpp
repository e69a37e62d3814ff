/*
 * Builds a banner movie from a project snapshot and writes it out, collecting notes on everything
 * it had to leave out. A TComposer owns the movie and the banner text, and Compose runs its steps
 * in a fixed order: mask, preloader, counters, background, pictures, overlays, fonts, one-off
 * effects, click area and static items, then the "loopstart" frame, replaying effects, the timed
 * or one-by-one items and the loop end. Content and effect depths throw ECompositionError once
 * they reach OverlayFirstDepth, and overlay depths once they pass 0xFFFF. Missing or unreadable
 * templates, media files and pictures become notes rather than failures, and the text notes are
 * appended after the composer's own.
 */
#include "compose/compose_movie.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "compose/banner_text.h"
#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/media_files.h"
#include "compose/media_lookup.h"
#include "compose/params_value.h"
#include "compose/picture.h"
#include "compose/template_instance.h"
#include "compose/template_reader.h"
#include "movie/flash_external_movie.h"
#include "movie/flash_font.h"
#include "movie/flash_movie.h"
#include "movie/flash_sound.h"
#include "swf/codepage.h"
#include "swf/stream.h"

namespace lumivox {
namespace {

// Uses the current floating-point rounding mode, which by default rounds ties to even: 2.5 gives 2
// and 3.5 gives 4.
int RoundHalfEven(double Value) { return static_cast<int>(std::nearbyint(Value)); }

// Alpha is forced to 255, so project colours are always drawn fully opaque.
TSWFRGBARec Opaque(TColor Color) { return {ColorRed(Color), ColorGreen(Color), ColorBlue(Color), 255}; }

std::string To8Bit(const std::u16string& S) { return Utf16ToCodePage(S); }

// An empty path is never a file, and a filesystem error counts as the file not being there instead
// of throwing.
bool FileExists(const std::u16string& NativePath) {
  std::error_code Error;
  return !NativePath.empty() && std::filesystem::is_regular_file(ToFileSystemPath(NativePath), Error);
}

// Index is zero-based and shown one-based: Numbered("background image", 0, "is left out") gives
// "background image 1 is left out".
std::string Numbered(const std::string& What, size_t Index, const std::string& Rest) {
  return What + " " + std::to_string(Index + 1) + " " + Rest;
}

// The template as the user knows it: theme and file, or the file alone.
std::string TemplateName(const TEffectTemplate& Template) {
  // Theme T with file F gives "T/F"; an empty theme gives "F".
  return Utf16ToUtf8(Template.Theme.empty() ? Template.Template : Template.Theme + u"/" + Template.Template);
}

bool TemplateInstalled(std::u16string_view Folder, const TEffectTemplate& Template) {
  return FileExists(TemplateFilePath(Folder, Template));
}

std::string NotInstalled(const std::string& What, const TEffectTemplate& Template, const std::string& Consequence) {
  return "The " + What + " \"" + TemplateName(Template) + "\" is not installed: " + Consequence + ".";
}

// A template file that is there but damaged or empty costs what it would
// make, as a missing one does.
std::string UnreadableTemplate(const std::string& What, const TEffectTemplate& Template, const std::string& Reason,
                               const std::string& Consequence) {
  return "The " + What + " \"" + TemplateName(Template) + "\" cannot be read (" + Reason + "): " + Consequence + ".";
}

std::string UnreadableSwf(const std::u16string& File, const std::string& Reason, const std::string& Consequence) {
  return MediaFileNote("SWF file", {TMediaState::Unreadable, File, Reason}, Consequence);
}

std::string UnreadablePicture(const std::u16string& File, const std::string& Reason, const std::string& Consequence) {
  return MediaFileNote("picture file", {TMediaState::Unreadable, File, Reason}, Consequence);
}

// One composition: the movie, its two depth counters and the steps in order.
class TComposer {
public:
  // The movie frame is given in twips, 20 per pixel, so a 300 by 250 stage spans 6000 by 5000.
  TComposer(const TProjectSnapshot& ASnapshot, const std::string& AFontPrefix, const TComposeOptions& AOptions)
      : S(ASnapshot), FontPrefix(AFontPrefix), Options(AOptions), W(ASnapshot.Width), H(ASnapshot.Height),
        M(0, 0, ASnapshot.Width * 20, ASnapshot.Height * 20, static_cast<float>(ASnapshot.FrameRate), false),
        Text(ASnapshot, M.CharCodes()) {
    M.SetVersion(8);
    M.SetUsePixels(true);
    M.SetCompressed(S.Compress);
  }

  // Everything up to the first AddBackgroundEffects ends in the frame labelled "loopstart", the
  // frame AddLoopEnd goes back to; effects that replay on each loop and the items follow that
  // frame.
  void Compose() {
    AddMask();
    AddPreloader();
    AddCounters();
    AddBackground();
    AddBackgroundImages();
    AddSoundController();
    AddBorder();
    AddFonts();
    AddBackgroundEffects(false);
    AddClickArea();
    AddStaticItems();
    M.FrameLabel = "loopstart";
    M.FrameScript().Play();
    M.ShowFrame();
    AddBackgroundEffects(true);
    if (S.DisplayOneByOne) {
      AddItemsOneByOne();
    } else {
      AddItemsTimed();
    }
    AddLoopEnd();
    M.BuildBodyStream();
  }

  TFlashMovie& Movie() { return M; }
  TCompositionNotes Notes;  // what the composition itself left out
  const std::vector<std::string>& TextMessages() const { return Text.Messages(); }

private:
  const TProjectSnapshot& S;
  const std::string FontPrefix;
  const TComposeOptions Options;
  const int W, H;
  TFlashMovie M;
  const TBannerText Text;  // after M: its characters take codes of M's table
  int ContentDepth = 1;
  int OverlayDepth = OverlayFirstDepth;
  int EffectDepth = 0;

  // Hands out content depths 1, 2, 3 and so on, and stops before the overlay range, so content
  // never takes the depth of the sound controller or border.
  uint16_t NextContentDepth() {
    if (ContentDepth >= OverlayFirstDepth) {
      throw ECompositionError("The banner holds more content than its layout has depths for (depth " +
                              std::to_string(ContentDepth) + " would reach the sound controller and border from " +
                              std::to_string(OverlayFirstDepth) + "); remove some items, pictures or effects");
    }
    return static_cast<uint16_t>(ContentDepth++);
  }

  // Effect depths start at the content depth reached when effects are first added (see
  // AddBackgroundEffects) and have the same upper limit.
  uint16_t NextEffectDepth() {
    if (EffectDepth >= OverlayFirstDepth) {
      throw ECompositionError("The banner holds more background effects than its layout has depths for (depth " +
                              std::to_string(EffectDepth) + ")");
    }
    return static_cast<uint16_t>(EffectDepth++);
  }

  // Overlay depths must fit in 16 bits; the check keeps the cast below from wrapping.
  uint16_t NextOverlayDepth() {
    if (OverlayDepth > 0xFFFF) throw ECompositionError("No depth is left for the banner's overlays");
    return static_cast<uint16_t>(OverlayDepth++);
  }

  // The movie Build makes of a template, or null with a note when the
  // template file cannot be read.
  template <typename TBuild>
  std::unique_ptr<TFlashMovie> FromTemplate(const std::string& What, const TEffectTemplate& Template,
                                            const std::string& Consequence, TBuild&& Build) {
    // Only ETemplateReadError becomes a note; any other exception goes on to the caller and ends
    // the composition.
    try {
      return Build();
    } catch (const ETemplateReadError& Error) {
      Notes.push_back(UnreadableTemplate(What, Template, Error.Reason(), Consequence));
      return nullptr;
    }
  }

  // A picture the decoder finished with made-up pixels: the banner keeps
  // what is drawn, and says so.
  void NoteCutShortPicture(const std::string& File, const TEncodedPicture& Picture) {
    if (Picture.CutShort) Notes.push_back(PictureCutShortNote(File));
  }

  // Used by both the mask and the border so they follow the same outline; any shape value other
  // than rounded or circle gives a plain rectangle.
  TFlashShape* StageShape() {
    if (S.Shape == StageShapeRounded) return M.AddRoundRect(0, 0, W, H, S.ShapeRadius);
    if (S.Shape == StageShapeCircle) return M.AddEllipse(0, 0, W, H);
    return M.AddRectangle(0, 0, W, H);
  }

  // Saves an instantiated template, imports it as a sprite with ids of this
  // movie and places it; the template movie is freed here.
  TFlashPlaceObject* PlaceTemplate(std::unique_ptr<TFlashMovie> Template, uint16_t Depth,
                                   TFlashExternalMovie** Imported = nullptr) {
    // The template is serialized to memory, and reset frees the template movie as soon as its
    // bytes are in Stream, before the import.
    TMemoryStream Stream;
    Template->SaveToStream(Stream);
    Template.reset();
    TFlashExternalMovie* Ext = M.ImportSWFStream(Stream, 3, true);
    if (Imported) *Imported = Ext;
    return M.PlaceObject(Ext->Sprite.get(), Depth);
  }

  // Step 2: the stage shape masks everything on the main timeline.
  void AddMask() {
    TFlashShape* Shape = StageShape();
    Shape->SetSolidColor(TSWFRGBARec{255, 255, 255, 255});
    TFlashSprite* Sprite = M.AddSprite(Shape);
    M.PlaceObject(Sprite, NextContentDepth())->SetName("movieShapeMaskMC");
    // The script pushes the mask clip, the argument count 1 and this, then calls
    // this.setMask(movieShapeMaskMC) and drops the result.
    TFlashActionScript& A = M.FrameScript();
    A.Push({std::string("movieShapeMaskMC")});
    A.GetVariable();
    A.Push({int64_t{1}, std::string("this")});
    A.GetVariable();
    A.Push({std::string("setMask")});
    A.CallMethod();
    A.Pop();
    M.ShowFrame();
  }

  // Depth of the preloader's backing rectangle, with the preloader clip one above it; -1 means
  // nothing was placed, and AddCounters removes both depths otherwise.
  int PreloaderDepth = -1;

  // Step 3.
  void AddPreloader() {
    // No preloader option, no template or an empty template name skips the step silently; only an
    // uninstalled or unreadable template is reported.
    if (!S.Preloader || !S.PreloaderTemplate || S.PreloaderTemplate->Template.empty()) return;
    if (!TemplateInstalled(u"preloader", *S.PreloaderTemplate)) {
      Notes.push_back(NotInstalled("preloader", *S.PreloaderTemplate, "the banner has no preloader"));
      return;
    }
    auto Preloader = FromTemplate("preloader", *S.PreloaderTemplate, "the banner has no preloader",
                                  [this] { return BuildPreloaderMovie(S); });
    if (!Preloader) return;
    // The backing is black unless the template has a Bg.BgColor parameter, matched without case;
    // the first such parameter wins.
    TColor Backing = 0;
    for (const TTemplateParam& P : S.PreloaderTemplate->Params) {
      if (SameTextNoCase(P.Name, u"Bg.BgColor")) {
        Backing = HexToColor(P.Value);
        break;
      }
    }
    TFlashShape* Rect = M.AddRectangle(0, 0, W, H);
    Rect->SetSolidColor(Opaque(Backing));
    const uint16_t P = NextContentDepth();
    M.PlaceObject(Rect, P);
    PreloaderDepth = P;
    TFlashExternalMovie* Ext = nullptr;
    TFlashPlaceObject* Place = PlaceTemplate(std::move(Preloader), NextContentDepth(), &Ext);
    const TRect& R = Ext->Reader->GetFrameRectTwips();
    const double PW = (R.Right - R.Left) / 20.0, PH = (R.Bottom - R.Top) / 20.0;
    double DX = 0, DY = 0, SX = 1, SY = 1;
    // Each axis is handled on its own: a smaller preloader is centred and a larger or equal one is
    // scaled to fit. On a 300 by 250 stage a 200 by 400 preloader gets DX 50, DY 0, SX 1 and SY
    // 0.625.
    if (W > PW) {
      DX = (W - PW) / 2;
    } else if (PW > 0) {
      SX = W / PW;
    }
    if (H > PH) {
      DY = (H - PH) / 2;
    } else if (PH > 0) {
      SY = H / PH;
    }
    // The cast truncates the offsets to whole pixels.
    Place->SetTranslate(static_cast<int32_t>(DX), static_cast<int32_t>(DY));
    Place->SetScale(static_cast<float>(SX), static_cast<float>(SY));
    M.ShowFrame();
  }

  // Steps 4 to 6.
  void AddCounters() {
    // The preloader's backing and clip are removed in the frame after the preloader's own frame.
    if (PreloaderDepth >= 0) {
      M.RemoveObject(static_cast<uint16_t>(PreloaderDepth));
      M.RemoveObject(static_cast<uint16_t>(PreloaderDepth + 1));
    }
    if (S.Loop) {
      // g_loopcount holds the number of loops left, which AddLoopEnd counts down.
      M.FrameScript().Push({std::string("g_loopcount"), int64_t{S.LoopCount}});
      M.FrameScript().SetVariable();
    }
    if (S.Sound) AddSoundIfThere();
    M.FrameScript().Play();
    M.ShowFrame();
    M.HasBackgroundColor = false;
  }

  void AddSoundIfThere() {
    // Sound switched on without a file chosen is nothing to report.
    if (S.SoundFile.empty()) return;
    // Any state other than Found is reported, and the banner goes without sound.
    const TMediaFile File = FindMediaFile(ResolvePath(S.SoundFile, u""));
    if (File.State != TMediaState::Found) {
      Notes.push_back(MediaFileNote("sound file", File, "the banner has no sound"));
      return;
    }
    // With sound off in the options, a found file is still looked up, so a missing file gets the
    // same note either way.
    if (Options.WithSound) AddSound(File.Path);
  }

  void AddSound(const std::u16string& File) {
    TFlashSound* Sound = M.AddSound(Utf16ToUtf8(File));
    if (const std::string Cut = Sound->CutShort(); !Cut.empty()) {
      Notes.push_back("The sound file \"" + Utf16ToUtf8(File) + "\" is cut short (" + Cut +
                      "): the banner plays what there is.");
    }
    // Exported as "moviesound" so attachSound in the script below can find the sound by that name.
    M.ExportAsset("moviesound", Sound->CharacterId);
    TFlashActionScript& A = M.FrameScript();
    // -1 stands for endless repeats; any other value is the number of repeats the script may still
    // start.
    A.Push({std::string("g_soundloopcount"), int64_t{S.SoundLoop ? S.SoundLoopCount : -1}});
    A.SetVariable();
    // With constants 0 to 5 in this order, the script amounts to moviesound = new Sound();
    // moviesound.attachSound("moviesound"); moviesound.start(); and then stores a function as
    // moviesound.onSoundComplete.
    A.ConstantPool({"moviesound", "Sound", "attachSound", "start", "onSoundComplete", "g_soundloopcount"});
    A.PushConstant(0);
    A.Push({0.0});
    A.PushConstant(1);
    A.NewObject();
    A.SetVariable();
    A.PushConstant(0);
    A.Push({int64_t{1}});
    A.PushConstant(0);
    A.GetVariable();
    A.PushConstant(2);
    A.CallMethod();
    A.Pop();
    EmitSoundStart(A);
    A.PushConstant(0);
    A.GetVariable();
    A.PushConstant(4);
    // The handler decrements g_soundloopcount unless it is -1, then restarts the sound unless it
    // is 0. With a count of 2, the first completion leaves 1 and restarts, and the second leaves 0
    // and stops; -1 restarts forever.
    TSWFActionDefineFunction* F = A.DefineFunction("", {});
    // Count a limited number of repetitions down, then start again while any is left.
    A.PushConstant(5);
    A.GetVariable();
    A.Push({int64_t{-1}});
    A.Equals2();
    A.Not();
    A.Not();
    TSWFActionIf* Forever = A.If();
    A.PushConstants({5, 5});
    A.GetVariable();
    A.Decrement();
    A.SetVariable();
    A.PlaceMarker(Forever->GetTargetMarker());
    A.PushConstant(5);
    A.GetVariable();
    A.Push({0.0});
    A.Equals2();
    A.Not();
    A.Not();
    TSWFActionIf* Done = A.If();
    EmitSoundStart(A);
    A.PlaceMarker(Done->GetTargetMarker());
    A.PlaceMarker(F->GetBodyEndMarker());
    // Stores the function as moviesound.onSoundComplete, using the object and member name pushed
    // before DefineFunction.
    A.SetMember();
  }

  // Pushes zero arguments, then calls moviesound.start() and discards the result.
  static void EmitSoundStart(TFlashActionScript& A) {
    A.Push({0.0});
    A.PushConstant(0);
    A.GetVariable();
    A.PushConstant(3);
    A.CallMethod();
    A.Pop();
  }

  // Step 7.
  void AddBackground() {
    TFlashShape* Rect = M.AddRectangle(0, 0, W, H);
    if (S.BgColorType == BgColorSolid) {
      Rect->SetSolidColor(Opaque(S.SolidColor));
    } else if (S.BgColorType == BgColorGradient && S.GradientStyle == GradientRadial) {
      TSWFGradientFill* Fill = Rect->SetRadialGradient(Opaque(S.GradientStart), Opaque(S.GradientEnd), 50, 50);
      // The radius is a percentage of the stage: RadialRadius 60 gives Lo 0.2 and Hi 0.8, so on a
      // 300-pixel-wide stage the gradient spans 60 to 240 pixels, which is 1200 to 4800 twips.
      const double Lo = 0.5 - S.RadialRadius / 200.0, Hi = 0.5 + S.RadialRadius / 200.0;
      TRect R;
      R.Left = static_cast<int32_t>(Lo * W * 20);
      R.Top = static_cast<int32_t>(Lo * H * 20);
      R.Right = static_cast<int32_t>(Hi * W * 20);
      R.Bottom = static_cast<int32_t>(Hi * H * 20);
      Fill->FitToRect(R);
    } else if (S.BgColorType == BgColorGradient) {
      Rect->SetLinearGradient(Opaque(S.GradientStart), Opaque(S.GradientEnd), static_cast<float>(S.LinearRotation));
    }
    M.PlaceObject(Rect, NextContentDepth());
  }

  // Step 8.
  void AddBackgroundImages() {
    // Background images need the BgImage switch; null entries are passed over, and each missing
    // entry is noted under its one-based number.
    if (!S.BgImage) return;
    for (size_t I = 0; I < S.BgImages.size(); ++I) {
      const TBackgroundImage* Entry = S.BgImages[I];
      if (!Entry) continue;
      const std::u16string Asked = ResolvePath(Entry->FileName, u"");
      // The kind is taken from the requested path before the lookup, so the note names the right
      // kind of file even when it is missing.
      const bool Swf = GetFileKind(Asked) == FileKindSwf;
      const TMediaFile File = FindMediaFile(Asked);
      if (File.State != TMediaState::Found) {
        Notes.push_back(MediaFileNote(Swf ? "SWF file" : "picture file", File,
                                      Numbered("background image", I, "is left out")));
        continue;
      }
      if (Swf) {
        AddBackgroundSwf(*Entry, File.Path, I);
      } else {
        AddBackgroundPicture(*Entry, File.Path, I);
      }
    }
  }

  void AddBackgroundSwf(const TBackgroundImage& Entry, const std::u16string& File, size_t Index) {
    TFlashExternalMovie* Ext = nullptr;
    try {
      // Only ESwfFileError becomes a note here.
      Ext = ImportSwfFile(M, File);
    } catch (const ESwfFileError& Error) {
      Notes.push_back(UnreadableSwf(File, Error.Reason(), Numbered("background image", Index, "is left out")));
      return;
    }
    TFlashPlaceObject* Place = M.PlaceObject(Ext->Sprite.get(), NextContentDepth());
    const TRect& R = Ext->Reader->GetFrameRectTwips();
    // The SWF's frame size, rounded to whole pixels.
    const int SW = RoundHalfEven((R.Right - R.Left) / 20.0), SH = RoundHalfEven((R.Bottom - R.Top) / 20.0);
    switch (Entry.Position) {
      // Tile is handled like Stretch for an SWF: a 100 by 50 clip on a 300 by 250 stage is scaled
      // by 3 and 5. A zero size leaves the scale at its default.
      case BgPositionStretch:
      case BgPositionTile:
        Place->SetPosition(0, 0);
        if (SW > 0 && SH > 0) {
          Place->SetScale(static_cast<float>(static_cast<double>(W) / SW), static_cast<float>(static_cast<double>(H) / SH));
        }
        break;
      case BgPositionCustom: {
        Place->SetScale(Entry.XScale / 100.0f, Entry.YScale / 100.0f);
        Place->SetRotate(static_cast<float>(Entry.Rotate));
        const double A = Entry.Rotate * std::numbers::pi / 180.0;
        // SX and SY are half the scaled size. The position is shifted by an offset built from them
        // and the angle: zero at 0 degrees, and 25 by 75 for a scaled 100 by 50 clip at 90 degrees
        // (cos 0, sin 1).
        const double SX = Entry.XScale * SW / 200.0, SY = Entry.YScale * SH / 200.0;
        Place->SetPosition(Entry.Left + RoundHalfEven(SX - SX * std::cos(A) - SY * std::sin(A)),
                           Entry.Top + RoundHalfEven(SX * std::sin(A) + SY - SY * std::cos(A)));
        break;
      }
      default:
        // Integer division centres the clip: a 101-pixel-wide clip on a 300-pixel stage sits at
        // 99.
        Place->SetPosition((W - SW) / 2, (H - SH) / 2);
        break;
    }
  }

  QImage LoadBackgroundPicture(const TBackgroundImage& Entry, const std::string& Path) const {
    switch (Entry.Position) {
      case BgPositionStretch: return LoadCoveringPicture(Path, W, H);
      case BgPositionTile: return LoadCroppedPicture(Path, W, H, false);
      case BgPositionCustom: return LoadScaledPicture(Path, Entry.XScale, Entry.YScale);
      default: return LoadCroppedPicture(Path, W, H, true);
    }
  }

  void AddBackgroundPicture(const TBackgroundImage& Entry, const std::u16string& File, size_t Index) {
    const std::string Path = Utf16ToUtf8(File);
    // The recipe changes whenever position, scales or stage size change, since
    // LoadBackgroundPicture's result depends on them.
    const std::string Recipe = "background " + std::to_string(Entry.Position) + " " + std::to_string(Entry.XScale) + " " +
                               std::to_string(Entry.YScale) + " " + std::to_string(W) + "x" + std::to_string(H);
    std::shared_ptr<const TEncodedPicture> Picture;
    try {
      Picture = PreparedPicture(Path, Recipe, S.JpegQuality, [&] { return LoadBackgroundPicture(Entry, Path); });
    } catch (const EPictureError& Error) {
      // A picture the decoder cannot make anything of costs its place, as a missing one does.
      Notes.push_back(UnreadablePicture(File, Error.Reason(), Numbered("background image", Index, "is left out")));
      return;
    }
    // A cut-short picture is still added, after its note.
    NoteCutShortPicture(Path, *Picture);
    TFlashImage* Image = AddEncodedPicture(M, *Picture);
    const int IW = Picture->Width, IH = Picture->Height;
    TFlashShape* Rect = nullptr;
    switch (Entry.Position) {
      case BgPositionStretch:
        Rect = M.AddRectangle(0, 0, W, H);
        Rect->SetImageFill(*Image, 1);
        break;
      case BgPositionTile:
        Rect = M.AddRectangle(0, 0, W, H);
        Rect->SetImageFill(*Image, 2, 1, 1);
        break;
      case BgPositionCustom:
        Rect = M.AddRectangle(0, 0, IW, IH);
        Rect->SetImageFill(*Image, 1);
        break;
      default:
        // Both corners are given: a 200 by 100 picture on a 300 by 250 stage spans 50,75 to
        // 250,175.
        Rect = M.AddRectangle((W - IW) / 2, (H - IH) / 2, (IW + W) / 2, (IH + H) / 2);
        Rect->SetImageFill(*Image, 1);
        break;
    }
    TFlashPlaceObject* Place = M.PlaceObject(Rect, NextContentDepth());
    // Only the custom position rotates and moves the placed rectangle; the other positions already
    // sit in place.
    if (Entry.Position != BgPositionCustom) return;
    Place->SetRotate(static_cast<float>(Entry.Rotate));
    const double A = Entry.Rotate * std::numbers::pi / 180.0;
    // The same offset as for a custom SWF, built from half the picture size and the angle; it is
    // zero at 0 degrees.
    Place->SetPosition(Entry.Left + RoundHalfEven(IW / 2.0 - std::cos(A) * IW / 2.0 - std::sin(A) * IH / 2.0),
                       Entry.Top + RoundHalfEven(std::sin(A) * IW / 2.0 + IH / 2.0 - std::cos(A) * IH / 2.0));
  }

  // Step 9.
  void AddSoundController() {
    if (!S.SoundController) return;
    const TEffectTemplate* Chosen = S.SoundControllerTemplate;
    // A null template skips the installed check and is built outside FromTemplate, so its read
    // errors are not turned into notes. A chosen template with an empty name skips only the
    // installed check.
    if (Chosen && !Chosen->Template.empty() && !TemplateInstalled(u"audio", *Chosen)) {
      Notes.push_back(NotInstalled("sound controller", *Chosen, "the banner has no sound controller"));
      return;
    }
    auto Controller = Chosen ? FromTemplate("sound controller", *Chosen, "the banner has no sound controller",
                                            [this] { return BuildSoundControllerMovie(S); })
                             : BuildSoundControllerMovie(S);
    if (!Controller) return;
    // An overlay depth puts the controller above all content and effects, at the project's
    // controller position.
    PlaceTemplate(std::move(Controller), NextOverlayDepth())->SetTranslate(S.SoundControllerLeft, S.SoundControllerTop);
  }

  // Step 10.
  void AddBorder() {
    if (!S.Border) return;
    TFlashShape* Shape = StageShape();
    // The border width is clamped to 16 bits, so a negative size becomes 0.
    Shape->SetLineStyle(static_cast<uint16_t>(std::clamp(S.BorderSize, 0, 0xFFFF)), Opaque(S.BorderColor));
    M.PlaceObject(Shape, NextOverlayDepth());
  }

  // Step 11.
  void AddFonts() {
    // Each non-null style gets its own embedded font holding exactly the codes its runs use. The
    // font is exported under FontPrefix plus the style name, and BuildTextEffectMovie is given the
    // same prefix.
    for (const TFontFormat* Style : S.FontStyles) {
      if (!Style) continue;
      TFlashFont* Font = M.AddFont(To8Bit(Style->FontName), Style->Bold, Style->Italic, Style->Size, false);
      for (char16_t Code : Text.StyleCodes(Style->Name)) Font->AddCode(Code);
      Font->SetHasLayout(true);
      M.ExportAsset(FontPrefix + To8Bit(Style->Name), Font->CharacterId);
    }
  }

  // Steps 12 and 16: the effects that replay on every loop come after "loopstart".
  void AddBackgroundEffects(bool Replaying) {
    if (!S.AddBgEffect) return;
    if (!Replaying) {
      // On the first call, effects start at the current content depth and content jumps to three
      // times that. With ContentDepth 6, effects start at 6 and content resumes at 18.
      EffectDepth = ContentDepth;
      ContentDepth *= 3;
    }
    for (int I = 0; I < S.BgEffectCount(); ++I) {
      // Each call adds only the effects whose replay setting matches its own, so every effect is
      // added in exactly one of the two calls.
      if (IsReplayOnLoop(S, I) != Replaying) continue;
      const TEffectTemplate* Chosen = S.BgEffects[static_cast<size_t>(I)];
      if (Chosen && !TemplateInstalled(u"background", *Chosen)) {
        Notes.push_back(NotInstalled("background effect", *Chosen, "background effect " + std::to_string(I + 1) + " is left out"));
        continue;
      }
      // A null entry leaves its effect out without a note.
      auto Effect = Chosen ? FromTemplate("background effect", *Chosen,
                                          "background effect " + std::to_string(I + 1) + " is left out",
                                          [&] { return BuildBackgroundEffectMovie(S, I, &Notes); })
                           : nullptr;
      if (Effect) PlaceTemplate(std::move(Effect), NextEffectDepth());
    }
  }

  // Step 13: an invisible sprite over the stage whose release opens the link.
  void AddClickArea() {
    if (!S.UrlOnClick) return;
    TFlashShape* Rect = M.AddRectangle(0, 0, W, H);
    Rect->SetSolidColor(TSWFRGBARec{255, 255, 255, 255});
    TFlashSprite* Sprite = M.AddSprite();
    Sprite->PlaceObject(Rect, 0);
    TFlashPlaceObject* Place = M.PlaceObject(Sprite, NextContentDepth());
    // Adding -255 to alpha makes the sprite invisible while its release script still runs.
    Place->ColorTransform().SetAddA(-255);
    TFlashActionScript& A = *Place->ReleaseScript();
    if (S.UrlOnClickKind == UrlKindClickTag) {
      // A clip event runs in the clip's own scope, where a bare variable
      // is always undefined: without an object the variable is the movie's,
      // where a page's FlashVars land.
      A.Push({To8Bit(S.ClickTagObject.empty() ? std::u16string(u"_level0") : S.ClickTagObject)});
      A.GetVariable();
      A.Push({To8Bit(S.ClickTagArgument)});
      A.GetMember();
      A.Push({To8Bit(S.UrlOnClickTarget)});
      A.GetURL2(false, false, 0);
    } else if (!S.UrlOnClickAddress.empty()) {
      A.GetURL(To8Bit(S.UrlOnClickAddress), To8Bit(S.UrlOnClickTarget));
    }
  }

  // Null when the item is left out (its effect is not installed or cannot be
  // read, or its file is missing, empty or cannot be read).
  std::unique_ptr<TFlashMovie> BuildItemMovie(int Index, bool IsStatic) {
    const TStageItem& Item = *S.Items[static_cast<size_t>(Index)];
    // An SWF item uses no effect: whether its effect is installed does not matter.
    if (Item.IsImage && GetFileKind(ResolvePath(Item.ImageFile, u"")) == FileKindSwf)
      return BuildSwfItemMovie(S, Index, IsStatic, &Notes);
    if (Item.Effect && !TemplateInstalled(Item.IsImage ? u"image" : u"text", *Item.Effect)) {
      const std::string Kind = Item.IsImage ? "image" : "text";
      Notes.push_back(NotInstalled(Kind + " effect", *Item.Effect, Kind + " item " + std::to_string(Index + 1) + " is left out"));
      return nullptr;
    }
    if (!Item.IsImage && Text.LeftOut(Index)) return nullptr;
    if (!Item.Effect) return nullptr;
    const std::string Kind = Item.IsImage ? "image" : "text";
    return FromTemplate(Kind + " effect", *Item.Effect, Kind + " item " + std::to_string(Index + 1) + " is left out", [&] {
      return Item.IsImage ? BuildImageEffectMovie(S, Index, &Notes) : BuildTextEffectMovie(S, Index, FontPrefix, Text);
    });
  }

  // Step 14.
  void AddStaticItems() {
    for (int I = 0; I < S.ItemCount(); ++I) {
      // Static items are placed in the frame labelled "loopstart", in list order.
      if (!S.Items[static_cast<size_t>(I)] || !S.Items[static_cast<size_t>(I)]->StaticText) continue;
      auto Item = BuildItemMovie(I, true);
      if (Item) PlaceTemplate(std::move(Item), NextContentDepth());
    }
  }

  std::vector<int> DynamicItems() const {
    std::vector<int> Indexes;
    for (int I = 0; I < S.ItemCount(); ++I) {
      if (S.Items[static_cast<size_t>(I)] && !S.Items[static_cast<size_t>(I)]->StaticText) Indexes.push_back(I);
    }
    return Indexes;
  }

  // Step 17, one-by-one mode: each item waits for the one before to end.
  void AddItemsOneByOne() {
    // First marks where the dynamic items' depths begin, so FadeOutPlaced can remove every one of
    // them.
    const int First = ContentDepth;
    std::vector<std::string> PlacedNames;
    for (int Index : DynamicItems()) {
      const TStageItem& Item = *S.Items[static_cast<size_t>(Index)];
      // RemovePrev fades out and removes all items placed before this one.
      if (Item.RemovePrev && !PlacedNames.empty()) FadeOutPlaced(First, PlacedNames);
      auto Movie = BuildItemMovie(Index, false);
      if (!Movie) continue;
      const std::string Name = "dynamictext" + std::to_string(Index);
      PlaceTemplate(std::move(Movie), NextContentDepth())->SetName(Name);
      PlacedNames.push_back(Name);
      TFlashActionScript& A = M.FrameScript();
      // The timeline stops on each item's frame, with g_effectcount set to 1.
      A.Stop();
      A.Push({std::string("g_effectcount"), int64_t{1}});
      A.SetVariable();
      M.ShowFrame();
    }
  }

  void FadeOutPlaced(int First, const std::vector<std::string>& Names) {
    // Twenty frames bring alpha down through 100, 95 and so on to 5. Then every depth from First
    // up to the next content depth is removed.
    for (int I = 0; I < 20; ++I) {
      TFlashActionScript& A = M.FrameScript();
      for (const std::string& Name : Names) {
        A.Push({std::string("this")});
        A.GetVariable();
        A.Push({Name});
        A.GetMember();
        A.Push({std::string("_alpha"), int64_t{100 - 5 * I}});
        A.SetMember();
      }
      M.ShowFrame();
    }
    for (int Depth = First; Depth < ContentDepth; ++Depth) M.RemoveObject(static_cast<uint16_t>(Depth));
  }

  void ShowFrames(long long Count) {
    while (Count > 0) {
      // ShowFrame takes a 16-bit count, so 70000 frames are shown as 65535 and then 4465.
      const auto Step = static_cast<uint16_t>(std::min<long long>(Count, 0xFFFF));
      M.ShowFrame(Step);
      Count -= Step;
    }
  }

  // Step 17, timed mode: items enter at their own times, in order of entry.
  void AddItemsTimed() {
    std::vector<int> Order = DynamicItems();
    // Stable: equal entry times keep list order.
    std::stable_sort(Order.begin(), Order.end(), [this](int A, int B) {
      return S.Items[static_cast<size_t>(A)]->StageEnter < S.Items[static_cast<size_t>(B)]->StageEnter;
    });
    TSWFActionPush* Count = nullptr;
    if (!Order.empty()) {
      // The push starts at 0 and is kept so its last value can be set once the number of built
      // items is known.
      Count = M.FrameScript().Push({std::string("g_effectcount"), int64_t{0}});
      M.FrameScript().SetVariable();
    }
    long long T = 0;
    int64_t Built = 0;
    for (int Index : Order) {
      // Entry time in seconds times the frame rate, rounded: at 12 fps an item entering at 2.54 s
      // starts at frame 30.
      const long long E = std::llround(std::nearbyint(static_cast<double>(S.FrameRate) *
                                                      static_cast<double>(S.Items[static_cast<size_t>(Index)]->StageEnter)));
      // Items entering at or before the current frame share it, since no frames are ever taken
      // back.
      if (E > T) {
        ShowFrames(E - T);
        T = E;
      }
      auto Movie = BuildItemMovie(Index, false);
      if (!Movie) continue;
      PlaceTemplate(std::move(Movie), NextContentDepth());
      ++Built;
    }
    // Only the clips that are there count down: a missing item must not keep the banner waiting.
    if (Count) Count->GetValueInfo(Count->GetValueCount() - 1).SetValue(Built);
    M.FrameScript().Stop();
    M.ShowFrame();
  }

  // Step 18.
  void AddLoopEnd() {
    TFlashActionScript& A = M.FrameScript();
    // Without looping, the end frame goes back to "loopstart" and plays forever.
    if (!S.Loop) {
      A.GoToLabel("loopstart");
      A.Play();
      M.ShowFrame();
      return;
    }
    // g_loopcount is decremented; while it stays above 0 the timeline goes back to "loopstart",
    // otherwise it stops and, with UrlOnClose, opens the close link. With LoopCount 2, the first
    // end leaves 1 and replays, and the second leaves 0 and stops.
    A.ConstantPool({"g_loopcount"});
    A.PushConstants({0, 0});
    A.GetVariable();
    A.Push({int64_t{1}});
    A.Subtract();
    A.SetVariable();
    A.PushConstant(0);
    A.GetVariable();
    A.Push({0.0});
    A.Greater();
    A.Not();
    TSWFActionIf* Last = A.If();
    A.GoToLabel("loopstart");
    A.Play();
    TSWFActionJump* Skip = A.Jump();
    A.PlaceMarker(Last->GetTargetMarker());
    A.Stop();
    if (S.UrlOnClose) EmitCloseLink(A);
    A.PlaceMarker(Skip->GetTargetMarker());
    M.ShowFrame();
  }

  void EmitCloseLink(TFlashActionScript& A) {
    // The click-tag form reads clickTAG from _level0 and opens it in the close target.
    if (S.UrlOnCloseKind == UrlKindClickTag) {
      A.Push({std::string("_level0")});
      A.GetVariable();
      A.Push({std::string("clickTAG")});
      A.GetMember();
      A.Push({To8Bit(S.UrlOnCloseTarget)});
      A.GetURL2(false, false, 0);
    } else if (!S.UrlOnCloseAddress.empty()) {
      A.GetURL(To8Bit(S.UrlOnCloseAddress), To8Bit(S.UrlOnCloseTarget));
    }
  }
};

}  // namespace

TCompositionNotes ComposeMovie(const TProjectSnapshot& Snapshot, const std::u16string& OutFile,
                               const std::string& FontPrefix, const TComposeOptions& Options) {
  TCompositionNotes Notes;
  // The notes come from the stream overload, run inside the callback that WriteFileReplacing gives
  // the output stream to.
  WriteFileReplacing(Utf16ToUtf8(OutFile), [&](TStream& Out) { Notes = ComposeMovie(Snapshot, Out, FontPrefix, Options); });
  return Notes;
}

TCompositionNotes ComposeMovie(const TProjectSnapshot& Snapshot, TStream& Out, const std::string& FontPrefix,
                               const TComposeOptions& Options) {
  // The movie is saved only after Compose returns, so a thrown ECompositionError leaves Out
  // untouched by this function.
  TComposer Composer(Snapshot, FontPrefix, Options);
  Composer.Compose();
  Composer.Movie().SaveToStream(Out);
  TCompositionNotes Notes = Composer.Notes;
  const std::vector<std::string>& TextNotes = Composer.TextMessages();
  // The text messages come after the composer's own notes.
  Notes.insert(Notes.end(), TextNotes.begin(), TextNotes.end());
  return Notes;
}

std::u16string CollectFormatText(const TProjectSnapshot& Snapshot, std::u16string_view StyleName) {
  std::u16string Text;
  // Each non-null text item's formatted text goes to AppendFormatText with the style name, in item
  // order.
  for (const TStageItem* Item : Snapshot.Items) {
    if (Item && !Item->IsImage) AppendFormatText(Item->FormattedText, StyleName, Text);
  }
  return Text;
}

}  // namespace lumivox
