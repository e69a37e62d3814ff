/*
 * Implements the copying, owner and lookup behaviour that all builder objects share. Each Assign
 * level first calls its base, then copies its own fields only when the source is of its own kind,
 * so assigning across kinds copies only the common part. SetOwner replaces the movie and then lets
 * subclasses react through OwnerChanged. The list searches and removes by pointer and owns
 * nothing.
 */
#include "movie/flash_object.h"

#include <algorithm>

#include "movie/flash_movie.h"
#include "swf/errors.h"

namespace lumivox {

void TFlashObject::Assign(const TBasedSWFObject& Source) {
  auto* Src = dynamic_cast<const TFlashObject*>(&Source);
  // An object that already has an owner keeps it; the source's movie fills in only a null one.
  if (Src && !Movie) Movie = Src->Movie;
}

void TFlashObject::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  throw ELumivoxError(std::string("<") + Node.name() + "> cannot be read into this kind of object");
}

void TFlashObject::SetOwner(TFlashMovie* AMovie) {
  Movie = AMovie;
  OwnerChanged();
}

void TFlashIDObject::Assign(const TBasedSWFObject& Source) {
  TFlashObject::Assign(Source);
  if (auto* Src = dynamic_cast<const TFlashIDObject*>(&Source)) CharacterId = Src->CharacterId;
}

void TFlashVisualObject::Assign(const TBasedSWFObject& Source) {
  TFlashIDObject::Assign(Source);
  auto* Src = dynamic_cast<const TFlashVisualObject*>(&Source);
  if (!Src) return;
  OwnUnits = Src->OwnUnits;
  OriginX = Src->OriginX;
  OriginY = Src->OriginY;
}

int TFlashVisualObject::UnitsFactor() const {
  // A factor of 1 leaves coordinates as twips, so an ownerless object never dereferences Movie.
  if (OwnUnits || !Movie) return 1;
  return Movie->GetUnitFactor();
}

TFlashIDObject* TFlashObjectList::FindById(uint16_t Id) const {
  for (TFlashObject* Obj : Items) {
    auto* IdObj = dynamic_cast<TFlashIDObject*>(Obj);
    if (IdObj && IdObj->GetCharacterId() == Id) return IdObj;
  }
  return nullptr;
}

void TFlashObjectList::Remove(const TFlashObject* Obj) {
  Items.erase(std::remove(Items.begin(), Items.end(), Obj), Items.end());
}

}  // namespace lumivox
