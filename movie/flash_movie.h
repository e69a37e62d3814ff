#pragma once
// The movie under construction: header values, one ordered owning list of tags
// and built objects, character ids, the frame being built, imports, and the
// body written from all of it.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "movie/char_codes.h"
#include "movie/compile_context.h"
#include "movie/flash_action_script.h"
#include "movie/flash_external_movie.h"
#include "movie/flash_image.h"
#include "movie/flash_object.h"
#include "movie/flash_place_object.h"
#include "movie/flash_shape.h"
#include "movie/flash_sprite.h"
#include "movie/xml/movie_xml_names.h"
#include "movie/timeline_media.h"
#include "swf/button_tags.h"
#include "swf/control_tags.h"
#include "swf/display_list_tags.h"
#include "swf/records.h"
#include "swf/swf_stream.h"

namespace lumivox {

class TFlashCanvas;

class TFlashFont;
class TFlashText;
struct TLogFont;
class TFlashPlaceVideo;
class TFlashButton;

// What one load of an XML description keeps besides the names.
struct TMovieXMLLoadState {
  std::unordered_set<uint16_t> UsedIds;  // character ids taken
  std::set<std::string> FilesLoading;    // description files being read, outermost first
  bool CompileFailed = false;
  const void* Timeline = nullptr;  // the timeline whose elements are read: the movie or a sprite
};

class TFlashMovie : public TBasedSWFStream {
public:
  // The rectangle in twips with UsePixels false, in pixels with it true.
  TFlashMovie(int32_t XMin, int32_t YMin, int32_t XMax, int32_t YMax, float FPS, bool AUsePixels = false);
  ~TFlashMovie() override;

  // Every tag object and built object in file order; the movie owns them.
  std::vector<std::unique_ptr<TBasedSWFObject>> Objects;
  uint16_t NextCharacterId = 1;
  uint8_t InsertMode = 0;  // 0 append, 1 insert at InsertPosition, 2 at the ShowFrame before it
  int32_t InsertPosition = 0;
  std::string FrameLabel;  // label of the frame being built
  int32_t CurrentFrame = -1;
  uint16_t MaxDepth = 0;
  bool Protect = false;
  std::string Password;
  bool UseFileAttributes = false;
  std::string Metadata;
  bool BitmapFillCorrection = true;

  void HeaderChanged() override;
  void SetBitmapFillCorrection(bool Value) { BitmapFillCorrection = Value; }

  // --- Adding objects
  TBasedSWFObject* AddObject(std::unique_ptr<TBasedSWFObject> Obj);
  template <class T>
  T* Add(std::unique_ptr<T> Obj) {
    T* Raw = Obj.get();
    AddObject(std::move(Obj));
    return Raw;
  }
  // AddObject, owner := this, and with AssignId the next character id.
  TFlashIDObject* AddIDObject(std::unique_ptr<TFlashIDObject> Obj, bool AssignId);
  // A new sprite; a given visual is placed in it at depth 1.
  TFlashSprite* AddSprite(TFlashVisualObject* Visual = nullptr);
  // An event sound from a WAV or MP3 file (none loaded when the file is missing).
  TFlashSound* AddSound(const std::string& FileName);
  TFlashExternalMovie* ImportSWF(const std::string& FileName, uint8_t Kind, bool Renumber);
  TFlashExternalMovie* ImportSWFStream(TStream& Stream, uint8_t Kind, bool Renumber);
  TSWFExportAssets* ExportAsset(const std::string& Name, uint16_t CharacterId);
  // Buttons, morph shapes and videos (flash_movie_characters.cpp).
  TFlashButton* AddButton(bool TrackAsMenu = false, bool Advance = true);
  TFlashMorphShape* AddMorphShape(std::unique_ptr<TFlashMorphShape> Shape = nullptr);
  TFlashVideo* AddVideo(const std::string& FileName);
  TFlashPlaceVideo* PlaceVideo(TFlashVideo* Video, uint16_t Depth);

  // --- Shapes and images (flash_movie_shapes.cpp). Coordinates in movie
  // units; each new shape is drawn from the first corner and bounded by the
  // given rectangle.
  // A new shape when Shape is null.
  TFlashShape* AddShape(std::unique_ptr<TFlashShape> Shape = nullptr);
  TFlashShape* AddRectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  TFlashShape* AddRectangleRect(const TRect& R) { return AddRectangle(R.Left, R.Top, R.Right, R.Bottom); }
  TFlashShape* AddRoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Radius);
  TFlashShape* AddEllipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  TFlashShape* AddEllipseRect(const TRect& R) { return AddEllipse(R.Left, R.Top, R.Right, R.Bottom); }
  // An open path: no end record.
  TFlashShape* AddLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  TFlashShape* AddCubicBezier(TPoint P0, TPoint P1, TPoint P2, TPoint P3);
  // A rectangle of the image's size in pixels, filled with the image stretched over it.
  TFlashShape* AddImageRectangle(TFlashImage& Image);
  // Loads FileName unless it is empty; a file that fails to load adds nothing.
  TFlashImage* AddImage(const std::string& FileName = {});
  // --- end of shapes and images

