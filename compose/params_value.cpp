/*
 * Builds the ParamsValue XML of each template kind as one UTF-16 string. Each builder appends the
 * movie size, the template's own parameters (ParamsXml) and its kind's elements in a fixed order,
 * then Wrapped puts a ParamsValue root around them. A null template is read as an empty one, so
 * its parameter part is empty. Frame counts come from the snapshot's frame rate times the item's
 * seconds, and text positions from the item's alignment and rotation.
 */
#include "compose/params_value.h"

#include <cmath>
#include <numbers>

#include "compose/banner_text.h"
#include "compose/formatted_text.h"
#include "swf/codepage.h"

namespace lumivox {
namespace {

// nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5 gives 2
// and 3.5 gives 4.
int RoundHalfEven(double Value) { return static_cast<int>(std::nearbyint(Value)); }

std::u16string Number(long long Value) { return Utf8ToUtf16(std::to_string(Value)); }
// Lowercase, unlike the "True"/"False" written for Bg.AutoStart.
std::u16string Flag(bool Value) { return Value ? u"true" : u"false"; }

// Appends "<Name>Value</Name>".
void Element(std::u16string& Out, std::u16string_view Name, std::u16string_view Value) {
  // Name and Value go in unescaped; callers escape a value where it needs it, as ParamsXml does.
  Out += u'<';
  Out += Name;
  Out += u'>';
  Out += Value;
  Out += u"</";
  Out += Name;
  Out += u'>';
}

const TEffectTemplate& TemplateOrEmpty(const TEffectTemplate* Template) {
  // A function-local static gives every null template one shared empty template.
  static const TEffectTemplate Empty;
  return Template ? *Template : Empty;
}

void MovieSize(std::u16string& Out, const TProjectSnapshot& Snapshot) {
  Element(Out, u"Movie.Width", Number(Snapshot.Width));
  Element(Out, u"Movie.Height", Number(Snapshot.Height));
}

// The timing elements of a text item (Prefix "Txt.") or an image item ("Img.").
void TimingElements(std::u16string& Out, const TProjectSnapshot& Snapshot, const TStageItem& Item, bool IsText) {
  // Text and image items share this order; only text items get the skip, line-sync and leave-order
  // elements.
  const std::u16string P = IsText ? u"Txt." : u"Img.";
  const bool Static = Item.StaticText;
  Element(Out, P + u"DelayFrame", Number(ItemDelayFrames(Snapshot, Item)));
  // Static text always skips its enter and leave actions and keeps its text, whatever the item's
  // own flags hold; LinesSync and LeaveFromBegin are then left out altogether.
  if (IsText) Element(Out, P + u"SkipEnter", Flag(Static || Item.SkipEnterAction));
  if (IsText && !Static) Element(Out, P + u"LinesSyncEnter", Flag(Item.LinesSyncEnter));
  Element(Out, P + u"DurationFrame", Number(ItemDurationFrames(Snapshot, Item)));
  if (IsText) Element(Out, P + u"SkipLeave", Flag(Static || Item.SkipLeaveAction));
  if (IsText && !Static) {
    Element(Out, P + u"LinesSyncLeave", Flag(Item.LinesSyncLeave));
    Element(Out, P + u"LeaveFromBegin", Flag(Item.LeaveFromBegin));
  }
  Element(Out, P + u"KeepText", Flag(Static || Item.KeepText));
}

// Every text and image item gets these fixed link values: no link, a blank address and an empty
// target.
void LinkPlaceholders(std::u16string& Out, std::u16string_view Prefix) {
  const std::u16string P(Prefix);
  Element(Out, P + u"URL", u"false");
  Element(Out, P + u"URLAddress", u"about:blank");
  Element(Out, P + u"URLTarget", u"");
}

std::u16string Wrapped(const std::u16string& Inner) { return u"<ParamsValue>" + Inner + u"</ParamsValue>"; }

}  // namespace

std::u16string ParamsXml(const TEffectTemplate& Template) {
  std::u16string Out;
  for (const TTemplateParam& P : Template.Params) {
    // A constant is the template author's own text and may hold markup.
    Element(Out, P.Name, SameTextNoCase(P.ParamType, u"const") ? P.Value : EscapeXmlText(P.Value));
  }
  return Out;
}

int ItemDelayFrames(const TProjectSnapshot& Snapshot, const TStageItem& Item) {
  // Static text and banners that do not show items one by one start at frame 0. For example, 24
  // fps with a 1.5 s delay gives 36 frames; 12 fps with 0.125 s gives 1.5, which rounds to 2.
  if (Item.StaticText || !Snapshot.DisplayOneByOne) return 0;
  return RoundHalfEven(static_cast<double>(Snapshot.FrameRate) * static_cast<double>(Item.StageDelay));
}

int ItemDurationFrames(const TProjectSnapshot& Snapshot, const TStageItem& Item) {
  // Static text gets -1 instead of a frame count.
  if (Item.StaticText) return -1;
  return RoundHalfEven(static_cast<double>(Snapshot.FrameRate) * static_cast<double>(Item.StageDuration));
}

std::u16string SoundControllerParamsValue(const TProjectSnapshot& Snapshot) {
  std::u16string Out = ParamsXml(TemplateOrEmpty(Snapshot.SoundControllerTemplate));
  // Appended after the template's parameters, so it follows them in the text.
  Element(Out, u"Bg.AutoStart", Snapshot.SoundAutoStart ? u"True" : u"False");
  return Wrapped(Out);
}

std::u16string PreloaderParamsValue(const TProjectSnapshot& Snapshot) {
  return Wrapped(ParamsXml(TemplateOrEmpty(Snapshot.PreloaderTemplate)));
}

std::u16string BackgroundEffectParamsValue(const TProjectSnapshot& Snapshot, int EffectIndex) {
  std::u16string Out;
  MovieSize(Out, Snapshot);
  Element(Out, u"Movie.FPS", Number(Snapshot.FrameRate));
  // at() throws std::out_of_range for an index outside BgEffects; a null entry still yields the
  // size and FPS elements.
  Out += ParamsXml(TemplateOrEmpty(Snapshot.BgEffects.at(static_cast<size_t>(EffectIndex))));
  return Wrapped(Out);
}

TTextPosition TextEffectPosition(const TProjectSnapshot& Snapshot, const TStageItem& Item) {
  // The item's absolute position is used unless AlignRelative is set. Align 1 centres on the
  // movie, 2 takes the far edge, and any other value the near edge. For example, width 400,
  // HorzAlign 1 and adjust -10 give X = 190.
  int X = Item.AlignLeft, Y = Item.AlignTop;
  if (Item.AlignRelative) {
    const auto Aligned = [](int Align, int Size, int Adjust) {
      if (Align == 1) return Size / 2 + Adjust;
      if (Align == 2) return Size + Adjust;
      return Adjust;
    };
    X = Aligned(Item.HorzAlign, Snapshot.Width, Item.HorzAdjust);
    Y = Aligned(Item.VertAlign, Snapshot.Height, Item.VertAdjust);
  }
  // A rotated item's point is given in axes turned by the rotation. For example, 90 degrees takes
  // (190, 50) to (50, -190).
  if (Item.TextRotation == 0) return {X, Y};
  const double A = Item.TextRotation * std::numbers::pi / 180.0;
  return {RoundHalfEven(X * std::cos(A) + Y * std::sin(A)), RoundHalfEven(Y * std::cos(A) - X * std::sin(A))};
}

std::u16string TextEffectParamsValue(const TProjectSnapshot& Snapshot, int ItemIndex, const std::string& FontPrefix) {
  TCharCodes Codes;
  // A whole TBannerText is built just to read one item's text; Codes is discarded afterwards.
  const TBannerText Shown(Snapshot, Codes);
  return TextEffectParamsValue(Snapshot, ItemIndex, FontPrefix, Shown.ItemXml(ItemIndex));
}

std::u16string TextEffectParamsValue(const TProjectSnapshot& Snapshot, int ItemIndex, const std::string& FontPrefix,
                                     std::u16string_view ShownText) {
  // at() throws for a bad index, and the item pointer is dereferenced without a check.
  const TStageItem& Item = *Snapshot.Items.at(static_cast<size_t>(ItemIndex));
  std::u16string Out;
  MovieSize(Out, Snapshot);
  // The item's shown text comes first, with its format names prefixed, followed by the font XML
  // and then the template's parameters.
  Out += PrefixFormatNames(ShownText, CodePageToUtf16(FontPrefix));
  Out += Snapshot.FontXml;
  Out += ParamsXml(TemplateOrEmpty(Item.Effect.get()));
  const TTextPosition Pos = TextEffectPosition(Snapshot, Item);
  Element(Out, u"Txt.PosX", Number(Pos.X));
  Element(Out, u"Txt.PosY", Number(Pos.Y));
  Element(Out, u"Txt.Rotation", Number(Item.TextRotation));
  Element(Out, u"Txt.LineSpace", Number(Item.LineSpace));
  Element(Out, u"Txt.LineAlign", Number(Item.LineAlign));
  Element(Out, u"Txt.StaticText", Flag(Item.StaticText));
  TimingElements(Out, Snapshot, Item, true);
  LinkPlaceholders(Out, u"Txt.");
  return Wrapped(Out);
}

std::u16string ImageEffectParamsValue(const TProjectSnapshot& Snapshot, int ItemIndex, int PosX, int PosY) {
  const TStageItem& Item = *Snapshot.Items.at(static_cast<size_t>(ItemIndex));
  // E is empty when the effect has no Img.EffectName, and the export names then begin with
  // "_Image_". For example, E "Fade" at index 3 gives "Fade_Image_3".
  const std::u16string E = ImageEffectName(Item.Effect.get());
  const std::u16string Index = Number(ItemIndex);
  std::u16string Out;
  MovieSize(Out, Snapshot);
  Element(Out, u"Movie.FPS", Number(Snapshot.FrameRate));
  Element(Out, u"Img.ImageExport", E + u"_Image_" + Index);
  Element(Out, u"Img.ImageMovieExport", E + u"_ImageMovie_" + Index);
  Out += ParamsXml(TemplateOrEmpty(Item.Effect.get()));
  Element(Out, u"Img.PosX", Number(PosX));
  Element(Out, u"Img.PosY", Number(PosY));
  Element(Out, u"Img.Rotation", Number(Item.ImageRotate));
  Element(Out, u"Img.Alpha", Number(Item.ImageAlpha));
  Element(Out, u"Img.StaticText", Flag(Item.StaticText));
  TimingElements(Out, Snapshot, Item, false);
  LinkPlaceholders(Out, u"Img.");
  return Wrapped(Out);
}

std::u16string ImageEffectName(const TEffectTemplate* Effect) {
  if (!Effect) return {};
  for (const TTemplateParam& P : Effect->Params) {
    // The first match wins, and its DefaultValue is read rather than its current Value.
    if (SameTextNoCase(P.Name, u"Img.EffectName")) return P.DefaultValue;
  }
  return {};
}

bool IsReplayOnLoop(const TProjectSnapshot& Snapshot, int EffectIndex) {
  const TEffectTemplate* Effect = Snapshot.BgEffects.at(static_cast<size_t>(EffectIndex));
  if (!Effect) return false;
  for (const TTemplateParam& P : Effect->Params) {
    // The current Value is tested here, unlike ImageEffectName, which reads the default.
    if (SameTextNoCase(P.Name, u"Bg.ReplayOnLoop") && SameTextNoCase(P.Value, u"true")) return true;
  }
  return false;
}

}  // namespace lumivox
