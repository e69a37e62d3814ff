/*
 * Builds one small Flash movie for each use of an effect template (sound controller, preloader,
 * background effect, text item or image item) and a wrapper movie for each SWF item. A template
 * build reads the template's SWF from its folder and copies its tags into a new movie. Before the
 * first DoAction it inserts a script that sets ParamsValue, followed by the item's link handler,
 * and it replaces placeholder bitmap and sprite pairs with the user's picture under the same ids.
 * The SWF wrapper adds frame scripts that count down the delay and the duration and, at the end,
 * lower the parent's g_effectcount. When a Notes list is given, a missing or unreadable file is
 * recorded there and the item or picture is left out; without Notes, decode and import errors
 * reach the caller.
 */
#include "compose/template_instance.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_set>

#include "compose/banner_text.h"
#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/media_files.h"
#include "compose/media_lookup.h"
#include "compose/params_value.h"
#include "compose/picture.h"
#include "compose/template_reader.h"
#include "movie/flash_external_movie.h"
#include "swf/action_tags.h"
#include "swf/codepage.h"
#include "swf/control_tags.h"
#include "swf/display_list_tags.h"
#include "swf/sprite_tags.h"

namespace lumivox {
namespace {

// SWF tag codes the copy checks: DoAction marks where the parameter script goes, JPEG2 bitmaps and
// sprites can be placeholders, and ExportAssets can name dropped placeholders.
constexpr uint16_t DoActionId = 12;
constexpr uint16_t DefineBitsJPEG2Id = 21;
constexpr uint16_t DefineSpriteId = 39;
constexpr uint16_t ExportAssetsId = 56;
// Longest string piece of one push: a Push record holds at most 65,535 bytes.
constexpr size_t ParamsPieceBytes = 60000;

// std::nearbyint uses the current rounding mode; in the default mode halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double Value) { return static_cast<int>(std::nearbyint(Value)); }

std::string ToUtf8(const std::u16string& S) { return Utf16ToUtf8(S); }
// Link addresses and targets are written in the code page, while ParamsValue is written as UTF-8.
std::string To8Bit(const std::u16string& S) { return Utf16ToCodePage(S); }

bool IsShapeTag(uint16_t Id) { return Id == 2 || Id == 22 || Id == 32; }

// Returns the first id the tag reports as defined, or 0 when it defines none; the copy plan
// matches tags by this id.
uint16_t DefinedId(TSWFObject& Tag) {
  uint16_t Found = 0;
  bool First = true;
  Tag.VisitDefinedIds([&](uint16_t& Id) {
    if (First) Found = Id;
    First = false;
  });
  return Found;
}

// A placeholder sprite swapped for a rectangle filled with the user's picture.
struct TSpriteSwap {
  uint16_t SpriteId = 0;
  uint16_t ShapeId = 0;
  // Added to the movie before the copy starts, already under the placeholder bitmap's id; the swap
  // fills its rectangle with this image.
  TFlashImage* Image = nullptr;
  // Rectangle size in pixels: the stage size for a background effect, the prepared picture's size
  // for an image item.
  int Width = 0;
  int Height = 0;
  std::string ExportName;  // empty: not exported
};

// What the copy of a template leaves out or replaces.
struct TCopyPlan {
  // Ids of template tags left out of the copy. Each one is defined again by the added picture or
  // by a swap, so the template's references to it still find a character.
  std::unordered_set<uint16_t> DroppedShapes;
  std::unordered_set<uint16_t> DroppedBitmaps;
  std::vector<TSpriteSwap> Swaps;
  // An ExportAssets tag that names any of these is dropped whole, together with every other asset
  // it lists.
  std::vector<std::string> DroppedExportNames;
  // When set, the item's link script follows the parameter script.
  const TStageItem* LinkItem = nullptr;
};

// The ids of a bitmap placeholder (a DefineBitsJPEG2 named BitmapName) and a
// sprite placeholder (named SpriteName, whose first control tag places the
// placeholder shape); false unless all three are there.
struct TPlaceholders {
  uint16_t BitmapId = 0;
  uint16_t SpriteId = 0;
  uint16_t ShapeId = 0;
};

bool FindPlaceholders(const TSWFStreamReader& Reader, const std::string& BitmapName, const std::string& SpriteName,
                      TPlaceholders& Found) {
  TSWFObject* Bitmap = Reader.FindObjectByName(BitmapName);
  TSWFObject* Sprite = Reader.FindObjectByName(SpriteName);
  if (!Bitmap || Bitmap->TagID != DefineBitsJPEG2Id || !Sprite || Sprite->TagID != DefineSpriteId) return false;
  auto* SpriteTag = dynamic_cast<TSWFDefineSprite*>(Sprite);
  // The sprite must have a first control tag that places a non-zero character; that character is
  // taken as the placeholder shape.
  if (!SpriteTag || SpriteTag->ControlTags.empty()) return false;
  auto* Place = dynamic_cast<TSWFBasedPlaceObject*>(SpriteTag->ControlTags.front().get());
  if (!Place || Place->CharacterId == 0) return false;
  Found.BitmapId = DefinedId(*Bitmap);
  Found.SpriteId = SpriteTag->SpriteId;
  Found.ShapeId = Place->CharacterId;
  return true;
}

// Takes the frame rectangle, frame rate and version from the template. Pixels is passed as true
// only by the background and image kinds, which add pictures.
std::unique_ptr<TFlashMovie> NewTemplateMovie(const TSWFStreamReader& Reader, bool Pixels) {
  const TRect& R = Reader.GetFrameRectTwips();
  auto Movie = std::make_unique<TFlashMovie>(R.Left, R.Top, R.Right, R.Bottom, Reader.GetFrameRate(), false);
  Movie->SetFrameRateFixed(Reader.GetFrameRateFixed());
  Movie->SetVersion(Reader.GetVersion());
  if (Pixels) Movie->SetUsePixels(true);
  return Movie;
}

// Only ExportAssets tags are examined; an empty name list never drops anything.
bool NamesDroppedExport(const TSWFObject& Tag, const std::vector<std::string>& Names) {
  if (Tag.TagID != ExportAssetsId || Names.empty()) return false;
  const auto& Export = static_cast<const TSWFExportAssets&>(Tag);
  for (const TSWFAsset& Asset : Export.Assets) {
    for (const std::string& Name : Names) {
      if (Asset.Name == Name) return true;
    }
  }
  return false;
}

// Builds the replacement under the placeholder's own shape and sprite ids, so each placement of
// that sprite in the template now shows the rectangle filled with the picture.
void AddSwap(TFlashMovie& Movie, const TSpriteSwap& Swap) {
  TFlashShape* Shape = Movie.AddRectangle(0, 0, Swap.Width, Swap.Height);
  Shape->SetCharacterId(Swap.ShapeId);
  Shape->SetImageFill(*Swap.Image, 1, 1, 1);
  TFlashSprite* Sprite = Movie.AddSprite(Shape);
  Sprite->SetCharacterId(Swap.SpriteId);
  // An image item exports its sprite as "<effect>_ImageMovie_<index>"; a background swap has no
  // export name and is not exported.
  if (!Swap.ExportName.empty()) Movie.ExportAsset(Swap.ExportName, Swap.SpriteId);
}

// Steps common to every kind: the scripts before the first DoAction, the
// tags copied (or left out and replaced as planned), the body built.
void CopyTemplateTags(TFlashMovie& Movie, TSWFStreamReader& Reader, const std::u16string& ParamsValue,
                      const TCopyPlan& Plan) {
  // The parameter script is inserted once, just before the first DoAction; a template without any
  // DoAction gets neither ParamsValue nor a link script.
  bool ScriptInserted = false;
  for (auto& Info : Reader.TagList) {
    TSWFObject* Tag = Info->Obj;
    if (!Tag) continue;
    if (Tag->TagID == DoActionId && !ScriptInserted) {
      ScriptInserted = true;
      EmitParamsValueScript(Movie.FrameScript(), ParamsValue);
      Movie.CommitFrameScript();
      // LinkItem is null for sound controllers, preloaders and background effects, so only text
      // and image items can get a link script here.
      if (Plan.LinkItem && (Plan.LinkItem->UrlReplay || Plan.LinkItem->UrlEnabled)) {
        EmitItemLinkScript(Movie.FrameScript(), *Plan.LinkItem);
        Movie.CommitFrameScript();
      }
    }
    if (IsShapeTag(Tag->TagID) && Plan.DroppedShapes.count(DefinedId(*Tag))) continue;
    if (Tag->TagID == DefineBitsJPEG2Id && Plan.DroppedBitmaps.count(DefinedId(*Tag))) continue;
    if (NamesDroppedExport(*Tag, Plan.DroppedExportNames)) continue;
    if (Tag->TagID == DefineSpriteId) {
      const uint16_t Id = DefinedId(*Tag);
      const TSpriteSwap* Swap = nullptr;
      // There is no break, so when two swaps name the same sprite the last one wins.
      for (const TSpriteSwap& S : Plan.Swaps) {
        if (S.SpriteId == Id) Swap = &S;
      }
      if (Swap) {
        AddSwap(Movie, *Swap);
        continue;
      }
    }
    // The reader is dropped after this copy, so its own objects move over.
    Movie.AddObject(Info->OwnsObject() ? Info->TakeObject() : CloneTag(*Tag));
  }
  // Runs after every tag is in, including the replacements that took the places of the swapped
  // sprites.
  Movie.BuildBodyStream();
}

std::unique_ptr<TSWFStreamReader> OpenTemplate(std::u16string_view Folder, const TEffectTemplate& Template) {
  return ReadTemplateFile(Utf16ToUtf8(TemplateFilePath(Folder, Template)));
}

// The item's picture or SWF file; one that is not there is named in Notes.
std::optional<std::u16string> ItemFile(const TStageItem& Item, int ItemIndex, const char* What, const char* ItemKind,
                                       TMediaNotes* Notes) {
  // The note numbers items from 1, so ItemIndex 0 is reported as "image item 1 is left out".
  const TMediaFile File = FindMediaFile(ResolvePath(Item.ImageFile, u""));
  if (File.State == TMediaState::Found) return File.Path;
  if (Notes) Notes->push_back(MediaFileNote(What, File, std::string(ItemKind) + " " + std::to_string(ItemIndex + 1) + " is left out"));
  return std::nullopt;
}

// A picture that exists and will be covered over the movie.
struct TPictureSource {
  const TTemplateParam* Param = nullptr;
  std::u16string File;
};

}  // namespace

// Builds "<Folder>\<Theme>\<Template>" before resolving it; flat kinds have an empty Theme, so a
// preloader named "bar.swf" gives "preloader\bar.swf".
std::u16string TemplateFilePath(std::u16string_view Folder, const TEffectTemplate& Template) {
  std::u16string Stored(Folder);
  Stored += u'\\';
  if (!Template.Theme.empty()) Stored += Template.Theme + u'\\';
  Stored += Template.Template;
  return ResolvePath(Stored, u"");
}

// A short text is pushed with its name in a single Push. A longer one is pushed as the name
// followed by pieces, and each piece after the first is joined to the text below it by Add2, so
// SetVariable finds the name and the whole text on the stack.
void EmitParamsValueScript(TFlashActionScript& Script, const std::u16string& Text) {
  const std::string Bytes = ToUtf8(Text);
  if (Bytes.size() <= ParamsPieceBytes) {
    Script.Push({std::string("ParamsValue"), Bytes});
    Script.SetVariable();
    return;
  }
  Script.Push({std::string("ParamsValue")});
  size_t Start = 0;
  bool First = true;
  while (Start < Bytes.size()) {
    // For example, 130,000 ASCII bytes go as pieces of 60,000, 60,000 and 10,000, joined by two
    // Add2 actions. The cut steps back over UTF-8 continuation bytes (10xxxxxx) to a lead byte, so
    // a piece can be a few bytes short of the limit.
    size_t End = std::min(Bytes.size(), Start + ParamsPieceBytes);
    // Never cut inside a UTF-8 sequence.
    while (End < Bytes.size() && (static_cast<uint8_t>(Bytes[End]) & 0xC0) == 0x80) --End;
    Script.Push({Bytes.substr(Start, End - Start)});
    if (!First) Script.Add2();
    First = false;
    Start = End;
  }
  Script.SetVariable();
}

namespace {

// The click-tag kind opens the value of _level0.clickTAG in the item's target through GetURL2; the
// address kind writes address and target into a GetURL. Neither leaves anything on the stack.
void EmitLinkActions(TFlashActionScript& Script, const TStageItem& Item) {
  if (Item.UrlKind == UrlKindClickTag) {
    Script.Push({std::string("_level0")});
    Script.GetVariable();
    Script.Push({std::string("clickTAG")});
    Script.GetMember();
    Script.Push({To8Bit(Item.UrlTarget)});
    Script.GetURL2(false, false, 0);
    return;
  }
  Script.GetURL(To8Bit(Item.UrlAddress), To8Bit(Item.UrlTarget));
}

}  // namespace

// Stores a new function in this.onRelease. With replay, the function calls
// gotoAndPlay("loopstart") on the parent, opening the link first when the link is also enabled.
// With a link but no replay, it only opens the link. With neither, nothing is written.
void EmitItemLinkScript(TFlashActionScript& Script, const TStageItem& Item) {
  if (Item.UrlReplay) {
    Script.Push({std::string("this")});
    Script.GetVariable();
    Script.Push({std::string("onRelease")});
    // Two registers: with this, arguments and super suppressed, the preloaded parent goes into
    // register 1, which the Push below reads as a register value.
    TSWFActionDefineFunction2* F = Script.DefineFunction2("", {}, 2);
    F->PreloadParent = true;
    F->SuppressArguments = true;
    F->SuppressSuper = true;
    F->SuppressThis = true;
    // Stack for CallMethod, from bottom to top: the argument "loopstart", the argument count 1,
    // the parent from register 1, and the method name.
    Script.Push({std::string("loopstart"), int64_t{1}, int64_t{1}, std::string("gotoAndPlay")},
                {pvDefault, pvDefault, pvRegister, pvDefault});
    // The link actions sit between the Push and CallMethod; they leave the stack as they found it.
    if (Item.UrlEnabled) EmitLinkActions(Script, Item);
    Script.CallMethod();
    // Pop drops the call's return value. The marker ends the function body, and SetMember stores
    // the function under onRelease.
    Script.Pop();
    Script.PlaceMarker(F->GetBodyEndMarker());
    Script.SetMember();
    return;
  }
  if (!Item.UrlEnabled) return;
  Script.Push({std::string("this")});
  Script.GetVariable();
  Script.Push({std::string("onRelease")});
  TSWFActionDefineFunction* F = Script.DefineFunction("", {});
  EmitLinkActions(Script, Item);
  Script.PlaceMarker(F->GetBodyEndMarker());
  Script.SetMember();
}

// Null when the snapshot has no controller or its template has no file name; the copy uses an
// empty plan, so only the parameter script is added.
std::unique_ptr<TFlashMovie> BuildSoundControllerMovie(const TProjectSnapshot& Snapshot) {
  if (!Snapshot.SoundControllerTemplate || Snapshot.SoundControllerTemplate->Template.empty()) return nullptr;
  auto Reader = OpenTemplate(u"audio", *Snapshot.SoundControllerTemplate);
  auto Movie = NewTemplateMovie(*Reader, false);
  CopyTemplateTags(*Movie, *Reader, SoundControllerParamsValue(Snapshot), {});
  return Movie;
}

std::unique_ptr<TFlashMovie> BuildPreloaderMovie(const TProjectSnapshot& Snapshot) {
  if (!Snapshot.PreloaderTemplate || Snapshot.PreloaderTemplate->Template.empty()) return nullptr;
  auto Reader = OpenTemplate(u"preloader", *Snapshot.PreloaderTemplate);
  auto Movie = NewTemplateMovie(*Reader, false);
  CopyTemplateTags(*Movie, *Reader, PreloaderParamsValue(Snapshot), {});
  return Movie;
}

std::unique_ptr<TFlashMovie> BuildBackgroundEffectMovie(const TProjectSnapshot& Snapshot, int EffectIndex,
                                                        TMediaNotes* Notes) {
  // at() raises std::out_of_range for an index outside BgEffects; a null row gives no movie.
  const TEffectTemplate* Effect = Snapshot.BgEffects.at(static_cast<size_t>(EffectIndex));
  if (!Effect) return nullptr;
  auto Reader = OpenTemplate(u"background", *Effect);
  auto Movie = NewTemplateMovie(*Reader, true);
  TCopyPlan Plan;
  // Each picture goes with the placeholders named after its own parameter; a
  // parameter whose template lacks either keeps the template's picture.
  for (const TTemplateParam& P : Effect->Params) {
    // Only parameters whose type is "imagefile", in any case, and that have a value take part.
    if (!SameTextNoCase(P.ParamType, u"imagefile") || P.Value.empty()) continue;
    const TMediaFile Given = FindMediaFile(ResolvePath(P.Value, u""));
    if (Given.State != TMediaState::Found) {
      if (Notes) {
        Notes->push_back(MediaFileNote("picture file", Given,
                                       "background effect " + std::to_string(EffectIndex + 1) + " shows its own picture"));
      }
      continue;
    }
    const std::u16string& File = Given.Path;
    const std::string Name = To8Bit(P.Name);
    TPlaceholders Found;
    // The placeholder lookup comes after the file check, so a missing file is reported even for a
    // template without placeholders, and no picture is decoded for such a template.
    if (!FindPlaceholders(*Reader, Name + "_Image", Name, Found)) continue;
    const int W = Snapshot.Width, H = Snapshot.Height;
    std::shared_ptr<const TEncodedPicture> Picture;
    // The picture is covered to the stage size; for a 300 by 250 stage the description "cover
    // 300x250" goes with path and quality to PreparedPicture. Without Notes, a decode error
    // reaches the caller.
    try {
      Picture = PreparedPicture(ToUtf8(File), "cover " + std::to_string(W) + "x" + std::to_string(H),
                                Snapshot.JpegQuality, [&] { return LoadCoveringPicture(ToUtf8(File), W, H); });
    } catch (const EPictureError& Error) {
      // The template keeps its own picture, as for a missing file.
      if (!Notes) throw;
      Notes->push_back(MediaFileNote("picture file", {TMediaState::Unreadable, File, Error.Reason()},
                                     "background effect " + std::to_string(EffectIndex + 1) + " shows its own picture"));
      continue;
    }
    if (Picture->CutShort && Notes) Notes->push_back(PictureCutShortNote(ToUtf8(File)));
    TFlashImage* Image = AddEncodedPicture(*Movie, *Picture);
    // The new bitmap takes the placeholder's id, and the placeholder bitmap and shape are dropped;
    // the sprite is rebuilt as a stage-sized rectangle and is not exported.
    Image->SetCharacterId(Found.BitmapId);
    Plan.DroppedBitmaps.insert(Found.BitmapId);
    Plan.DroppedShapes.insert(Found.ShapeId);
    Plan.Swaps.push_back({Found.SpriteId, Found.ShapeId, Image, Snapshot.Width, Snapshot.Height, {}});
  }
  CopyTemplateTags(*Movie, *Reader, BackgroundEffectParamsValue(Snapshot, EffectIndex), Plan);
  return Movie;
}

std::unique_ptr<TFlashMovie> BuildTextEffectMovie(const TProjectSnapshot& Snapshot, int ItemIndex,
                                                  const std::string& FontPrefix) {
  // Builds the shown text of the whole snapshot, with fresh character codes, for this one item;
  // the other overload lets a caller reuse one TBannerText across items.
  TCharCodes Codes;
  const TBannerText Shown(Snapshot, Codes);
  return BuildTextEffectMovie(Snapshot, ItemIndex, FontPrefix, Shown);
}

std::unique_ptr<TFlashMovie> BuildTextEffectMovie(const TProjectSnapshot& Snapshot, int ItemIndex,
                                                  const std::string& FontPrefix, const TBannerText& Shown) {
  const TStageItem& Item = *Snapshot.Items.at(static_cast<size_t>(ItemIndex));
  // An item without an Effect gets no movie. The plan only carries the item, for its link script,
  // and drops nothing.
  if (!Item.Effect) return nullptr;
  auto Reader = OpenTemplate(u"text", *Item.Effect);
  auto Movie = NewTemplateMovie(*Reader, false);
  TCopyPlan Plan;
  Plan.LinkItem = &Item;
  CopyTemplateTags(*Movie, *Reader, TextEffectParamsValue(Snapshot, ItemIndex, FontPrefix, Shown.ItemXml(ItemIndex)),
                   Plan);
  return Movie;
}

namespace {

struct TPreparedPicture {
  std::shared_ptr<const TEncodedPicture> Picture;
  int X = 0;
  int Y = 0;
};

TPreparedPicture PrepareItemPicture(const TProjectSnapshot& Snapshot, const TStageItem& Item, const std::u16string& File) {
  const std::string Path = ToUtf8(File);
  const int W = Snapshot.Width, H = Snapshot.Height, Quality = Snapshot.JpegQuality;
  // A stretched picture is covered to the stage size and placed at 0,0; scale and rotation are not
  // applied.
  if (Item.ImagePosSize == ImagePosStretch) {
    return {PreparedPicture(Path, "cover " + std::to_string(W) + "x" + std::to_string(H), Quality,
                            [&] { return LoadCoveringPicture(Path, W, H); }),
            0, 0};
  }
  // Otherwise the picture is scaled by ImageScale in both directions and then rotated; a
  // description such as "scale 150 turn 30" goes with it to PreparedPicture.
  auto Picture = PreparedPicture(Path, "scale " + std::to_string(Item.ImageScale) + " turn " + std::to_string(Item.ImageRotate),
                                 Quality, [&] {
                                   return RotatePicture(LoadScaledPicture(Path, Item.ImageScale, Item.ImageScale),
                                                        Item.ImageRotate);
                                 });
  if (Item.ImagePosSize == ImagePosCustom) return {std::move(Picture), Item.ImageLeft, Item.ImageTop};
  // Centred by integer halves: on a 300 by 250 stage, a 101 by 50 picture lands at 150 - 50 = 100
  // and 125 - 25 = 100.
  const int X = W / 2 - Picture->Width / 2;
  const int Y = H / 2 - Picture->Height / 2;
  return {std::move(Picture), X, Y};
}

}  // namespace

std::unique_ptr<TFlashMovie> BuildImageEffectMovie(const TProjectSnapshot& Snapshot, int ItemIndex, TMediaNotes* Notes) {
  const TStageItem& Item = *Snapshot.Items.at(static_cast<size_t>(ItemIndex));
  // Checks run in order (no Effect, then a missing file), and each one leaves the item out.
  if (!Item.Effect) return nullptr;
  const std::optional<std::u16string> Picture = ItemFile(Item, ItemIndex, "picture file", "image item", Notes);
  if (!Picture) return nullptr;
  const std::u16string& File = *Picture;
  // The template first: one that cannot be read leaves the item out before
  // anything is said of its picture.
  auto Reader = OpenTemplate(u"image", *Item.Effect);
  TPreparedPicture Prepared;
  // Without Notes, a decode error reaches the caller.
  try {
    Prepared = PrepareItemPicture(Snapshot, Item, File);
  } catch (const EPictureError& Error) {
    // A picture the decoder cannot make anything of costs its item, as a missing one does.
    if (!Notes) throw;
    Notes->push_back(MediaFileNote("picture file", {TMediaState::Unreadable, File, Error.Reason()},
                                   "image item " + std::to_string(ItemIndex + 1) + " is left out"));
    return nullptr;
  }
  // A picture that was cut short is still used, with a note.
  if (Prepared.Picture->CutShort && Notes) Notes->push_back(PictureCutShortNote(ToUtf8(File)));
  auto Movie = NewTemplateMovie(*Reader, true);
  const std::string E = To8Bit(ImageEffectName(Item.Effect.get()));
  const std::string Index = std::to_string(ItemIndex);
  TCopyPlan Plan;
  Plan.LinkItem = &Item;
  // Both template exports are dropped whether or not the placeholders are found, so this movie
  // never exports the template's own names.
  Plan.DroppedExportNames = {E + "_Image", E + "_ImageMovie"};
  TPlaceholders Found;
  if (FindPlaceholders(*Reader, E + "_Image", E + "_ImageMovie", Found)) {
    TFlashImage* Image = AddEncodedPicture(*Movie, *Prepared.Picture);
    Image->SetCharacterId(Found.BitmapId);
    // Exports carry the zero-based item index: an effect named "Zoom" on item 2 exports
    // "Zoom_Image_2" and "Zoom_ImageMovie_2", while notes call that item 3.
    Movie->ExportAsset(E + "_Image_" + Index, Found.BitmapId);
    Plan.DroppedBitmaps.insert(Found.BitmapId);
    Plan.DroppedShapes.insert(Found.ShapeId);
    // The swapped rectangle has the prepared picture's own size, after scaling and rotation.
    Plan.Swaps.push_back({Found.SpriteId, Found.ShapeId, Image, Prepared.Picture->Width, Prepared.Picture->Height,
                          E + "_ImageMovie_" + Index});
  }
  // The picture's position reaches the template only through ParamsValue.
  CopyTemplateTags(*Movie, *Reader, ImageEffectParamsValue(Snapshot, ItemIndex, Prepared.X, Prepared.Y), Plan);
  return Movie;
}

// --- The SWF item wrapper

namespace {

// frame N: Name = Name - 1; while Name > 0 go back one frame and play.
void EmitCountDownScript(TFlashActionScript& S, const std::string& Name) {
  // Constant 0 is the counter's name and constant 1 the empty target. The If jumps past the goto
  // once the decremented counter is no longer above 0: a counter of 3 sends play back twice and
  // goes on at the third pass, and a counter of 0 or less goes on at once.
  S.ConstantPool({Name, ""});
  S.PushConstants({0, 0});
  S.GetVariable();
  S.Push({int64_t{1}});
  S.Subtract();
  S.SetVariable();
  S.PushConstant(0);
  S.GetVariable();
  S.Push({0.0});
  S.Greater();
  S.Not();
  TSWFActionIf* Done = S.If();
  S.PushConstant(1);
  S.Push({int64_t{4}});
  // The value read by GetProperty, less one, is the frame that GotoFrame2 goes to and plays.
  S.GetProperty();
  S.Push({int64_t{1}});
  S.Subtract();
  S.GotoFrame2(true, 0);
  S.PlaceMarker(Done->GetTargetMarker());
}

// When the keepText local is false, the If skips everything. When it is true, play jumps to two
// frames past the value GetProperty reads, passing over the frame that removes the clip.
void EmitKeepScript(TFlashActionScript& S) {
  S.Push({std::string("keepText")});
  S.GetVariable();
  S.Not();
  TSWFActionIf* Skip = S.If();
  S.Push({std::string(""), int64_t{4}});
  S.GetProperty();
  S.Push({int64_t{2}});
  S.Add2();
  S.GotoFrame2(true, 0);
  S.PlaceMarker(Skip->GetTargetMarker());
}

// Stop; _parent.g_effectcount -= 1; when none is left, _parent.play().
void EmitItemEndScript(TFlashActionScript& S) {
  // The If is taken while g_effectcount stays above 0, so only the item that brings it to 0 or
  // below calls _parent.play(): a count of 2 becomes 1 and nothing plays, while a count of 1
  // becomes 0 and the parent plays.
  S.ConstantPool({"_parent", "g_effectcount", "play"});
  S.Stop();
  S.PushConstant(0);
  S.GetVariable();
  S.PushConstants({1, 0});
  S.GetVariable();
  S.PushConstant(1);
  S.GetMember();
  S.Push({int64_t{1}});
  S.Subtract();
  // Stores the count less one back into _parent.g_effectcount.
  S.SetMember();
  S.PushConstant(0);
  S.GetVariable();
  S.PushConstant(1);
  S.GetMember();
  S.Push({0.0});
  S.Greater();
  S.Not();
  S.Not();
  TSWFActionIf* Left = S.If();
  // Pushes 0 arguments, the parent and "play"; Pop drops the call's result.
  S.Push({0.0});
  S.PushConstant(0);
  S.GetVariable();
  S.PushConstant(2);
  S.CallMethod();
  S.Pop();
  S.PlaceMarker(Left->GetTargetMarker());
}

void PlaceSwfItem(TFlashMovie& Movie, const TProjectSnapshot& Snapshot, const TStageItem& Item,
                  TFlashExternalMovie* Clip) {
  // The clip sits at depth 1, the depth that BuildSwfItemMovie's removal frame takes it from.
  TFlashPlaceObject* Place = Movie.PlaceObject(Clip->Sprite.get(), 1);
  const TRect& R = Clip->Reader->GetFrameRectTwips();
  // Frame size from twips to pixels at 20 twips to a pixel: 5,500 twips give 275.
  const int W = RoundHalfEven((R.Right - R.Left) / 20.0);
  const int H = RoundHalfEven((R.Bottom - R.Top) / 20.0);
  // The alpha percent becomes an offset added to alpha: 100 gives 0, and 50 gives -50*255/100 =
  // -127 with truncating division.
  Place->ColorTransform().SetAddA((Item.ImageAlpha - 100) * 255 / 100);
  if (Item.ImagePosSize == ImagePosStretch) {
    Place->SetPosition(0, 0);
    // A clip whose frame has a zero size stays at 0,0 unscaled, so there is no division by zero.
    if (W > 0 && H > 0) {
      Place->SetScale(static_cast<float>(static_cast<double>(Snapshot.Width) / W),
                      static_cast<float>(static_cast<double>(Snapshot.Height) / H));
    }
    return;
  }
  Place->SetScale(Item.ImageScale / 100.0f, Item.ImageScale / 100.0f);
  Place->SetRotate(static_cast<float>(Item.ImageRotate));
  // DX and DY shift the position by an amount taken from the angle and half the scaled size; both
  // are 0 without rotation. For a 100 by 50 clip at 100 percent turned 90 degrees, SW is 50 and SH
  // 25, so DX = 50 - 0 - 25 = 25 and DY = 50 + 25 - 0 = 75.
  const double A = Item.ImageRotate * std::numbers::pi / 180.0;
  const double SW = Item.ImageScale * W / 100.0 / 2.0;
  const double SH = Item.ImageScale * H / 100.0 / 2.0;
  const int DX = RoundHalfEven(SW - SW * std::cos(A) - SH * std::sin(A));
  const int DY = RoundHalfEven(SW * std::sin(A) + SH - SH * std::cos(A));
  if (Item.ImagePosSize == ImagePosCustom) {
    Place->SetPosition(Item.ImageLeft + DX, Item.ImageTop + DY);
  } else {
    // Centring uses the unscaled size: a 100 by 50 clip on a 300 by 250 stage starts from 100,100
    // before DX and DY are added.
    Place->SetPosition((Snapshot.Width - W) / 2 + DX, (Snapshot.Height - H) / 2 + DY);
  }
}

}  // namespace

std::unique_ptr<TFlashMovie> BuildSwfItemMovie(const TProjectSnapshot& Snapshot, int ItemIndex, bool IsStatic,
                                               TMediaNotes* Notes) {
  const TStageItem& Item = *Snapshot.Items.at(static_cast<size_t>(ItemIndex));
  const std::optional<std::u16string> Clip = ItemFile(Item, ItemIndex, "SWF file", "SWF item", Notes);
  if (!Clip) return nullptr;
  const std::u16string& File = *Clip;
  // The wrapper takes the stage's size in twips and the project's frame rate, whatever the clip's
  // own are.
  auto Movie = std::make_unique<TFlashMovie>(0, 0, Snapshot.Width * 20, Snapshot.Height * 20,
                                             static_cast<float>(Snapshot.FrameRate), false);
  Movie->SetVersion(8);
  Movie->SetUsePixels(true);
  if (!IsStatic) {
    TFlashActionScript& S = Movie->FrameScript();
    const double Rate = Snapshot.FrameRate;
    // Delay and duration become frame counts for the countdown scripts: at 12 frames a second, a
    // delay of 1.5 gives 18 and a duration of 2.5 gives 30.
    S.Push({std::string("delayFrame"), int64_t{RoundHalfEven(Rate * static_cast<double>(Item.StageDelay))}});
    S.DefineLocal();
    S.Push({std::string("durationFrame"), int64_t{RoundHalfEven(Rate * static_cast<double>(Item.StageDuration))}});
    S.DefineLocal();
    // keepText is read at play time by EmitKeepScript, while Item.KeepText also decides at build
    // time whether the removal is written at all.
    S.Push({std::string("keepText"), Item.KeepText});
    S.DefineLocal();
    Movie->ShowFrame(2);
    // The delay countdown has its own frame and sends play back over the frame before it until
    // delayFrame runs out.
    EmitCountDownScript(Movie->FrameScript(), "delayFrame");
    Movie->ShowFrame();
  }
  // The link handler is attached to the wrapper's own this, on the frame before the clip.
  if (Item.UrlReplay || Item.UrlEnabled) {
    EmitItemLinkScript(Movie->FrameScript(), Item);
    Movie->CommitFrameScript();
  }
  TFlashExternalMovie* Imported = nullptr;
  try {
    // The import comes after the scripts, so their frames come first. A clip that cannot be read
    // leaves the item out, or raises when Notes is null.
    Imported = ImportSwfFile(*Movie, File);
  } catch (const ESwfFileError& Error) {
    // A clip cut short or damaged costs its item, as a missing one does.
    if (!Notes) throw;
    Notes->push_back(MediaFileNote("SWF file", {TMediaState::Unreadable, File, Error.Reason()},
                                   "SWF item " + std::to_string(ItemIndex + 1) + " is left out"));
    return nullptr;
  }
  PlaceSwfItem(*Movie, Snapshot, Item, Imported);
  Movie->ShowFrame();
  // After the clip's frame come the duration countdown, the keep check, the removal unless
  // KeepText, and the end script that stops and lowers the parent's g_effectcount; a static item
  // has only the clip's frame.
  if (!IsStatic) {
    Movie->ShowFrame();
    EmitCountDownScript(Movie->FrameScript(), "durationFrame");
    Movie->ShowFrame();
    EmitKeepScript(Movie->FrameScript());
    Movie->ShowFrame();
    if (!Item.KeepText) Movie->RemoveObject(1);
    Movie->ShowFrame();
    EmitItemEndScript(Movie->FrameScript());
    Movie->ShowFrame();
  }
  Movie->BuildBodyStream();
  return Movie;
}

}  // namespace lumivox