  // --- Fonts and texts (flash_movie_text.cpp); sizes and places in movie units
  TFlashFont* AddFont(const std::string& Name, bool Bold, bool Italic, int32_t Size, bool Device = false);
  TFlashFont* AddBlankFont();
  TFlashFont* AddLogFont(const TLogFont& LogFont, bool Device = false);
  TFlashText* AddText(const std::u16string& Text, TSWFRGBARec Color, TFlashFont* Font, TPoint Position,
                      uint8_t Align = 0);
  TFlashText* AddTextRect(const std::u16string& Text, TSWFRGBARec Color, TFlashFont* Font, const TRect& Rect);
  // An edit field bound to VarName.
  TFlashText* AddDynamicText(const std::string& VarName, const std::u16string& Text, TSWFRGBARec Color,
                             TFlashFont* Font, const TRect& Rect);
  TFlashText* AddBlankText();
  // The first font of FontList with Font's name and style (and size).
  TFlashFont* FindFont(const TFlashFont& Font, bool WithSize);

  // --- Frames
  TFlashActionScript& FrameScript();
  bool HasFrameScript() const { return PendingScript != nullptr; }
  void CommitFrameScript();
  void ShowFrame(uint16_t Count = 1);
  TFlashPlaceObject* PlaceObject(TFlashVisualObject* Visual, uint16_t Depth);
  TFlashPlaceObject* ModifyObject(uint16_t Depth);
  // A placement that writes something at each frame (a placed video); kept
  // apart from Objects.
  TFlashPlaceObject* AddPlacedVideo(std::unique_ptr<TFlashPlaceObject> Place);
  size_t PlacedVideoCount() const { return PlacedVideos.size(); }
  TFlashPlaceObject* PlacedVideo(size_t Index) const;
  TSWFObject* RemoveObject(uint16_t Depth, TFlashVisualObject* Visual = nullptr);
  TSWFObject* StartSound(uint16_t SoundId);

  // --- Optional parts, made on first use
  TSWFRGB& BackgroundColor();
  bool HasBackgroundColor = false;
  void SetBackgroundSound(std::unique_ptr<TFlashStreamSound> Sound);
  // The movie's stream sound, made on first use (replacing any other stream
  // source); using it switches the stream on.
  TFlashSound& BackgroundSound();
  bool HasStreamSound = false;
  TSWFFileAttributes& FileAttributes();
  bool HasMetadata() const { return FileAttributesTag && FileAttributesTag->HasMetadata; }
  TFlashButtonList& ButtonList() { return List(Buttons); }
  TFlashFontList& FontList() { return List(Fonts); }
  // The codes the movie's fonts and texts give characters outside 16 bits
  // and bases with marks.
  TCharCodes& CharCodes() { return Codes; }
  TFlashImageList& ImageList() { return List(Images); }
  TFlashMorphShapeList& MorphShapeList() { return List(MorphShapes); }
  TFlashShapeList& ShapeList() { return List(Shapes); }
  TFlashSoundList& SoundList() { return List(Sounds); }
  TFlashSpriteList& SpriteList() { return List(Sprites); }
  TFlashTextList& TextList() { return List(Texts); }
  TFlashVideoList& VideoList() { return List(Videos); }

  // --- Metafiles
  // The canvas that converts metafiles into this movie; made on first use.
  TFlashCanvas& Canvas();

  // --- Compiling
  // Made on first use through the registered factory; null when none is registered.
  TBaseCompileContext* CompileContext();
  TMemoryStream& CompileLog();
  // Appends a compile message to the log (bytes only, nothing between messages).
  void LogCompileMessage(const std::string& Message);

