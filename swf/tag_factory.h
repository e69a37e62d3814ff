#pragma once
// The tag factory: a table from tag id to the class that reads it. Each group
// of tag classes registers itself from tag_classes.cpp.
#include <cstdint>

#include "swf/swf_object.h"

namespace lumivox {

using TTagCreator = TSWFObjectPtr (*)();

void RegisterTagClass(uint16_t TagID, TTagCreator Creator);
bool HasTagClass(uint16_t TagID);
// The class registered for the id; null when there is none.
TTagCreator GetTagClass(uint16_t TagID);

// Registers a class for an id while it lives, then puts back the one before:
// the factory is shared by the whole process.
class TTagClassScope {
public:
  TTagClassScope(uint16_t TagID, TTagCreator Creator);
  ~TTagClassScope();
  TTagClassScope(const TTagClassScope&) = delete;
  TTagClassScope& operator=(const TTagClassScope&) = delete;

private:
  uint16_t ID;
  TTagCreator Previous;
};
// A new object of the id's class; a raw tag labelled "Uniknow tag" for other ids.
TSWFObjectPtr CreateTagObject(uint16_t TagID);

template <class T>
TSWFObjectPtr MakeTag() {
  return std::make_unique<T>();
}

}  // namespace lumivox
