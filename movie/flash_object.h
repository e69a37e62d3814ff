#pragma once
// The roots of the movie builder's objects and the typed lookup lists. Every
// builder object is an SWF object whose ObjectKind answers 1, so the movie and
// its sprites tell built objects from tags while writing.
#include <cstdint>
#include <vector>

#include "swf/swf_object.h"

namespace lumivox {

class TFlashMovie;

class TFlashObject : public TBasedSWFObject {
public:
  TFlashMovie* Movie = nullptr;  // the owner; may be null

  explicit TFlashObject(TFlashMovie* AMovie = nullptr) : Movie(AMovie) {}

  // Takes the source's owner when this object has none.
  void Assign(const TBasedSWFObject& Source) override;
  int ObjectKind() const override { return 1; }
  // Objects without a reader of their own raise.
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

  void SetOwner(TFlashMovie* AMovie);
  virtual void OwnerChanged() {}

  // Ids this object defines and refers to, for ordering definitions before use.
  virtual void VisitDefinedIds(const TIdVisitor&) {}
  virtual void VisitReferencedIds(const TIdVisitor&) {}
  // Resources (images, sounds, fonts) that MoveResourcesToFrame may move.
  virtual bool IsMovableResource() const { return false; }
  // A definition that may be moved earlier so it precedes its first user.
  virtual bool IsMovableDefinition() const { return false; }
};

class TFlashIDObject : public TFlashObject {
public:
  uint16_t CharacterId = 0;

  using TFlashObject::TFlashObject;

  void Assign(const TBasedSWFObject& Source) override;
  virtual uint16_t GetCharacterId() const { return CharacterId; }
  virtual void SetCharacterId(uint16_t Id) { CharacterId = Id; }
  // "IDStr" registers the name with the current id; else "ID" sets the id.
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

  void VisitDefinedIds(const TIdVisitor& Visit) override { Visit(CharacterId); }
  bool IsMovableDefinition() const override { return true; }
};

// A displayable character: shape, morph shape, text, sprite, button, video.
class TFlashVisualObject : public TFlashIDObject {
public:
  bool OwnUnits = false;  // coordinates are twips whatever the movie uses
  int32_t OriginX = 0, OriginY = 0;  // twips, added by a placement's SetPosition

  using TFlashIDObject::TFlashIDObject;

  void Assign(const TBasedSWFObject& Source) override;
  // 1 with own units or without an owner, else the movie's unit factor.
  int UnitsFactor() const;
};

// A non-owning list of builder objects.
class TFlashObjectList {
public:
  void Add(TFlashObject* Obj) { Items.push_back(Obj); }
  uint16_t Count() const { return static_cast<uint16_t>(Items.size()); }
  TFlashObject* GetItem(size_t Index) const { return Items.at(Index); }
  // The first item whose character id is Id; null when none.
  TFlashIDObject* FindById(uint16_t Id) const;
  TFlashObject* Last() const { return Items.empty() ? nullptr : Items.back(); }
  void Clear() { Items.clear(); }
  void Remove(const TFlashObject* Obj);

protected:
  std::vector<TFlashObject*> Items;
};

// Typed access over the list; T need only be complete where the access is used.
template <class T>
class TFlashTypedList : public TFlashObjectList {
public:
  T* Get(size_t Index) const { return static_cast<T*>(GetItem(Index)); }
  T* FindTyped(uint16_t Id) const { return static_cast<T*>(FindById(Id)); }
  T* LastTyped() const { return static_cast<T*>(Last()); }
};

class TFlashButton;
class TFlashFont;
class TFlashImage;
class TFlashMorphShape;
class TFlashShape;
class TFlashSound;
class TFlashSprite;
class TFlashText;
class TFlashVideo;

using TFlashButtonList = TFlashTypedList<TFlashButton>;
using TFlashImageList = TFlashTypedList<TFlashImage>;
using TFlashMorphShapeList = TFlashTypedList<TFlashMorphShape>;
using TFlashShapeList = TFlashTypedList<TFlashShape>;
using TFlashSoundList = TFlashTypedList<TFlashSound>;
using TFlashSpriteList = TFlashTypedList<TFlashSprite>;
using TFlashTextList = TFlashTypedList<TFlashText>;
using TFlashVideoList = TFlashTypedList<TFlashVideo>;
// FindFont (by name, style and size) comes with the font class.
using TFlashFontList = TFlashTypedList<TFlashFont>;

}  // namespace lumivox