  // --- Building
  void BuildBodyStream() override;
  size_t ShowFrameIndex(uint16_t FrameNo) override;
  void MoveResourcesToFrame(int DestFrame, int FirstFrame, int LastFrame) override;
  // --- The XML movie description (flash_movie_xml.cpp)
  using TReadXMLNodeHandler = std::function<void(TFlashMovie& Movie, const TXMLNode& Node, bool& Process)>;
  TReadXMLNodeHandler OnReadXMLNode;
  // The names of the description being loaded; null outside a load.
  std::unique_ptr<TMovieXMLNames> XMLNames;
  TMovieXMLLoadState XMLLoad;
  // Builds onto the movie from the document: false without a "Flash" or "SWF"
  // root (nothing changes), when a raw tag element failed, or when a script
  // did not compile. Errors of builder elements end the load and pass.
  bool LoadFromXML(const pugi::xml_document& Document, bool ReadHeader) override;
  // Reads and parses the file first; its folder becomes the base folder of
  // relative file names unless the settings name one.
  bool LoadFromXMLFile(const std::string& FileName, bool ReadHeader);
  // The id registered under a name of the description; -1 when none.
  int FindCharacterId(const std::string& IDStr) const;
  // The id an element names by "IDStr" or else by IdAttr; -1 without either.
  // An unknown name raises EConvertError naming it.
  int XMLReferencedId(const TXMLNode& Node, const char* StrAttr = "IDStr", const char* IdAttr = "ID") const;
  // Takes Id for the loaded description: an explicit id already taken raises;
  // later automatic ids start after it.
  void UseXMLCharacterId(uint16_t Id, bool Explicit);
  // Actions of an element into Owner: a TFlashActionScript, a TFlashButton or
  // an action-carrying tag (others are left alone). The tags the description
  // makes get it as their OnReadXMLActions handler.
  void ReadActionsFromXML(TBasedSWFObject& Owner, const TXMLNode& Node);
  void ReadStartSoundFromXML(const TXMLNode& Node);
  // Shared by the movie and its sprites (Sprite null: the movie).
  void ReadXMLFrame(TFlashSprite* Sprite, const TXMLNode& Node);
  void ReadXMLPlace(TFlashSprite* Sprite, const TXMLNode& Node);
  void ReadXMLRemove(TFlashSprite* Sprite, const TXMLNode& Node);
  void Clear();

  // Font-name prefixes of imports: random, distinct within this movie.
  void SeedFontPrefixes(uint32_t Seed) { PrefixRandom.seed(Seed); }
  std::string NewFontPrefix();

private:
  template <class T>
  T& List(std::unique_ptr<T>& L) {
    if (!L) L = std::make_unique<T>();
    return *L;
  }
  TFlashExternalMovie* RegisterImport(std::unique_ptr<TFlashExternalMovie> Ext, uint8_t Kind, bool Renumber);
  int FinalVersion();
  void ReadXMLElement(size_t Index, const TXMLNode& Node, bool& Ok);
  void ReadXMLHeader(const TXMLNode& Root);
  bool ReadXMLRawTag(size_t Index, const TXMLNode& Node);
  void ReadXMLExternalSWF(const TXMLNode& Node);
  void ReadXMLMetafile(const TXMLNode& Node);
  void ReadXMLActionList(int Form, TSWFActionList& List, const TXMLNode& Node);
  void ReadXMLClipEvents(int Form, TSWFPlaceObject2& Tag, const TXMLNode& Node);
  void ReadXMLButtonEvents(int Form, TSWFBasedButton& Tag, TFlashButton* Button, const TXMLNode& Node);
  void ReadXMLByteCode(TSWFActionList& List, const TXMLNode& Node);
  // Reads the description file Node's "File" names and hands its root to Read.
  void WithXMLFileRoot(const TXMLNode& Node, const std::function<void(const TXMLNode& Root)>& Read);
  void NoteDefinedIds(TSWFObject& Tag);
  std::vector<size_t> WriteOrder() const;
  size_t PlacedVideoBytes() const;

  std::unique_ptr<TFlashActionScript> PendingScript;
  std::unique_ptr<TSWFRGB> BackgroundColorRec;
  std::unique_ptr<TFlashStreamSound> BackgroundSoundSource;
  std::unique_ptr<TSWFFileAttributes> FileAttributesTag;
  std::vector<std::unique_ptr<TFlashPlaceObject>> PlacedVideos;
  std::unique_ptr<TBaseCompileContext> Context;
  std::unique_ptr<TFlashCanvas> CanvasObject;
  std::unique_ptr<TMemoryStream> Log;
  std::unique_ptr<TFlashButtonList> Buttons;
  std::unique_ptr<TFlashFontList> Fonts;
  TCharCodes Codes;
  std::unique_ptr<TFlashImageList> Images;
  std::unique_ptr<TFlashMorphShapeList> MorphShapes;
  std::unique_ptr<TFlashShapeList> Shapes;
  std::unique_ptr<TFlashSoundList> Sounds;
  std::unique_ptr<TFlashSpriteList> Sprites;
  std::unique_ptr<TFlashTextList> Texts;
  std::unique_ptr<TFlashVideoList> Videos;
  std::mt19937 PrefixRandom{std::random_device{}()};
  std::set<std::string> UsedPrefixes;
  size_t LastBodySize = 0;
};

}  // namespace lumivox
